// The camera device service: the list of cameras, the permission to use
// one, and a stream opened by name. A stream delivers its newest picture
// without blocking the frame loop; it reports a width of 16 until its
// first real picture has arrived (so a caller waits for width > 16).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/graphics.h"

struct CameraDevice {
    std::string name;
    bool isFrontFacing = false;  // faces the user (its picture is shown mirrored)
};

// What a stream asked the device for, for the log and the trace.
struct CameraStreamInfo {
    std::string device;  // its path ("/dev/video0"), or the service's own name
    std::string name;    // the device's own name
    std::string format;  // the four-character code of what the device sends ("YUYV")
    int width = 0, height = 0;
    double fps = 0;  // the rate the device agreed to; 0 when it names none
};

// The pictures of a stream since it last started to play.
struct CameraStreamCounts {
    uint64_t received = 0;  // whole pictures that arrived
    uint64_t dropped = 0;   // pictures lost on the way: skipped by the device, or broken
    double seconds = 0;     // from the start of playing until now, or until it stopped
};

class CameraStream {
public:
    virtual ~CameraStream() = default;
    // Starts (or resumes) delivery; false with the reason when the device refuses.
    virtual bool Play(std::string* error) = 0;
    virtual void Stop() = 0;
    virtual bool isPlaying() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Degrees to turn the picture by so it stands upright.
    virtual int videoRotationAngle() const { return 0; }
    virtual bool videoVerticallyMirrored() const { return false; }
    // The newest picture (RGBA, rows top to bottom), or null before the
    // first; the same pointer until a newer one has arrived.
    virtual PicturePtr LatestFrame() = 0;
    virtual CameraStreamInfo Info() const { return {}; }
    virtual CameraStreamCounts Counts() const { return {}; }
    // Why the stream ended by itself (the device went away); empty while it is well.
    virtual std::string Fault() const { return ""; }
};

class CameraService {
public:
    enum class Permission { Pending, Granted, Refused };
    virtual ~CameraService() = default;
    virtual std::vector<CameraDevice> Devices() = 0;
    // Asks for the permission; the answer may take frames (poll Permission()).
    virtual void RequestPermission() = 0;
    virtual Permission PermissionState() const = 0;
    // Why the permission was refused, for the log.
    virtual std::string RefusalReason() const { return ""; }
    // The stream of the named device at the requested size, or the nearest
    // the device offers; null with the reason when it cannot be opened.
    virtual std::unique_ptr<CameraStream> Open(const std::string& name, int width, int height, std::string* error) = 0;
};

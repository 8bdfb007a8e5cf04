// The camera service on Linux: V4L2 capture devices (/dev/video*), read
// through libv4l2. The app asks the camera for the format, size and rate
// that suit the screen best and turns the common formats (RGB, YUYV, MJPEG)
// into RGBA itself; libv4l2 converts the rare ones. A capture thread per
// playing stream waits for the device and hands over the newest picture;
// the frame loop never waits for the camera. A stopped stream lets go of the
// device, so that other programs may use the camera meanwhile.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/camera.h"

class Log;

class V4l2CameraService : public CameraService {
public:
    struct Options {
        std::string preferred;  // a device path or name to put first in the list ("" for none)
        // The only formats the camera may be asked for (four-character codes); empty: any.
        std::vector<uint32_t> formats;
        Log* log = nullptr;  // each scan says what it found
        std::string deviceFolder = "/dev";
    };
    explicit V4l2CameraService(Options options);
    explicit V4l2CameraService(std::string preferred = "")
        : V4l2CameraService(Options{std::move(preferred), {}, nullptr, "/dev"}) {}

    // The cameras of the latest scan (a scan first when none was made).
    std::vector<CameraDevice> Devices() override;
    // Scans the devices (once for each start of camera mode): granted when
    // one is a camera; a folder without one counts as refused.
    void RequestPermission() override;
    Permission PermissionState() const override { return permission_; }
    std::string RefusalReason() const override { return refusal_; }
    std::unique_ptr<CameraStream> Open(const std::string& name, int width, int height, std::string* error) override;

    // Whether the preferred camera is there now ("" prefers none: true).
    bool FindsPreferred();

    // A user-facing camera, from its name: built into a laptop, or says so.
    static bool LooksUserFacing(const std::string& name);
    // The formats of a list such as "YUYV,MJPG" (what LUMINABEL_CAMERA_FORMATS holds); words that are no code are left
    // out.
    static std::vector<uint32_t> ParseFormats(const std::string& list);

    int scans() const { return scans_; }

private:
    struct Found {
        std::string path;
        std::string card;
        CameraDevice device;
    };
    void Scan();
    bool IsPreferred(const Found& f) const;
    Options options_;
    std::vector<Found> found_;
    bool scanned_ = false;
    int scans_ = 0;
    Permission permission_ = Permission::Pending;
    std::string refusal_;
};

// The camera service on Linux: V4L2 capture devices (/dev/video*), read
// through libv4l2 so that the common pixel formats arrive as RGB. A capture
// thread per open stream waits for the device and hands over the newest
// picture; the frame loop never waits for the camera.
#pragma once
#include <string>

#include "platform/engine/camera.h"

class V4l2CameraService : public CameraService {
public:
    // `preferred`: a device path or name to put first in the list ("" for none).
    explicit V4l2CameraService(std::string preferred = "") : preferred_(std::move(preferred)) {}

    std::vector<CameraDevice> Devices() override;
    // Granted when the first device can be opened; busy or missing counts as refused.
    void RequestPermission() override;
    Permission PermissionState() const override { return permission_; }
    std::string RefusalReason() const override { return refusal_; }
    std::unique_ptr<CameraStream> Open(const std::string& name, int width, int height, std::string* error) override;

    // Whether the preferred camera is there now ("" prefers none: true).
    bool FindsPreferred() const;

    // A user-facing camera, from its name: built into a laptop, or says so.
    static bool LooksUserFacing(const std::string& name);

private:
    struct Found {
        std::string path;
        CameraDevice device;
    };
    std::vector<Found> Scan() const;
    bool IsPreferred(const Found& f) const;
    std::string preferred_;
    Permission permission_ = Permission::Pending;
    std::string refusal_;
};

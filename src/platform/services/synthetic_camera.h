#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/camera.h"

// A camera that films a moving test picture: colour bars under a sweeping
// band and a circling dot, at most 30 pictures a second of its clock. The
// headless backend gives it the frame loop's time, so runs repeat exactly,
// and always uses it; the window uses it with --camera test.
class SyntheticCameraService : public CameraService {
public:
    static constexpr const char* kDeviceName = "Luminabel test camera";

    // The size the test camera films at, whatever is asked; facing the user or not.
    // `now`: seconds of its clock; none: real time since it was made.
    explicit SyntheticCameraService(int width = 640, int height = 480, bool frontFacing = false,
                                    std::function<double()> now = nullptr);

    bool refusePermission = false;  // tests: the user says no
    bool noDevice = false;          // tests: a machine without a camera
    int permissionRequests = 0;     // tests: how often it was asked
    int opens = 0;
    int rotationAngle = 0;  // tests: a stream filmed turned, as a phone's sensor is
    // Tests: streams refuse to play with this reason (a camera another program holds)...
    void RefusePlay(std::string reason) { faults_->playError = std::move(reason); }
    // ...or stop by themselves with it (the camera unplugged); "" makes them well again.
    void Unplug(std::string reason) { faults_->fault = std::move(reason); }

    std::vector<CameraDevice> Devices() override;
    void RequestPermission() override;
    Permission PermissionState() const override { return permission_; }
    std::string RefusalReason() const override;
    std::unique_ptr<CameraStream> Open(const std::string& name, int width, int height, std::string* error) override;

    // Films one picture per call while a stream plays; `time` in seconds.
    static PicturePtr Film(int width, int height, double time);

    struct Faults {
        std::string playError, fault;
    };

private:
    int width_, height_;
    bool frontFacing_;
    std::function<double()> now_;
    Permission permission_ = Permission::Pending;
    std::shared_ptr<Faults> faults_ = std::make_shared<Faults>();
};

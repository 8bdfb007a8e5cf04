/*
 * Draws a moving picture on request instead of reading one from a device. The service gives each
 * stream a copy of its size, angle and clock, but shares the fault texts, so a text set on the
 * service reaches streams already open. A stream runs no thread: LatestFrame draws within the
 * caller's call once enough of the clock has passed, and otherwise returns the picture it kept.
 * What is drawn depends on size and time alone, so equal clock values give equal pictures.
 */
#include "platform/services/synthetic_camera.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>

#include "platform/engine/camera.h"

namespace {

// The stream of the test camera: a new picture whenever it is asked for
// one at least 1/30 s of its clock after the last.
class SyntheticStream : public CameraStream {
public:
    SyntheticStream(int width, int height, int rotationAngle, std::function<double()> now,
                    std::shared_ptr<const SyntheticCameraService::Faults> faults)
        : width_(width),
          height_(height),
          rotationAngle_(rotationAngle),
          now_(std::move(now)),
          faults_(std::move(faults)) {}

    // A refusal leaves the stream as it was. Success starts the count and the clock afresh but
    // keeps the last picture, so a replayed stream reports its full size at once.
    bool Play(std::string* error) override {
        if (!faults_->playError.empty()) {
            if (error) *error = faults_->playError;
            return false;
        }
        playing_ = true;
        played_ = now_();
        stopped_ = -1;
        filmedCount_ = 0;
        return true;
    }
    // The test on playing_ keeps a second Stop from moving the end time that Counts measures to.
    void Stop() override {
        if (playing_) stopped_ = now_();
        playing_ = false;
    }
    CameraStreamInfo Info() const override {
        return {"test", SyntheticCameraService::kDeviceName, "RGBA", width_, height_, 1 / kFrameSeconds};
    }
    CameraStreamCounts Counts() const override {
        double end = stopped_ >= 0 ? stopped_ : now_();
        return {filmedCount_, 0, std::max(0.0, end - played_)};
    }
    // Read from the shared struct at each call, so a text can appear, or go away again, while the
    // stream plays.
    std::string Fault() const override { return playing_ ? faults_->fault : ""; }
    bool isPlaying() const override { return playing_; }
    // 16 until the first picture, like a real camera warming up.
    int width() const override { return frame_ ? width_ : 16; }
    int height() const override { return frame_ ? height_ : 16; }
    int videoRotationAngle() const override { return rotationAngle_; }
    PicturePtr LatestFrame() override {
        if (!playing_) return frame_;
        double now = now_();
        // A frame loop of 30 a second asks a hair early now and then; that is still the next picture.
        if (!frame_ || now - filmed_ >= kFrameSeconds - kEarlySeconds || now < filmed_) {
            // Filmed at 1.000, the next picture comes from about 1.0324 on (1/30 less 0.001). A
            // clock that went backwards films at once; otherwise the old picture would stay until
            // the clock had caught up.
            filmed_ = now;
            frame_ = SyntheticCameraService::Film(width_, height_, now);
            ++filmedCount_;
        }
        return frame_;
    }

private:
    static constexpr double kFrameSeconds = 1.0 / 30;
    static constexpr double kEarlySeconds = 0.001;
    int width_, height_;
    int rotationAngle_;
    std::function<double()> now_;
    bool playing_ = false;
    double filmed_ = 0;
    // A negative stopped_ means not stopped since the last Play, so Counts runs to the present.
    double played_ = 0, stopped_ = -1;
    uint64_t filmedCount_ = 0;
    PicturePtr frame_;
    std::shared_ptr<const SyntheticCameraService::Faults> faults_;
};

}  // namespace

// At least 17 a side, so that a filmed size is never the 16 that a stream reports before its first
// picture.
SyntheticCameraService::SyntheticCameraService(int width, int height, bool frontFacing, std::function<double()> now)
    : width_(std::max(17, width)), height_(std::max(17, height)), frontFacing_(frontFacing), now_(std::move(now)) {
    if (!now_) {
        // The start is captured by value, so the copies of now_ handed to streams all count from
        // the same zero.
        auto start = std::chrono::steady_clock::now();
        now_ = [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    }
}

std::vector<CameraDevice> SyntheticCameraService::Devices() {
    if (noDevice) return {};
    return {{kDeviceName, frontFacing_}};
}

// Decided anew from the two flags at each call; changing a flag later does not alter the answer
// already given.
void SyntheticCameraService::RequestPermission() {
    ++permissionRequests;
    permission_ = refusePermission || noDevice ? Permission::Refused : Permission::Granted;
}

std::string SyntheticCameraService::RefusalReason() const {
    if (noDevice) return "no camera on this machine";
    return refusePermission ? "the camera permission was refused" : "";
}

// The size asked for is ignored. The angle is copied here, so a later change reaches only streams
// opened after it, and a failed call does not count in opens.
std::unique_ptr<CameraStream> SyntheticCameraService::Open(const std::string& name, int, int, std::string* error) {
    if (noDevice || name != kDeviceName) {
        if (error) *error = "no camera named " + name;
        return nullptr;
    }
    ++opens;
    return std::make_unique<SyntheticStream>(width_, height_, rotationAngle, now_, faults_);
}

PicturePtr SyntheticCameraService::Film(int width, int height, double time) {
    auto picture = std::make_shared<Picture>();
    picture->width = width;
    picture->height = height;
    const size_t stride = size_t(width) * 4;
    picture->rgba.resize(stride * size_t(height));
    uint8_t* pixels = picture->rgba.data();

    // Soft colour bars in the app's palette: one row, copied down the picture.
    static constexpr uint8_t kBars[][3] = {{169, 139, 240}, {245, 163, 200}, {143, 205, 242},
                                           {255, 236, 170}, {180, 230, 200}, {123, 98, 201}};
    constexpr int kBarCount = 6;
    for (int x = 0; x < width; ++x) {
        // With a width of 640, x = 106 gives 636 / 640 = 0 and x = 107 gives 642 / 640 = 1, so the
        // second bar starts at 107.
        const uint8_t* bar = kBars[std::min(kBarCount - 1, x * kBarCount / width)];
        uint8_t* p = pixels + size_t(x) * 4;
        p[0] = bar[0], p[1] = bar[1], p[2] = bar[2], p[3] = 255;
    }
    for (int y = 1; y < height; ++y) std::copy_n(pixels, stride, pixels + size_t(y) * stride);

    // A light band sweeping down every 4 s.
    const int band = int(std::fmod(time * 0.25, 1.0) * height);
    // At 480 rows and 2 s the band is centred on row 240 with bandHalf 30. Its light is 150 there,
    // 75 at row 225 and 0 at row 210.
    const int bandHalf = std::max(1, height / 16);
    for (int y = std::max(0, band - bandHalf); y < std::min(height, band + bandHalf); ++y) {
        int light = 150 * (bandHalf - std::abs(y - band)) / bandHalf;  // 0..150 of 256
        uint8_t* row = pixels + size_t(y) * stride;
        // Moves each colour towards 255 and leaves alpha alone: 139 at light 150 becomes 139 + 116
        // * 150 / 256 = 206.
        for (size_t i = 0; i < stride; i += 4)
            for (int c = 0; c < 3; ++c)
                row[i + size_t(c)] = uint8_t(row[i + size_t(c)] + (255 - row[i + size_t(c)]) * light / 256);
    }

    // A white dot going round every 2 s.
    const double angle = time * std::numbers::pi;
    // For 640 x 480 the centre is (512, 240) at 0 s and (320, 384) at 0.5 s, with a radius of 40.
    // It is drawn last, so the dot covers the band.
    const int cx = int(width * (0.5 + 0.3 * std::cos(angle))), cy = int(height * (0.5 + 0.3 * std::sin(angle)));
    const int r = std::max(2, std::min(width, height) / 12);
    for (int y = std::max(0, cy - r); y < std::min(height, cy + r); ++y)
        for (int x = std::max(0, cx - r); x < std::min(width, cx + r); ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r)
                std::fill_n(pixels + size_t(y) * stride + size_t(x) * 4, 3, uint8_t(255));
    return picture;
}

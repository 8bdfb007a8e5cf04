/*
 * Finds the capture devices under /dev and turns what they film into RGBA pictures. The service
 * scans again for each listing, permission request and open, so a name leads to a stream only
 * while its device still answers. A stream is first opened, which settles the format and maps the
 * buffers, then played, which queues the buffers and starts the capture thread. The thread passes
 * its newest picture to the caller under a mutex, and Stop joins it before streaming is turned
 * off.
 */
#include "platform/services/v4l2_camera.h"

#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

namespace {

// A request only: the driver may grant another number, and Open maps as many as it grants.
constexpr int kBuffers = 4;
constexpr int kPollMs = 100;  // how long the capture thread waits before it looks at its stop flag
constexpr int kNoPicture = 16;

// Call it straight after the failed call, before another one can overwrite errno.
std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// ioctl through libv4l2, again after an interruption.
int Xioctl(int fd, unsigned long request, void* arg) {
    int r;
    do r = v4l2_ioctl(fd, request, arg);
    while (r == -1 && errno == EINTR);
    return r;
}

// The capture device behind `path`, if it is one.
bool QueryCapture(const std::string& path, std::string& card) {
    int fd = v4l2_open(path.c_str(), O_RDWR | O_NONBLOCK);
    if (fd < 0) return false;
    v4l2_capability cap{};
    bool ok = Xioctl(fd, VIDIOC_QUERYCAP, &cap) == 0;
    if (ok) {
        // `capabilities` covers the whole device, `device_caps` just this node. Without the
        // distinction, a webcam's metadata node would pass for a second camera.
        uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
        ok = (caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING);
        // The name is a fixed-size array, so the length is bounded in case it has no terminator.
        card.assign(reinterpret_cast<const char*>(cap.card),
                    strnlen(reinterpret_cast<const char*>(cap.card), sizeof cap.card));
    }
    v4l2_close(fd);
    return ok;
}

class V4l2Stream : public CameraStream {
public:
    // The order matters: the thread reads the mappings and the descriptor, so it must end before
    // they go. This also cleans up after an Open that failed halfway, as each mapping is recorded
    // once made.
    ~V4l2Stream() override {
        Stop();
        for (Buffer& b : buffers_)
            if (b.start != MAP_FAILED && b.start) v4l2_munmap(b.start, b.length);
        if (fd_ >= 0) v4l2_close(fd_);
    }

    bool Open(const std::string& path, int width, int height, std::string* error) {
        fd_ = v4l2_open(path.c_str(), O_RDWR | O_NONBLOCK);
        if (fd_ < 0) return Fail(error, Errno(path.c_str()));
        v4l2_format fmt{};
        fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        fmt.fmt.pix.width = uint32_t(std::max(1, width));
        fmt.fmt.pix.height = uint32_t(std::max(1, height));
        fmt.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24;  // libv4l2 converts the device's own format
        fmt.fmt.pix.field = V4L2_FIELD_ANY;
        // The driver may change the request and still succeed, so the format is checked and the
        // size read back from `fmt` afterwards.
        if (Xioctl(fd_, VIDIOC_S_FMT, &fmt) < 0) return Fail(error, Errno("VIDIOC_S_FMT"));
        if (fmt.fmt.pix.pixelformat != V4L2_PIX_FMT_RGB24) return Fail(error, "the device offers no RGB pictures");
        frameWidth_ = int(fmt.fmt.pix.width);
        frameHeight_ = int(fmt.fmt.pix.height);
        // Lines may be padded, so this can exceed the pixels' own bytes; it is never less than
        // those, 1920 for a width of 640.
        bytesPerLine_ = std::max<uint32_t>(fmt.fmt.pix.bytesperline, uint32_t(frameWidth_) * 3);

        v4l2_requestbuffers req{};
        req.count = kBuffers;
        req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        req.memory = V4L2_MEMORY_MMAP;
        if (Xioctl(fd_, VIDIOC_REQBUFS, &req) < 0) return Fail(error, Errno("VIDIOC_REQBUFS"));
        if (req.count < 1) return Fail(error, "the device gives no picture buffers");
        for (uint32_t i = 0; i < req.count; ++i) {
            v4l2_buffer buf{};
            buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buf.memory = V4L2_MEMORY_MMAP;
            buf.index = i;
            if (Xioctl(fd_, VIDIOC_QUERYBUF, &buf) < 0) return Fail(error, Errno("VIDIOC_QUERYBUF"));
            void* start = v4l2_mmap(nullptr, buf.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, buf.m.offset);
            if (start == MAP_FAILED) return Fail(error, Errno("mmap"));
            buffers_.push_back({start, buf.length});
        }
        return true;
    }

    // Does nothing when already playing, so there is never a second thread. All buffers are queued
    // before streaming starts, because the driver fills only queued ones.
    bool Play(std::string* error) override {
        if (playing_) return true;
        for (size_t i = 0; i < buffers_.size(); ++i) {
            v4l2_buffer buf{};
            buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buf.memory = V4L2_MEMORY_MMAP;
            buf.index = uint32_t(i);
            if (Xioctl(fd_, VIDIOC_QBUF, &buf) < 0) return Fail(error, Errno("VIDIOC_QBUF"));
        }
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (Xioctl(fd_, VIDIOC_STREAMON, &type) < 0) return Fail(error, Errno("VIDIOC_STREAMON"));
        // Cleared before the thread starts; left over from an earlier Stop, it would end the new
        // thread at once.
        stopFlag_ = false;
        playing_ = true;
        thread_ = std::thread([this] { Capture(); });
        return true;
    }

    void Stop() override {
        if (!playing_) return;
        stopFlag_ = true;
        // Usually waits no longer than one poll timeout plus the picture in hand.
        if (thread_.joinable()) thread_.join();
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        // Also takes every buffer off the driver's queues, which lets the next Play queue them all
        // again.
        Xioctl(fd_, VIDIOC_STREAMOFF, &type);
        playing_ = false;
    }

    bool isPlaying() const override { return playing_; }
    int width() const override { return gotPicture_ ? frameWidth_ : kNoPicture; }
    int height() const override { return gotPicture_ ? frameHeight_ : kNoPicture; }

    // The lock covers just the copying of a pointer, so the caller never waits for the device or
    // for a conversion.
    PicturePtr LatestFrame() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return latest_;
    }

private:
    struct Buffer {
        void* start;
        size_t length;
    };

    static bool Fail(std::string* error, const std::string& why) {
        if (error) *error = why;
        return false;
    }

    // The capture thread: waits for a filled buffer, turns it into a
    // picture (the only copy), gives the buffer back and hands the picture over.
    void Capture() {
        while (!stopFlag_) {
            pollfd p{fd_, POLLIN, 0};
            int r = poll(&p, 1, kPollMs);
            if (r < 0 && errno == EINTR) continue;
            // A timeout lands here too, and the loop then looks at the stop flag again.
            if (r <= 0) continue;
            v4l2_buffer buf{};
            buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buf.memory = V4L2_MEMORY_MMAP;
            if (Xioctl(fd_, VIDIOC_DQBUF, &buf) < 0) {
                // The descriptor is non-blocking, so a buffer that isn't ready after all shows up
                // as EAGAIN and is no failure.
                if (errno == EAGAIN) continue;
                return;  // the device went away; the last picture stays
            }
            // The driver's byte count is believed only as far as the buffer reaches.
            if (buf.index < buffers_.size())
                Publish(static_cast<const uint8_t*>(buffers_[buf.index].start),
                        std::min<size_t>(buf.bytesused, buffers_[buf.index].length));
            // Only after Publish has copied the pixels, since the driver may overwrite the buffer
            // from here on. Buffers not given back would soon leave it none to fill.
            Xioctl(fd_, VIDIOC_QBUF, &buf);
        }
    }

    void Publish(const uint8_t* rgb, size_t bytes) {
        // The last line needs no padding: 640x480 with 2048 bytes a line takes 2048 * 479 + 1920 =
        // 982912 bytes. Anything shorter is dropped and the previous picture stays.
        if (bytes < size_t(bytesPerLine_) * size_t(frameHeight_ - 1) + size_t(frameWidth_) * 3)
            return;  // a short picture
        auto picture = std::make_shared<Picture>();
        picture->width = frameWidth_;
        picture->height = frameHeight_;
        picture->rgba.resize(size_t(frameWidth_) * size_t(frameHeight_) * 4);
        uint8_t* out = picture->rgba.data();
        for (int y = 0; y < frameHeight_; ++y) {
            const uint8_t* in = rgb + size_t(y) * bytesPerLine_;
            for (int x = 0; x < frameWidth_; ++x, in += 3, out += 4) {
                out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = 255;
            }
        }
        // Locked only now that the picture is complete. Each one is a new object, so a caller
        // still holding the last keeps its pixels unchanged.
        std::lock_guard<std::mutex> lock(mutex_);
        latest_ = std::move(picture);
        gotPicture_ = true;
    }

    int fd_ = -1;
    std::vector<Buffer> buffers_;
    // Set in Open before the thread exists and not changed afterwards, so both threads read them
    // without the lock.
    int frameWidth_ = 0, frameHeight_ = 0;
    uint32_t bytesPerLine_ = 0;
    bool playing_ = false;
    std::atomic<bool> stopFlag_{false};
    // Atomic because width() and height() read it without the mutex.
    std::atomic<bool> gotPicture_{false};
    std::thread thread_;
    std::mutex mutex_;
    PicturePtr latest_;
};

std::string Lower(std::string s) {
    // The cast matters: std::tolower is undefined for negative values, which bytes of a UTF-8 name
    // can be where char is signed.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// Matches the words anywhere in the name, whatever their case: "Integrated Camera" counts. A name
// with none of them is taken as not facing the user.
bool V4l2CameraService::LooksUserFacing(const std::string& name) {
    std::string n = Lower(name);
    for (const char* word :
         {"integrated", "built-in", "builtin", "internal", "front", "facetime", "user facing", "user-facing"})
        if (n.find(word) != std::string::npos) return true;
    return false;
}

std::vector<V4l2CameraService::Found> V4l2CameraService::Scan() const {
    std::vector<Found> found;
    std::error_code ec;
    std::vector<std::string> paths;
    // With `ec`, a /dev that can't be opened gives an empty list instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator("/dev", ec)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("video", 0) == 0) paths.push_back(entry.path().string());
    }
    // video2 before video10.
    std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    for (const std::string& path : paths) {
        std::string card;
        if (!QueryCapture(path, card)) continue;
        // The path in the name keeps two cameras of the same model apart, as Open finds a device
        // by this name.
        found.push_back({path, {card + " (" + path + ")", LooksUserFacing(card)}});
    }
    if (!preferred_.empty()) {
        auto it = std::find_if(found.begin(), found.end(), [this](const Found& f) { return IsPreferred(f); });
        // Moves the preferred one to the front and keeps the others in order: a, b, c with c
        // preferred becomes c, a, b.
        if (it != found.end()) std::rotate(found.begin(), it, it + 1);
    }
    return found;
}

// Accepts the path, the full listed name or the start of that name, so the card name alone will
// do. An empty preference would match everything, which is why callers rule it out first.
bool V4l2CameraService::IsPreferred(const Found& f) const {
    return f.path == preferred_ || f.device.name == preferred_ || f.device.name.rfind(preferred_, 0) == 0;
}

bool V4l2CameraService::FindsPreferred() const {
    if (preferred_.empty()) return true;
    std::vector<Found> found = Scan();
    // Looking at the first is enough, since Scan has moved a match there.
    return !found.empty() && IsPreferred(found.front());
}

std::vector<CameraDevice> V4l2CameraService::Devices() {
    std::vector<CameraDevice> out;
    for (const Found& f : Scan()) out.push_back(f.device);
    return out;
}

void V4l2CameraService::RequestPermission() {
    std::vector<Found> found = Scan();
    if (found.empty()) {
        permission_ = Permission::Refused;
        refusal_ = "no camera that this user may open (/dev/video*)";
        return;
    }
    permission_ = Permission::Granted;
    refusal_.clear();
}

std::unique_ptr<CameraStream> V4l2CameraService::Open(const std::string& name, int width, int height,
                                                      std::string* error) {
    for (const Found& f : Scan()) {
        if (f.device.name != name) continue;
        auto stream = std::make_unique<V4l2Stream>();
        // On failure the stream has already filled in `error`, and dropping it releases whatever
        // it had opened.
        if (!stream->Open(f.path, width, height, error)) return nullptr;
        return stream;
    }
    if (error) *error = "no camera named " + name;
    return nullptr;
}

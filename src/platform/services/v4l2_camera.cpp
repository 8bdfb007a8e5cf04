/*
 * Finds cameras among the video nodes of a folder and streams pictures from one through
 * memory-mapped V4L2 buffers. Scan probes the nodes and keeps the list that Devices and Open work
 * from; opening a stream agrees on format, size and rate before any picture flows. Play queues the
 * buffers and starts a thread that converts each filled one and leaves the newest picture under a
 * mutex for LatestFrame. Stop joins that thread before the buffers are unmapped and the device is
 * closed, and a later Play takes the device again in the agreed format.
 */
#include "platform/services/v4l2_camera.h"

#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/engine/services.h"
#include "platform/services/v4l2_format.h"

namespace {

// Only a wish: the driver may grant another number, and the code goes by what it granted.
constexpr int kBuffers = 4;
constexpr int kPollMs = 100;  // how long the capture thread waits before it looks at its stop flag
// The width and height a stream reports until its first picture has arrived.
constexpr int kNoPicture = 16;
constexpr uint32_t kMaxListed = 256;  // of any list a driver enumerates: a broken one never ends it
// Counts different formats, not modes, so many sizes of one format use up a single try.
constexpr size_t kMaxFormatTries = 8;

// Takes the error number as an argument, since errno may change in any call made before the text
// is built.
std::string ErrnoText(const std::string& what, int err) {
    std::string text = what + ": " + std::strerror(err);
    if (err == EBUSY) text += " (another program is using the camera)";
    if (err == ENODEV) text += " (the camera was unplugged)";
    return text;
}

// Returns false so that a caller can report and leave in one statement; a null `error` drops the
// text.
bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// ioctl through libv4l2, again after an interruption.
int Xioctl(int fd, unsigned long request, void* arg) {
    // Only EINTR is repeated. EAGAIN must reach the caller, because Capture takes it to mean that
    // no buffer is ready.
    int r;
    do r = v4l2_ioctl(fd, request, arg);
    while (r == -1 && errno == EINTR);
    return r;
}

// Whether the node at `path` is a camera, and its name. Opened plainly (libv4l2
// would enumerate every format at each open) and without waiting on a busy device.
bool QueryCapture(const std::string& path, std::string& card, std::string& why) {
    int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    v4l2_capability cap{};
    int r;
    do r = ::ioctl(fd, VIDIOC_QUERYCAP, &cap);
    while (r == -1 && errno == EINTR);
    bool ok = r == 0;
    if (ok) {
        // `capabilities` speaks for the whole device, `device_caps` for this node alone. One
        // camera often has a second node for metadata, which would pass as a camera if judged by
        // the first field.
        uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
        ok = (caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING);
        if (!ok) why = (caps & V4L2_CAP_META_CAPTURE) ? "metadata" : "no video capture";
        // The length is bounded by the array, in case the driver filled it without a closing zero.
        card.assign(reinterpret_cast<const char*>(cap.card),
                    strnlen(reinterpret_cast<const char*>(cap.card), sizeof cap.card));
    } else {
        why = "not a video device";
    }
    ::close(fd);
    return ok;
}

// Sizes worth trying within a stepwise range: its largest and the common ones it holds.
std::vector<std::pair<int, int>> StepwiseSizes(const v4l2_frmsize_stepwise& s) {
    // A range up to 1280 x 960 that holds the common sizes on its steps gives 1280 x 960, 640 x
    // 480 and 1280 x 720; 1920 x 1080 is too large. A maximum that is itself a common size is
    // listed twice.
    std::vector<std::pair<int, int>> sizes{{int(s.max_width), int(s.max_height)}};
    for (auto [w, h] : {std::pair{640, 480}, std::pair{1280, 720}, std::pair{1920, 1080}}) {
        if (uint32_t(w) < s.min_width || uint32_t(w) > s.max_width || uint32_t(h) < s.min_height ||
            uint32_t(h) > s.max_height)
            continue;
        // Steps count from the minimum, not from zero. A step of 0 sets no limit here and must be
        // tested first, as the remainder by 0 is undefined.
        bool onStep = (!s.step_width || (uint32_t(w) - s.min_width) % s.step_width == 0) &&
                      (!s.step_height || (uint32_t(h) - s.min_height) % s.step_height == 0);
        if (onStep) sizes.push_back({w, h});
    }
    return sizes;
}

// Intervals are seconds per picture as a fraction, so 1/30 means 30 a second. Single values are
// gathered until the driver has no more; a range is described whole by one entry and answered at
// once.
V4l2Interval IntervalFor(int fd, uint32_t fourcc, int width, int height) {
    std::vector<V4l2Interval> discrete;
    for (uint32_t i = 0; i < kMaxListed; ++i) {
        v4l2_frmivalenum iv{};
        iv.index = i;
        iv.pixel_format = fourcc;
        iv.width = uint32_t(width);
        iv.height = uint32_t(height);
        // Running past the last entry is an error to the driver and the usual way out of the loop.
        if (Xioctl(fd, VIDIOC_ENUM_FRAMEINTERVALS, &iv) < 0) break;
        if (iv.type != V4L2_FRMIVAL_TYPE_DISCRETE)
            return ChooseStepwiseInterval({iv.stepwise.min.numerator, iv.stepwise.min.denominator},
                                          {iv.stepwise.max.numerator, iv.stepwise.max.denominator},
                                          {iv.stepwise.step.numerator, iv.stepwise.step.denominator});
        discrete.push_back({iv.discrete.numerator, iv.discrete.denominator});
    }
    return ChooseInterval(discrete);
}

// Every format, size and best rate the camera offers (libv4l2's conversions marked).
std::vector<V4l2Mode> OfferedModes(int fd, int wantWidth, int wantHeight) {
    // Walks formats, then the sizes of each, then picks one interval per size, so every pair of
    // format and size becomes one mode for RankModes to order.
    std::vector<V4l2Mode> modes;
    for (uint32_t f = 0; f < kMaxListed; ++f) {
        v4l2_fmtdesc desc{};
        desc.index = f;
        desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (Xioctl(fd, VIDIOC_ENUM_FMT, &desc) < 0) break;
        const bool emulated = desc.flags & V4L2_FMT_FLAG_EMULATED;
        std::vector<std::pair<int, int>> sizes;
        for (uint32_t s = 0; s < kMaxListed; ++s) {
            v4l2_frmsizeenum fs{};
            fs.index = s;
            fs.pixel_format = desc.pixelformat;
            if (Xioctl(fd, VIDIOC_ENUM_FRAMESIZES, &fs) < 0) break;
            if (fs.type != V4L2_FRMSIZE_TYPE_DISCRETE) {
                // A range arrives as one entry, so there is nothing further to list for this
                // format.
                sizes = StepwiseSizes(fs.stepwise);
                break;
            }
            sizes.push_back({int(fs.discrete.width), int(fs.discrete.height)});
        }
        // A camera that lists no sizes is asked for the screen's; it answers with its nearest.
        if (sizes.empty()) sizes.push_back({std::max(1, wantWidth), std::max(1, wantHeight)});
        for (auto [w, h] : sizes) {
            V4l2Interval iv = IntervalFor(fd, desc.pixelformat, w, h);
            modes.push_back({desc.pixelformat, w, h, iv.num, iv.den, emulated});
        }
    }
    return modes;
}

// fd_, buffers_, mode_ and the frame size change only while no capture thread runs, which is why
// that thread reads them without a lock. The mutex guards what both sides touch: picture, fault,
// counts and times. A fault ends the thread but leaves playing_ true, so starting again takes a
// Stop and then a Play.
class V4l2Stream : public CameraStream {
public:
    V4l2Stream(std::string path, std::string card) : path_(std::move(path)), card_(std::move(card)) {}
    // Stop does nothing for a stream that was opened but never played, so Close must follow to
    // release its device and buffers.
    ~V4l2Stream() override {
        Stop();
        Close();
    }

    // Opens the device and agrees on the best of what it offers that it takes.
    bool Open(int width, int height, const std::vector<uint32_t>& allowed, std::string* error) {
        // A failure further down may leave the device open; the destructor then closes it.
        if (!OpenDevice(error)) return false;
        std::vector<V4l2Mode> ranked = RankModes(OfferedModes(fd_, width, height), width, height, allowed);
        if (ranked.empty()) {
            std::string wanted;
            for (uint32_t code : allowed) wanted += (wanted.empty() ? "" : ", ") + FourCcText(code);
            return Fail(error, wanted.empty() ? "the camera offers no format the app can use"
                                              : "the camera offers none of the formats asked for (" + wanted + ")");
        }
        std::vector<uint32_t> tried;
        std::string lastError;
        for (const V4l2Mode& mode : ranked) {
            // Each format once, at its best size: a refused format is refused at any size.
            if (std::find(tried.begin(), tried.end(), mode.fourcc) != tried.end()) continue;
            if (tried.size() == kMaxFormatTries) break;
            tried.push_back(mode.fourcc);
            int err = 0;
            if (SetFormat(mode, &err)) {
                // mode_ keeps the size that was asked for, while frameWidth_ and frameHeight_ hold
                // the driver's answer. Play asks with mode_ again after a Stop.
                mode_ = mode;
                return SetRateAndBuffers(error);
            }
            // A busy or missing device would fail the same way for every format, so the search
            // ends here.
            if (err == EBUSY || err == ENODEV) return Fail(error, ErrnoText("VIDIOC_S_FMT", err));
            // err is still 0 when the call itself went through but the driver answered with
            // another format or an unusable size.
            lastError = err ? ErrnoText("VIDIOC_S_FMT " + FourCcText(mode.fourcc), err)
                            : "the camera refused " + FourCcText(mode.fourcc);
        }
        return Fail(error, lastError);
    }

    bool Play(std::string* error) override {
        if (playing_) return true;
        // Stopped: the device was let go of; taken again in the format agreed before.
        if (fd_ < 0) {
            int err = 0;
            if (!OpenDevice(error)) return false;
            if (!SetFormat(mode_, &err)) {
                Close();
                return Fail(error, err ? ErrnoText("VIDIOC_S_FMT", err)
                                       : "the camera no longer takes " + FourCcText(mode_.fourcc));
            }
            if (!SetRateAndBuffers(error)) {
                Close();
                return false;
            }
        }
        // The driver can fill only buffers that are queued, so all of them are handed over before
        // streaming starts.
        for (size_t i = 0; i < buffers_.size(); ++i) {
            v4l2_buffer buf{};
            buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buf.memory = V4L2_MEMORY_MMAP;
            buf.index = uint32_t(i);
            if (Xioctl(fd_, VIDIOC_QBUF, &buf) < 0) return CloseFailing(error, "VIDIOC_QBUF");
        }
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (Xioctl(fd_, VIDIOC_STREAMON, &type) < 0) return CloseFailing(error, "VIDIOC_STREAMON");
        {
            // latest_ is not cleared, so after a restart the old picture is returned until a new
            // one arrives. lastSequence_ goes back to -1 so that the new run's numbers are not
            // compared with the old run's.
            std::lock_guard<std::mutex> lock(mutex_);
            fault_.clear();
            received_ = dropped_ = 0;
            lastSequence_ = -1;
            started_ = std::chrono::steady_clock::now();
            stopped_.reset();
        }
        // Must be cleared before the thread starts; left set by the last Stop, it would end
        // Capture at once.
        stopFlag_ = false;
        playing_ = true;
        thread_ = std::thread([this] { Capture(); });
        return true;
    }

    // Stops and lets go of the device; the picture and the agreed format stay.
    void Stop() override {
        if (!playing_) return;
        // The thread has to be gone before streaming ends and Close unmaps the buffers, since Take
        // may be reading one. An idle thread sees the flag within kPollMs.
        stopFlag_ = true;
        if (thread_.joinable()) thread_.join();
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        Xioctl(fd_, VIDIOC_STREAMOFF, &type);
        playing_ = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Fixes the end that Counts measures to; without it the time would go on growing after
            // the stop.
            stopped_ = std::chrono::steady_clock::now();
        }
        Close();
    }

    bool isPlaying() const override { return playing_; }
    // gotPicture_ is never reset, so a stopped stream goes on reporting the size of its pictures.
    int width() const override { return gotPicture_ ? frameWidth_ : kNoPicture; }
    int height() const override { return gotPicture_ ? frameHeight_ : kNoPicture; }

    PicturePtr LatestFrame() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return latest_;
    }

    CameraStreamInfo Info() const override {
        // Gives the size the driver settled on; the rate is 0 when the driver told none.
        return {path_, card_, FourCcText(mode_.fourcc), frameWidth_, frameHeight_, fps_};
    }

    CameraStreamCounts Counts() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        auto end = stopped_.value_or(std::chrono::steady_clock::now());
        // Reports 0 seconds until the first Play, as started_ holds no real time before that.
        return {received_, dropped_, playing_ || stopped_ ? std::chrono::duration<double>(end - started_).count() : 0};
    }

    std::string Fault() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return fault_;
    }

private:
    struct Buffer {
        void* start;
        size_t length;
    };

    bool OpenDevice(std::string* error) {
        // O_NONBLOCK makes taking a buffer fail with EAGAIN instead of waiting, so Capture cannot
        // hang there with the stop flag set.
        fd_ = v4l2_open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) return Fail(error, ErrnoText(path_, errno));
        return true;
    }

    // The driver may answer with another format or size: the size is taken, another format is not.
    bool SetFormat(const V4l2Mode& mode, int* err) {
        v4l2_format fmt{};
        fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        fmt.fmt.pix.width = uint32_t(mode.width);
        fmt.fmt.pix.height = uint32_t(mode.height);
        fmt.fmt.pix.pixelformat = mode.fourcc;
        fmt.fmt.pix.field = V4L2_FIELD_NONE;
        if (Xioctl(fd_, VIDIOC_S_FMT, &fmt) < 0) {
            *err = errno;
            return false;
        }
        // False with *err untouched means the driver answered, but not with something usable. At
        // the upper limit a picture of 4 bytes a pixel takes 16384 * 16384 * 4 = 2^30 bytes, which
        // still fits an int.
        if (fmt.fmt.pix.pixelformat != mode.fourcc || fmt.fmt.pix.width < 1 || fmt.fmt.pix.height < 1 ||
            fmt.fmt.pix.width > 16384 || fmt.fmt.pix.height > 16384)
            return false;
        frameWidth_ = int(fmt.fmt.pix.width);
        frameHeight_ = int(fmt.fmt.pix.height);
        // Kept apart from the width, since a driver may pad its rows.
        bytesPerLine_ = fmt.fmt.pix.bytesperline;
        return true;
    }

    // Asks for the rate chosen (about 30 a second); a camera that keeps its own still streams.
    bool SetRateAndBuffers(std::string* error) {
        fps_ = 0;
        v4l2_streamparm parm{};
        parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (Xioctl(fd_, VIDIOC_G_PARM, &parm) == 0 && (parm.parm.capture.capability & V4L2_CAP_TIMEPERFRAME)) {
            // A mode without a known interval asks for 1/kWantedFps instead.
            parm.parm.capture.timeperframe.numerator = mode_.intervalNum ? mode_.intervalNum : 1;
            parm.parm.capture.timeperframe.denominator = mode_.intervalDen ? mode_.intervalDen : uint32_t(kWantedFps);
            Xioctl(fd_, VIDIOC_S_PARM, &parm);  // the answer holds what it agreed to, or what it keeps
            const v4l2_fract& t = parm.parm.capture.timeperframe;
            // The rate is the interval turned over: 1001/30000 gives about 29.97. A zero on either
            // side leaves fps_ at 0, for unknown.
            if (t.numerator && t.denominator) fps_ = double(t.denominator) / t.numerator;
        }

        v4l2_requestbuffers req{};
        req.count = kBuffers;
        req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        req.memory = V4L2_MEMORY_MMAP;
        if (Xioctl(fd_, VIDIOC_REQBUFS, &req) < 0) return CloseFailing(error, "VIDIOC_REQBUFS");
        if (req.count < 1) {
            Close();
            return Fail(error, "the camera gives no picture buffers");
        }
        // req.count now holds the number granted. Each buffer is asked for its length and offset,
        // which mmap needs.
        for (uint32_t i = 0; i < req.count; ++i) {
            v4l2_buffer buf{};
            buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buf.memory = V4L2_MEMORY_MMAP;
            buf.index = i;
            if (Xioctl(fd_, VIDIOC_QUERYBUF, &buf) < 0) return CloseFailing(error, "VIDIOC_QUERYBUF");
            void* start = v4l2_mmap(nullptr, buf.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, buf.m.offset);
            if (start == MAP_FAILED) return CloseFailing(error, "mmap");
            // Added only once mapped, so that after a failure halfway Close unmaps just those that
            // exist.
            buffers_.push_back({start, buf.length});
        }
        return true;
    }

    bool CloseFailing(std::string* error, const char* what) {
        // Saved first, because the calls in Close can overwrite errno.
        int err = errno;
        Close();
        return Fail(error, ErrnoText(what, err));
    }

    // Unmaps first, since a driver may refuse to free buffers that are still mapped; the request
    // with a count of 0 then frees them. A second call finds no buffers and no device and does
    // nothing.
    void Close() {
        for (Buffer& b : buffers_) v4l2_munmap(b.start, b.length);
        buffers_.clear();
        if (fd_ < 0) return;
        v4l2_requestbuffers none{};
        none.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        none.memory = V4L2_MEMORY_MMAP;
        Xioctl(fd_, VIDIOC_REQBUFS, &none);
        v4l2_close(fd_);
        fd_ = -1;
    }

    void SetFault(const std::string& why) {
        std::lock_guard<std::mutex> lock(mutex_);
        // The first reason stands until the next Play clears it.
        if (fault_.empty()) fault_ = why;
    }

    // The capture thread: waits for a filled buffer, turns it into a
    // picture (the only copy), gives the buffer back and hands the picture
    // over. It ends with a fault when the device goes away.
    void Capture() {
        while (!stopFlag_) {
            pollfd p{fd_, POLLIN, 0};
            int r = poll(&p, 1, kPollMs);
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) return SetFault(ErrnoText("poll", errno));
            // Nothing arrived within kPollMs: go round to look at the stop flag.
            if (r == 0) continue;
            v4l2_buffer buf{};
            buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buf.memory = V4L2_MEMORY_MMAP;
            if (Xioctl(fd_, VIDIOC_DQBUF, &buf) < 0) {
                // EAGAIN alone is a wake-up without a buffer. Together with an error flag it is a
                // fault, because poll would return at once each time and the loop would spin.
                if (errno == EAGAIN && !(p.revents & (POLLERR | POLLHUP | POLLNVAL))) continue;
                return SetFault(errno == EAGAIN ? std::string("the camera reports an error")
                                                : ErrnoText("VIDIOC_DQBUF", errno));
            }
            // Must come before the buffer is queued again, as the driver may then overwrite it
            // during the conversion.
            Take(buf);
            if (Xioctl(fd_, VIDIOC_QBUF, &buf) < 0) return SetFault(ErrnoText("VIDIOC_QBUF", errno));
        }
    }

    void Take(const v4l2_buffer& buf) {
        // Stays null for a buffer the driver marked as damaged or numbered out of range; it then
        // counts as dropped and the last good picture remains.
        PicturePtr picture;
        // The driver's byte count is believed only as far as the buffer reaches.
        if (!(buf.flags & V4L2_BUF_FLAG_ERROR) && buf.index < buffers_.size())
            picture = ConvertPicture(mode_.fourcc, static_cast<const uint8_t*>(buffers_[buf.index].start),
                                     std::min<size_t>(buf.bytesused, buffers_[buf.index].length), frameWidth_,
                                     frameHeight_, bytesPerLine_, nullptr);
        // Taken only after the conversion, so callers of LatestFrame do not wait while a picture
        // is being converted.
        std::lock_guard<std::mutex> lock(mutex_);
        // Numbers the driver skipped are pictures it had no buffer for.
        if (lastSequence_ >= 0 && int64_t(buf.sequence) > lastSequence_ + 1)
            dropped_ += uint64_t(int64_t(buf.sequence) - lastSequence_ - 1);
        // Going from 7 to 10 has just added 10 - 7 - 1 = 2 dropped pictures. The first buffer of a
        // run has nothing to compare with, and a number lower than the last adds nothing.
        lastSequence_ = buf.sequence;
        if (!picture) {
            ++dropped_;
            return;
        }
        ++received_;
        // Only the newest picture is kept; one that nobody fetched is replaced without counting as
        // dropped.
        latest_ = std::move(picture);
        gotPicture_ = true;
    }

    std::string path_, card_;
    V4l2Mode mode_;
    int fd_ = -1;
    std::vector<Buffer> buffers_;
    int frameWidth_ = 0, frameHeight_ = 0;
    uint32_t bytesPerLine_ = 0;
    double fps_ = 0;
    // Atomic because they are read without the mutex, stopFlag_ by the capture thread and
    // gotPicture_ by width() and height().
    std::atomic<bool> playing_{false};
    std::atomic<bool> stopFlag_{false};
    std::atomic<bool> gotPicture_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    PicturePtr latest_;
    std::string fault_;
    uint64_t received_ = 0, dropped_ = 0;
    int64_t lastSequence_ = -1;
    std::chrono::steady_clock::time_point started_;
    std::optional<std::chrono::steady_clock::time_point> stopped_;
};

std::string Lower(std::string s) {
    // The cast matters: std::tolower is undefined for the negative values a plain char can hold.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

V4l2CameraService::V4l2CameraService(Options options) : options_(std::move(options)) {}

// A guess from the name, by words found anywhere in it and in any case: "Integrated Camera" counts
// as user facing.
bool V4l2CameraService::LooksUserFacing(const std::string& name) {
    std::string n = Lower(name);
    for (const char* word :
         {"integrated", "built-in", "builtin", "internal", "front", "facetime", "user facing", "user-facing"})
        if (n.find(word) != std::string::npos) return true;
    return false;
}

std::vector<uint32_t> V4l2CameraService::ParseFormats(const std::string& list) {
    std::vector<uint32_t> formats;
    std::stringstream words(list);
    std::string word;
    while (std::getline(words, word, ',')) {
        // A word of blanks alone is emptied here; the next line then erases from npos + 1 = 0,
        // which is harmless.
        word.erase(0, word.find_first_not_of(" \t"));
        word.erase(word.find_last_not_of(" \t") + 1);
        // Words that give code 0 are left out, and the others keep their order.
        if (uint32_t code = FourCcFromText(word)) formats.push_back(code);
    }
    return formats;
}

// Probes every node afresh. The order of found_ is the order in which Devices lists the cameras.
void V4l2CameraService::Scan() {
    ++scans_;
    scanned_ = true;
    found_.clear();
    std::error_code ec;
    std::vector<std::string> paths;
    // With `ec` a folder that cannot be opened gives an empty loop, and so no cameras, instead of
    // an exception.
    for (const auto& entry : std::filesystem::directory_iterator(options_.deviceFolder, ec)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("video", 0) == 0) paths.push_back(entry.path().string());
    }
    // video2 before video10.
    std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    std::string cameras, skipped;
    for (const std::string& path : paths) {
        std::string card, why;
        if (!QueryCapture(path, card, why)) {
            skipped += (skipped.empty() ? "" : ", ") + path + " (" + why + ")";
            continue;
        }
        // The path is part of the device name, so two cameras of the same model stay distinct when
        // Open looks one up by name.
        found_.push_back({path, card, {card + " (" + path + ")", LooksUserFacing(card)}});
        cameras += (cameras.empty() ? "" : ", ") + path + " (" + card + ")";
    }
    if (!options_.preferred.empty()) {
        auto it = std::find_if(found_.begin(), found_.end(), [this](const Found& f) { return IsPreferred(f); });
        // Moves the preferred camera to the front and keeps the order of the rest: a, b, c with c
        // preferred becomes c, a, b.
        if (it != found_.end()) std::rotate(found_.begin(), it, it + 1);
    }
    if (options_.log)
        options_.log->Line("Camera scan: " + std::to_string(found_.size()) + " of " + std::to_string(paths.size()) +
                           " nodes" + (cameras.empty() ? "" : ": " + cameras) +
                           (skipped.empty() ? "" : "; skipped " + skipped));
}

// Accepts the path, the full device name or the start of that name, such as the card name alone.
// An empty preference would match every camera, so both callers rule it out first.
bool V4l2CameraService::IsPreferred(const Found& f) const {
    const std::string& p = options_.preferred;
    return f.path == p || f.device.name == p || f.device.name.rfind(p, 0) == 0;
}

bool V4l2CameraService::FindsPreferred() {
    if (options_.preferred.empty()) return true;
    Scan();
    // Scan has put a match in front, so looking at the first camera is enough.
    return !found_.empty() && IsPreferred(found_.front());
}

std::vector<CameraDevice> V4l2CameraService::Devices() {
    // Scans only if that was never done, even when the last scan found nothing; RequestPermission
    // is what refreshes the list.
    if (!scanned_) Scan();
    std::vector<CameraDevice> out;
    for (const Found& f : found_) out.push_back(f.device);
    return out;
}

void V4l2CameraService::RequestPermission() {
    // Granted means that at least one camera node could be opened. Scanning at each request lets a
    // camera plugged in since then turn a refusal into a grant.
    Scan();
    if (found_.empty()) {
        permission_ = Permission::Refused;
        refusal_ = "no camera that this user may open (" + options_.deviceFolder + "/video*)";
        return;
    }
    permission_ = Permission::Granted;
    refusal_.clear();
}

std::unique_ptr<CameraStream> V4l2CameraService::Open(const std::string& name, int width, int height,
                                                      std::string* error) {
    if (!scanned_) Scan();
    for (const Found& f : found_) {
        if (f.device.name != name) continue;
        auto stream = std::make_unique<V4l2Stream>(f.path, f.card);
        // On failure the stream is destroyed on return, which closes whatever it had opened;
        // `error` already holds the reason.
        if (!stream->Open(width, height, options_.formats, error)) return nullptr;
        return stream;
    }
    if (error) *error = "no camera named " + name;
    return nullptr;
}

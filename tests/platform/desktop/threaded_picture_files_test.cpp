// The window's picture reader: reads happen on a worker while the caller
// goes on, and come back on the caller's thread in the order asked, only
// when it asks for them after a wake.
#include "platform/desktop/threaded_picture_files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Reads that wait until the test lets them through.
class GatedPictureFiles : public PictureFiles {
public:
    LoadedPicture Decode(const std::vector<uint8_t>&, int, int) const override { return {}; }
    LoadedPicture Read(const std::string& path, int, int) const override {
        std::unique_lock<std::mutex> lock(mutex_);
        reader_ = std::this_thread::get_id();
        open_.wait(lock, [this] { return gateOpen_; });
        LoadedPicture result;
        result.detail = path;
        return result;
    }
    void OpenGate() {
        std::lock_guard<std::mutex> lock(mutex_);
        gateOpen_ = true;
        open_.notify_all();
    }
    std::thread::id reader() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return reader_;
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable open_;
    mutable std::thread::id reader_;
    bool gateOpen_ = false;
};

// Waits for `rings` wakes, at most a few seconds.
bool WaitForRings(const std::atomic<int>& rung, int rings) {
    for (int i = 0; i < 500 && rung.load() < rings; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return rung.load() >= rings;
}

TEST(ThreadedPictureFiles, ReadsOnAWorkerAndHandsOverOnTheCallersThreadInOrder) {
    GatedPictureFiles files;
    std::atomic<int> rung{0};
    ThreadedPictureFiles threaded(files, [&rung] { ++rung; });
    std::vector<std::string> delivered;
    std::vector<std::thread::id> deliveredOn;
    for (const char* path : {"a.png", "b.png", "c.png"})
        threaded.ReadLater(path, 100, 100, [&](LoadedPicture loaded) {
            delivered.push_back(loaded.detail);
            deliveredOn.push_back(std::this_thread::get_id());
        });
    // The reads are held at the gate, and the caller was not.
    threaded.DeliverReads();
    EXPECT_TRUE(delivered.empty());
    files.OpenGate();
    ASSERT_TRUE(WaitForRings(rung, 3));
    EXPECT_NE(files.reader(), std::this_thread::get_id());
    EXPECT_TRUE(delivered.empty());  // nothing runs until the loop asks
    threaded.DeliverReads();
    EXPECT_EQ(delivered, (std::vector<std::string>{"a.png", "b.png", "c.png"}));
    for (std::thread::id id : deliveredOn) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(ThreadedPictureFiles, GoingAwayDropsWhatIsStillWaiting) {
    GatedPictureFiles files;
    int delivered = 0;
    {
        ThreadedPictureFiles threaded(files, [] {});
        for (int i = 0; i < 3; ++i) threaded.ReadLater("x.png", 10, 10, [&](LoadedPicture) { ++delivered; });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        files.OpenGate();  // the read in progress ends; the rest are dropped
    }
    EXPECT_EQ(delivered, 0);
}

}  // namespace

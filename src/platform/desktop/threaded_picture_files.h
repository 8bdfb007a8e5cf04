// Pictures read off the frame loop, so that no file, however slow to
// decode, stalls the window: ReadLater queues the read for a worker thread,
// `wake` rings the main loop when it is done, and DeliverReads (on the main
// thread) runs each Done in the order the reads were asked for. The worker
// is started with the first read and sleeps while there is nothing to read.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/picture_files.h"

class ThreadedPictureFiles : public PictureFiles {
public:
    // `files` does the reading and must outlive this; `wake` runs on the
    // worker and should only wake the main loop (SDL_PushEvent is safe for that).
    ThreadedPictureFiles(const PictureFiles& files, std::function<void()> wake);
    // Waits for the read in progress; reads not yet delivered are dropped, never run.
    ~ThreadedPictureFiles() override;
    ThreadedPictureFiles(const ThreadedPictureFiles&) = delete;
    ThreadedPictureFiles& operator=(const ThreadedPictureFiles&) = delete;

    LoadedPicture Decode(const std::vector<uint8_t>& bytes, int maxWidth, int maxHeight) const override {
        return files_.Decode(bytes, maxWidth, maxHeight);
    }
    LoadedPicture Read(const std::string& path, int maxWidth, int maxHeight) const override {
        return files_.Read(path, maxWidth, maxHeight);
    }
    void ReadLater(const std::string& path, int maxWidth, int maxHeight, ReadDone done) override;
    // On the main thread, after a wake.
    void DeliverReads();

private:
    struct Job {
        std::string path;
        int maxWidth = 0, maxHeight = 0;
        ReadDone done;
        LoadedPicture result = {};
    };
    void Work();

    const PictureFiles& files_;
    std::function<void()> wake_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Job> waiting_;  // asked for, not yet read
    std::vector<Job> read_;    // read, not yet delivered
    bool stopping_ = false;
    std::thread thread_;
};

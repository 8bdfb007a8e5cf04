/*
 * Carries each read through two queues under one mutex: ReadLater fills waiting_, the worker in
 * Work empties it one job at a time, and read_ holds the results until DeliverReads takes them.
 */
#include "platform/desktop/threaded_picture_files.h"

#include <utility>

ThreadedPictureFiles::ThreadedPictureFiles(const PictureFiles& files, std::function<void()> wake)
    : files_(files), wake_(std::move(wake)) {}

ThreadedPictureFiles::~ThreadedPictureFiles() {
    {
        // Set under the lock, or the worker could miss it between testing its condition and going
        // to sleep.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        waiting_.clear();
    }
    ready_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void ThreadedPictureFiles::ReadLater(const std::string& path, int maxWidth, int maxHeight, ReadDone done) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_.push_back(Job{path, maxWidth, maxHeight, std::move(done)});
    }
    if (!thread_.joinable()) thread_ = std::thread([this] { Work(); });
    ready_.notify_one();
}

void ThreadedPictureFiles::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        ready_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (stopping_) return;
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        // Unlocked while decoding, so ReadLater and DeliverReads need not wait for a slow file.
        lock.unlock();
        job.result = files_.Read(job.path, job.maxWidth, job.maxHeight);
        lock.lock();
        if (stopping_) return;
        read_.push_back(std::move(job));
        // Runs with mutex_ held: a wake that called DeliverReads directly would deadlock.
        if (wake_) wake_();
    }
}

void ThreadedPictureFiles::DeliverReads() {
    std::vector<Job> read;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        read.swap(read_);
    }
    // A Done may ask for the next read: the lock is not held while it runs.
    for (Job& job : read)
        if (job.done) job.done(std::move(job.result));
}

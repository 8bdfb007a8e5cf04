/*
 * Splits one wish between two threads: the caller switches the screen saver and writes the log,
 * while a worker makes the inhibitor calls. The wish crosses over in `want_`, guarded by `mutex_`
 * together with `quit_`. The worker's messages come back through `lines_`, which has its own
 * mutex, and are logged at the next SetHeld.
 */
#include "platform/desktop/window_keep_awake.h"

#include <SDL.h>

#include <nlohmann/json.hpp>

void WindowKeepAwake::Lines::Line(std::string_view text) {
    std::lock_guard<std::mutex> lock(mutex);
    lines.emplace_back(text);
}

WindowKeepAwake::WindowKeepAwake(Log& log, Trace* trace, std::string busAddress)
    : log_(log), trace_(trace), inhibitor_({"sleep:idle", kWhy, "block", std::move(busAddress)}, &lines_) {}

WindowKeepAwake::~WindowKeepAwake() {
    if (thread_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        changed_.notify_all();
        thread_.join();  // the lock goes with the inhibitor
    }
    if (held_) SDL_EnableScreenSaver();
}

void WindowKeepAwake::SetHeld(bool held) {
    // Comes before the early return, so that the worker's lines are logged even when the wish has
    // not changed.
    _flushLines();
    if (held == held_) return;
    held_ = held;
    if (held) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
    log_.Line(held ? "the alarm rings: the machine and the screen stay awake"
                   : "the alarm stopped: sleep and the screen saver as the desktop sets them");
    if (trace_) trace_->Event("awake", {{"held", held}});
    {
        std::lock_guard<std::mutex> lock(mutex_);
        want_ = held;
    }
    if (!thread_.joinable()) thread_ = std::thread([this] { _run(); });
    changed_.notify_all();
}

void WindowKeepAwake::_run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // A lock logind refused is asked for again only with the next ring.
        const bool want = want_;
        lock.unlock();
        inhibitor_.SetHeld(want);
        lock.lock();
        // A wish changed during the unlocked call above differs from `want`, so the wait ends at
        // once even though that notification found nobody waiting.
        changed_.wait(lock, [&] { return quit_ || want_ != want; });
        if (quit_) break;
    }
    lock.unlock();
    inhibitor_.SetHeld(false);
}

void WindowKeepAwake::_flushLines() {
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(lines_.mutex);
        // Swapped out under the lock and logged after it, so the worker never waits for the log.
        lines.swap(lines_.lines);
    }
    for (const auto& line : lines) log_.Line(line);
}

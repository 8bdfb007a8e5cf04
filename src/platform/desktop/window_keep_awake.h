// The window's ring keeps the machine awake (a logind block lock on
// sleep:idle) and its screen on (SDL_DisableScreenSaver), for the ring only:
// otherwise the screen saver and the idle sleep run as the desktop sets them.
// The lock is taken and let go on a thread of its own, so that a slow
// system bus never holds up a frame; the thread starts with the first ring.
#pragma once
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/logind_inhibitor.h"
#include "platform/engine/keep_awake.h"
#include "platform/engine/services.h"
#include "platform/engine/translation.h"

class WindowKeepAwake : public KeepAwake {
public:
    static constexpr const char* kWhy = TrNoop("アラームが鳴っています");
    // `log` is written on the calling thread only.
    WindowKeepAwake(Log& log, Trace* trace, std::string busAddress = {});
    ~WindowKeepAwake() override;
    WindowKeepAwake(const WindowKeepAwake&) = delete;
    WindowKeepAwake& operator=(const WindowKeepAwake&) = delete;

    // Cheap when nothing changes: called on every frame of the clock.
    void SetHeld(bool held) override;

private:
    // What the lock's thread wants said; handed to the log on the caller's thread.
    struct Lines : Log {
        void Line(std::string_view text) override;
        std::mutex mutex;
        std::vector<std::string> lines;
    };
    void _run();
    void _flushLines();

    Log& log_;
    Trace* trace_;
    Lines lines_;
    LogindInhibitor inhibitor_;
    bool held_ = false;  // the caller's side
    std::mutex mutex_;
    std::condition_variable changed_;
    bool want_ = false, quit_ = false;
    std::thread thread_;
};

// An inhibitor lock of logind (org.freedesktop.login1.Manager.Inhibit on
// the system bus): held as the file descriptor logind hands back, so that it
// goes with the process however that ends. Held and let go on the caller's
// thread with a short time limit; a lock that cannot be taken is said once
// in the log and the caller goes on without it.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/desktop/dbus_bus.h"
#include "platform/engine/keep_awake.h"
#include "platform/engine/services.h"
#include "platform/engine/translation.h"

class LogindInhibitor : public KeepAwake {
public:
    static constexpr const char* kWho = TrNoop("ルミナベル");
    struct Options {
        std::string what;             // "sleep:idle", "sleep"
        std::string why;              // shown by the desktop
        std::string mode = "block";   // or "delay"
        std::string busAddress = {};  // empty: the system bus
        int callTimeoutMs = 3000;
    };
    LogindInhibitor(Options options, Log* log) : options_(std::move(options)), log_(log) {}
    ~LogindInhibitor() override { SetHeld(false); }
    LogindInhibitor(const LogindInhibitor&) = delete;
    LogindInhibitor& operator=(const LogindInhibitor&) = delete;

    void SetHeld(bool held) override;
    bool held() const { return fd_ >= 0; }

private:
    Options options_;
    Log* log_;
    std::unique_ptr<BusConnection> bus_;
    int fd_ = -1;
    std::string failedWith_;  // the last failure, said once
};

// logind's PrepareForSleep: `prepare(true)` just before the machine sleeps,
// `prepare(false)` once it is awake again; on the thread-default main context
// of the thread that starts the watch.
class LogindSleepWatch {
public:
    LogindSleepWatch(std::function<void(bool sleeping)> prepare, std::string busAddress = {});
    ~LogindSleepWatch();
    LogindSleepWatch(const LogindSleepWatch&) = delete;
    LogindSleepWatch& operator=(const LogindSleepWatch&) = delete;
    // False with *error when there is no system bus to watch.
    bool Start(std::string* error);

private:
    std::function<void(bool)> prepare_;
    std::string address_;
    std::unique_ptr<BusConnection> bus_;
    guint subscription_ = 0;
};

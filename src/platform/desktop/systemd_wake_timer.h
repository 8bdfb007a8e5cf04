// The wake timer through the user's systemd (org.freedesktop.systemd1 on the
// session bus): a transient "luminabel-wake.timer" with WakeSystem=yes,
// whose service starts the alarm agent (a second agent ends at once). Only
// the user manager's own right to wake the machine is used: systemd 254 and
// later give it CAP_WAKE_ALARM; before that the timer fails with
// "Operation not permitted", which is reported as NotPermitted.
// Calls are synchronous, each with a time limit; the connection stays open
// between them and is made again when it closed.
#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/dbus_bus.h"
#include "platform/engine/keep_awake.h"

class SystemdWakeTimer : public WakeTimerService {
public:
    static constexpr const char* kTimerUnit = "luminabel-wake.timer";
    static constexpr const char* kServiceUnit = "luminabel-wake.service";

    struct Options {
        std::string busAddress = {};                 // empty: the login's session bus
        std::vector<std::string> agentCommand = {};  // what the timer's service runs, argv[0] absolute
        // How long a unit may take to settle (a replaced timer to go, the new one to start).
        std::chrono::milliseconds settle = std::chrono::seconds(3);
        int callTimeoutMs = 5000;
    };
    explicit SystemdWakeTimer(Options options) : options_(std::move(options)) {}

    Result Set(const std::string& onCalendar) override;
    Result Remove() override;

private:
    Result _connect();
    Result _failure(const BusReply& reply, const char* what) const;
    BusReply _manager(const char* method, GVariant* arguments, const char* replyType);
    // "active", "failed", …; "" when the unit is not loaded.
    std::string _state(const char* unit, const char* property, const char* interface = "org.freedesktop.systemd1.Unit");
    Result _stopTimer();
    Result _awaitStarted();

    Options options_;
    std::unique_ptr<BusConnection> bus_;
};

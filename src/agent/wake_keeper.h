// The agent's side of sleep: one wake timer a little before the next alarm
// (its snooze or its next day), replaced whenever that moment changes and
// removed when no alarm is on; while the timer is in place, a delay on
// going to sleep lets the agent make sure of it first. Where the timer
// cannot be made, the log says why once and the window learns it from the
// status file, so that its settings can tell the user.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/keep_awake.h"
#include "platform/engine/services.h"

// What the agent found out about waking the machine, for the window.
struct WakeStatus {
    WakeTimerService::Outcome outcome = WakeTimerService::Outcome::Done;
    std::string detail = {};
    friend bool operator==(const WakeStatus&, const WakeStatus&) = default;
};

// The file name inside the save folder; written by the agent only.
inline constexpr const char* kWakeStatusFile = "wake_status.json";
std::string WakeStatusToJson(const WakeStatus& status);
// None for anything that is not a status.
std::optional<WakeStatus> WakeStatusFromJson(const std::string& text);
// The line the settings show when a suspended machine will not ring; "" when it will.
std::string SleepWakeProblemText(const WakeStatus& status);

class WakeKeeper {
public:
    // The machine needs a moment to resume and start the agent.
    static constexpr int64_t kLeadSeconds = 60;

    // `sleepDelay` is held while the timer is in place; `report` hears each new status.
    WakeKeeper(WakeTimerService& timers, KeepAwake& sleepDelay, Log& log, std::function<void(const WakeStatus&)> report)
        : timers_(timers), delay_(sleepDelay), log_(log), report_(std::move(report)) {}

    // After every change: the agent's next occurrence, or none when no alarm is on.
    void Follow(const std::optional<DateTime>& occurrence, const DateTime& now);
    // The machine is about to sleep: the timer is made again and the log says
    // for when; the delay then lets go, so that the sleep goes on.
    void BeforeSleep();
    // The machine is awake again.
    void AfterSleep();

    // When the timer for `occurrence` fires; none while it is already due.
    static std::optional<DateTime> WakeTimeFor(const DateTime& occurrence, const DateTime& now);
    // The time the timer is asked for; none when no alarm wants one.
    const std::optional<DateTime>& wanted() const { return wanted_; }
    bool inPlace() const { return inPlace_; }

private:
    void _set(const char* when);
    void _report(const WakeStatus& status);

    WakeTimerService& timers_;
    KeepAwake& delay_;
    Log& log_;
    std::function<void(const WakeStatus&)> report_;
    std::optional<DateTime> wanted_;
    std::optional<DateTime> occurrence_;  // the alarm it wakes for
    bool inPlace_ = false;
    bool asked_ = false;  // a timer may be left from an attempt
    std::optional<WakeTimerService::Outcome> logged_;
    std::optional<WakeStatus> reported_;
};

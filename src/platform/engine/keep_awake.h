// Keeping the machine awake while an alarm rings, and waking it from a
// suspend for the next one. The rules of when sit with their users (the
// alarm agent, the clock); the desktop answers through logind and the
// user's systemd, a headless run through nothing.
#pragma once
#include <string>

// Something held while an alarm rings: a sleep inhibitor, the screen kept on.
class KeepAwake {
public:
    virtual ~KeepAwake() = default;
    // Held from true until false; saying the same twice changes nothing.
    virtual void SetHeld(bool held) = 0;
};

// The one timer that wakes a suspended machine a little before the next alarm.
class WakeTimerService {
public:
    enum class Outcome {
        Done,
        NotPermitted,  // the service manager may not wake the machine (systemd before 254)
        NoManager,     // no service manager of the user's answers
        NoBus,         // no session bus to ask on
        Failed,        // anything else; the detail says what
    };
    struct Result {
        Outcome outcome = Outcome::Done;
        std::string detail = {};  // for the log, in the service's words
        bool ok() const { return outcome == Outcome::Done; }
    };
    virtual ~WakeTimerService() = default;
    // Replaces any earlier timer by one due at `onCalendar` ("2027-01-05 06:59:00", the agent's local time).
    virtual Result Set(const std::string& onCalendar) = 0;
    // No timer is left; one that was not there is no failure.
    virtual Result Remove() = 0;
};

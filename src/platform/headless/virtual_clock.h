// Headless local clock: a start date and time plus the virtual frame time.
// Implements: LocalClock (Now), rebasing for the script's `clock` command.
// Does not: follow the system clock or its time zone changes after start.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/engine/services.h"

class VirtualClock : public LocalClock {
public:
    // `elapsedSeconds` reads the virtual time of the current frame.
    VirtualClock(DateTime start, std::function<double()> elapsedSeconds);
    DateTime Now() const override;
    // From now on the clock reads `now` and advances with frame time.
    void Set(const DateTime& now);

private:
    int64_t startMillis_ = 0;
    double base_ = 0;
    std::function<double()> elapsed_;
};

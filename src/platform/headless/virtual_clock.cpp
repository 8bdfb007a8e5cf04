/*
 * Gives the local time as a stored start plus the time elapsed since the last Set, rounded to
 * milliseconds.
 */
#include "platform/headless/virtual_clock.h"

#include <cmath>

VirtualClock::VirtualClock(DateTime start, std::function<double()> elapsedSeconds)
    : elapsed_(std::move(elapsedSeconds)) {
    Set(start);
}

void VirtualClock::Set(const DateTime& now) {
    startMillis_ = now.ToSerialMillis();
    // Set at 5 s elapsed, the clock reads 2500 ms past `now` at 7.5 s.
    base_ = elapsed_ ? elapsed_() : 0;
}

DateTime VirtualClock::Now() const {
    double seconds = elapsed_ ? elapsed_() - base_ : 0;
    return DateTime::FromSerialMillis(startMillis_ + int64_t(std::llround(seconds * 1000.0)));
}

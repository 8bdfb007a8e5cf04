#include "platform/headless/virtual_clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace {
int64_t SerialMillis(const DateTime& t) { return t.ToSerialSeconds() * 1000 + t.millisecond; }
}  // namespace

VirtualClock::VirtualClock(DateTime start, std::function<double()> elapsedSeconds)
    : elapsed_(std::move(elapsedSeconds)) {
    Set(start);
}

void VirtualClock::Set(const DateTime& now) {
    startMillis_ = SerialMillis(now);
    base_ = elapsed_ ? elapsed_() : 0;
}

DateTime VirtualClock::Now() const {
    double seconds = elapsed_ ? elapsed_() - base_ : 0;
    return DateTime::FromSerialMillis(startMillis_ + int64_t(std::llround(seconds * 1000.0)));
}

DateTime SystemLocalTime() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    DateTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = std::min(local.tm_sec, 59);  // a leap second reads as :59
    t.millisecond = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return t;
}

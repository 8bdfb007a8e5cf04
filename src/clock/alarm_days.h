// The weekdays of an alarm as the user reads them. A weekday mask has bit n
// for weekday n, Sunday bit 0 ... Saturday bit 6.
#pragma once
#include <array>
#include <string>

#include "platform/engine/translation.h"

// One-letter weekday names, Sunday first, as the day picker labels them.
// Shown with TrC(kWeekdayContext, ...).
inline constexpr const char* kWeekdayContext = "weekday";
inline constexpr std::array<const char*, 7> kWeekdayNames = {
    TrNoopC("weekday", "日"), TrNoopC("weekday", "月"), TrNoopC("weekday", "火"), TrNoopC("weekday", "水"),
    TrNoopC("weekday", "木"), TrNoopC("weekday", "金"), TrNoopC("weekday", "土")};

// "毎日", "平日" (Monday to Friday), "土日", "—" for none, else the days
// in the picker's order: "月 水 金". Bits above Saturday are ignored.
std::string AlarmDaysText(int mask);

// The weekdays of an alarm as the user reads them. A weekday mask has bit n
// for weekday n, Sunday bit 0 ... Saturday bit 6.
#pragma once
#include <array>
#include <string>

// One-letter weekday names, Sunday first, as the day picker labels them.
inline constexpr std::array<const char*, 7> kWeekdayNames = {"日", "月", "火", "水", "木", "金", "土"};

// "毎日", "平日" (Monday to Friday), "土日", "—" for none, else the days
// in the picker's order: "月 水 金". Bits above Saturday are ignored.
std::string AlarmDaysText(int mask);

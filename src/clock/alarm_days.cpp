/*
 * Turns a weekday mask into the short text the user reads, trying the named groups before listing
 * single days.
 */
#include "clock/alarm_days.h"

namespace {
// Bits 1 to 5 make 0x3E; bits 0 and 6 make 0x41.
constexpr int kEveryDay = 0x7F, kWeekdays = 0x3E, kWeekend = 0x41;
}  // namespace

std::string AlarmDaysText(int mask) {
    mask &= kEveryDay;
    if (mask == kEveryDay) return Tr("毎日");
    if (mask == kWeekdays) return Tr("平日");
    if (mask == kWeekend) return Tr("土日");
    if (mask == 0) return "—";
    std::string text;
    for (size_t day = 0; day < kWeekdayNames.size(); ++day) {
        if (!(mask & (1 << day))) continue;
        if (!text.empty()) text += " ";
        text += TrC(kWeekdayContext, kWeekdayNames[day]);
    }
    return text;
}

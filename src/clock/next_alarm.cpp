/*
 * Finds an alarm's next ring by stepping through days in serial seconds, and words a found time as
 * a weekday line or as the time remaining. A missing time is an empty optional, which Earlier
 * passes over, so results can be combined one after another.
 */
#include "clock/next_alarm.h"

#include <algorithm>

#include "clock/alarm_days.h"
#include "clock/date_manager.h"
#include "platform/engine/translation.h"
#include "util/guarded_access.h"

std::optional<DateTime> NextAlarmTime(const DateTime& now, int hour, int minute, int mask) {
    if ((mask & 0x7F) == 0 || hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
    const int64_t midnight = DateTime{now.year, now.month, now.day, 0, 0, 0, 0}.ToSerialSeconds();
    const int64_t minuteBegan = now.ToSerialSeconds() - now.second;
    // Eight days are tried, not seven: with only Monday set and now Monday 7:05:20, a 7:05 alarm
    // is skipped for today and found at day 7.
    for (int day = 0; day <= 7; ++day) {
        const int64_t t = midnight + int64_t(day) * 86400 + hour * 3600 + minute * 60;
        if (t <= minuteBegan) continue;  // its minute has begun: it rings now, or rang
        const DateTime at = DateTime::FromSerialMillis(t * 1000);
        if ((mask >> at.dayOfWeek()) & 1) return at;
    }
    return std::nullopt;
}

std::optional<DateTime> Earlier(const std::optional<DateTime>& a, const std::optional<DateTime>& b) {
    if (!a) return b;
    if (!b) return a;
    return a->ToSerialSeconds() <= b->ToSerialSeconds() ? a : b;
}

std::string NextAlarmLine(const DateTime& at, bool hour12) {
    const char* day = ArrayExtension::SafeGet(kWeekdayNames, at.dayOfWeek(), static_cast<const char*>(""));
    return TrC("weekday", day) + " " + DateManager::AlarmTimeText(at.hour, at.minute, hour12);
}

std::string RingsInText(const DateTime& now, const DateTime& at) {
    const int64_t seconds = std::max<int64_t>(0, at.ToSerialSeconds() - now.ToSerialSeconds());
    // Rounds up: 61 seconds give (61 + 59) / 60 = 2 minutes. A time already reached still reads as
    // 1 minute.
    const int64_t minutes = std::max<int64_t>((seconds + 59) / 60, 1);
    // 1565 minutes split into 1 day, 2 hours and 5 minutes; once there are days, the text drops
    // the minutes.
    const int64_t days = minutes / 1440, hours = minutes / 60 % 24, mins = minutes % 60;
    const std::string d = std::to_string(days), h = std::to_string(hours), m = std::to_string(mins);
    if (days > 0)
        return hours > 0 ? FillIn(Tr("{1}日{2}時間後に鳴ります"), {d, h}) : FillIn(Tr("{1}日後に鳴ります"), {d});
    if (hours > 0)
        return mins > 0 ? FillIn(Tr("{1}時間{2}分後に鳴ります"), {h, m}) : FillIn(Tr("{1}時間後に鳴ります"), {h});
    return FillIn(Tr("{1}分後に鳴ります"), {m});
}

/*
 * Stateless tests that compare a local time with the clock settings.
 */
#include "clock/voice_schedule.h"

bool IsAlarmMinute(const DateSave& settings, const DateTime& dt) {
    const int weekday = dt.dayOfWeek();
    if (weekday < 0 || weekday > 6) return false;
    // AlarmDow is a bit mask indexed by dayOfWeek(): binary 101 selects days 0 and 2.
    return dt.hour == settings.AlarmHou && dt.minute == settings.AlarmMin && ((settings.AlarmDow >> weekday) & 1) != 0;
}

bool IsBirthdayGreetingDay(const DateSave& settings, const DateTime& dt) {
    return settings.BirthdayEnable && dt.month == settings.BirthMon && dt.day == settings.BirthDay;
}

bool IsTimeSignalSecond(const DateSave& settings, const DateTime& dt) {
    const int interval = static_cast<int>(settings.CurAutoPlayMode);
    // Zero is ruled out first, as the modulo would divide by it.
    return interval != 0 && dt.second == 0 && dt.minute % interval == 0;
}

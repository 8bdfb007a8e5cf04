// When time starts the birthday greeting and the time signal.
#include "clock/voice_schedule.h"

#include <gtest/gtest.h>

namespace {

// The year stays at 2024, a leap year, so the February 29 birthday used below is a real date.
DateTime At(int month, int day, int hour, int minute, int second) { return {2024, month, day, hour, minute, second}; }

// The birthday holds from 00:00:00 to 23:59:59. January 29 shares only the day number, so it shows
// that the month is compared too.
TEST(VoiceScheduleTest, BirthdayGreetingOnlyOnTheDayAndWhileSwitchedOn) {
    DateSave settings;
    settings.BirthMon = 2;
    settings.BirthDay = 29;
    settings.BirthdayEnable = true;
    EXPECT_TRUE(IsBirthdayGreetingDay(settings, At(2, 29, 0, 0, 0)));
    EXPECT_TRUE(IsBirthdayGreetingDay(settings, At(2, 29, 23, 59, 59)));
    EXPECT_FALSE(IsBirthdayGreetingDay(settings, At(3, 1, 0, 0, 0)));
    EXPECT_FALSE(IsBirthdayGreetingDay(settings, At(1, 29, 12, 0, 0)));
    settings.BirthdayEnable = false;
    EXPECT_FALSE(IsBirthdayGreetingDay(settings, At(2, 29, 12, 0, 0)));
}

TEST(VoiceScheduleTest, TimeSignalAtTheFirstSecondOfEveryIntervalMinute) {
    using M = DateSave::AutoPlayMode;
    // A signal needs a minute divisible by the interval and second 0: with Min_5, 35 is due and 36
    // is not. Minute 0 counts as a multiple, so Min_30 is due on the hour, and 50:59 fails Min_10
    // on the second alone.
    struct Case {
        M mode;
        int minute, second;
        bool due;
    } cases[] = {
        {M::Non, 0, 0, false},   {M::Min_1, 7, 0, true},    {M::Min_1, 7, 1, false},
        {M::Min_5, 35, 0, true}, {M::Min_5, 36, 0, false},  {M::Min_15, 45, 0, true},
        {M::Min_30, 0, 0, true}, {M::Min_30, 15, 0, false}, {M::Min_10, 50, 59, false},
    };
    for (const Case& c : cases) {
        DateSave settings;
        settings.CurAutoPlayMode = c.mode;
        EXPECT_EQ(IsTimeSignalSecond(settings, At(5, 5, 9, c.minute, c.second)), c.due)
            << int(c.mode) << " at :" << c.minute << ":" << c.second;
    }
}

}  // namespace

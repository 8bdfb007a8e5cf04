// The alarm's weekdays as the settings show them beside its time.
#include <gtest/gtest.h>

#include "clock/alarm_days.h"

namespace {

TEST(AlarmDaysText, NamesTheUsualSetsAndElseListsTheDaysInOrder) {
    struct Case {
        int mask;
        const char* text;
    };
    const Case cases[] = {
        {0x7F, "毎日"},        {0x3E, "平日"}, {0x41, "土日"}, {0, "—"},
        {0x2A, "月 水 金"},    {0x01, "日"},   {0x40, "土"},   {0x3F, "日 月 火 水 木 金"},
        {0x7F | 0x80, "毎日"}, {0x100, "—"},   {-1, "毎日"},   {0x3E | 0x100, "平日"},
        {0x3C, "火 水 木 金"},
    };
    for (const Case& c : cases) EXPECT_EQ(AlarmDaysText(c.mask), c.text) << c.mask;
}

}  // namespace

// The clip lists of the time signal and the names of the alarm voices.
#include "clock/voice_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TimeCase {
    int hour, minute;
    std::vector<int> clips;
};

TEST(VoiceSelection, TimeSignalClipsForEachKindOfHourAndMinute) {
    const TimeCase cases[] = {
        {0, 0, {2, 14, 20, 35}},                                   // midnight: night word, hour 12, minute 0
        {9, 5, {1, 11, 25, 35}},                                   // single-digit minute alone
        {10, 0, {1, 12, 20, 35}},      {10, 10, {1, 12, 30, 35}},  // whole ten
        {10, 11, {1, 12, 15, 21, 35}},                             // tens followed by units
        {12, 0, {1, 14, 20, 35}},                                  // noon: day word, hour 12
        {12, 30, {1, 14, 32, 35}},     {13, 0, {2, 3, 20, 35}},    // the dial restarts at 13
        {14, 23, {2, 4, 16, 23, 35}},  {8, 20, {1, 10, 31, 35}},  {8, 30, {1, 10, 32, 35}},
        {8, 40, {1, 10, 33, 35}},      {8, 50, {1, 10, 34, 35}},  {1, 9, {1, 3, 29, 35}},
        {23, 59, {2, 13, 19, 29, 35}},
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        EXPECT_EQ(TimeVoiceClipNumbers(c.hour, c.minute), c.clips);
    }
}

TEST(VoiceSelection, EveryMinuteOfTheDayNamesOnlyTimeClips) {
    for (int h = 0; h < 24; ++h) {
        for (int m = 0; m < 60; ++m) {
            std::vector<int> clips = TimeVoiceClipNumbers(h, m);
            ASSERT_GE(clips.size(), 4u);
            ASSERT_LE(clips.size(), 5u);
            EXPECT_EQ(clips.back(), 35);
            for (int n : clips) {
                EXPECT_GE(n, 1) << h << ":" << m;
                EXPECT_LE(n, 35) << h << ":" << m;
            }
        }
    }
}

TEST(VoiceSelection, ClipNamesCarryThePrefixAndTwoDigits) {
    EXPECT_EQ(TimeVoiceClips("Char_tlk/tlk", 9, 5),
              (std::vector<std::string>{"Voice/Char_tlk/tlk_time_01", "Voice/Char_tlk/tlk_time_11",
                                        "Voice/Char_tlk/tlk_time_25", "Voice/Char_tlk/tlk_time_35"}));
    EXPECT_EQ(AlarmVoiceClip("Char_vne/vne", 5), "Voice/Char_vne/vne_alarm_05");
    EXPECT_EQ(AlarmVoiceClip("Char_yrn/yrn", kBirthdayVoiceNumber), "Voice/Char_yrn/yrn_alarm_06");
    // An invalid character has no prefix: the names exist nowhere, nothing is heard.
    EXPECT_EQ(AlarmVoiceClip("", 1), "Voice/_alarm_01");
}

TEST(VoiceSelection, TimeOutsideTheDayWrapsInsteadOfNamingOtherClips) {
    EXPECT_EQ(TimeVoiceClipNumbers(24, 60), TimeVoiceClipNumbers(0, 0));
    EXPECT_EQ(TimeVoiceClipNumbers(-1, -1), TimeVoiceClipNumbers(23, 59));
}

}  // namespace

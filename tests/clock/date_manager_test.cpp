// The clock face and the scheduler of the time-driven voices: what the face
// shows, when the time signal, the alarm and the birthday greeting play, and
// how a notification response and the voice operations act on the channels.
#include "clock/date_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "clock/voice_selection.h"
#include "clock_fixture.h"
#include "platform/engine/resources.h"
#include "sound/alarm_voice_manager.h"
#include "sound/voice_manager.h"
#include "support/test_runtime.h"
#include "support/voice_pack_maker.h"

namespace {

using AlarmVoice = DateSave::AlarmVoice;
using Mode = AppManager::Mode;

// The clips expected for a spoken time, for character 0, the number the fixture gives the
// characters after the title. The list comes from TimeVoiceClips itself, so the tests below check
// which time is spoken and when, not how the clips are put together.
std::vector<std::string> TimeSignal(int hour, int minute) { return TimeVoiceClips("Char_vne/vne", hour, minute); }

std::vector<DateTime> Times(const std::vector<Heard>& events) {
    std::vector<DateTime> out;
    for (const Heard& h : events) out.push_back(h.at);
    return out;
}

// --- what the face shows -------------------------------------------------------------------

TEST(ClockDisplay, HourOnTheTwelveAndTwentyFourHourDial) {
    struct Case {
        int hour;
        bool hour12;
        int shown;
    };
    // On the 12-hour dial both 0 and 12 show as 12 and 13 becomes 1; on the 24-hour dial the hour
    // stays as it is, midnight being 0.
    const Case cases[] = {
        {0, true, 12},  {12, true, 12}, {13, true, 1}, {11, true, 11},
        {23, true, 11}, {0, false, 0},  {9, false, 9}, {13, false, 13},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClockDisplayHour(c.hour, c.hour12), c.shown) << c.hour << (c.hour12 ? " on 12" : " on 24");
}

TEST(ClockDisplay, DateLineWithWeekday) {
    // Month and day are padded to two digits, and the last second of a day still belongs to that
    // day.
    EXPECT_EQ(ClockDateText(At(2024, 3, 15, 0, 0, 0)), "2024年03月15日(金)");
    EXPECT_EQ(ClockDateText(At(2024, 3, 17, 23, 59, 59)), "2024年03月17日(日)");
    EXPECT_EQ(ClockDateText(At(2024, 3, 16, 12, 0, 0)), "2024年03月16日(土)");
    EXPECT_EQ(ClockDateText(At(2025, 12, 1, 8, 0, 0)), "2025年12月01日(月)");
}

TEST(ClockDisplay, AlarmMinuteNeedsHourMinuteAndTheWeekdayBit) {
    struct Case {
        int mask;
        DateTime at;
        bool due;
    };
    // 2024-04-01 is a Monday, 2024-04-02 a Tuesday, 2024-04-06 a Saturday, 2024-04-07 a Sunday.
    const Case cases[] = {
        {0x02, At(2024, 4, 1, 7, 0, 0), true}, {0x02, At(2024, 4, 2, 7, 0, 0), false},
        {127, At(2024, 4, 2, 7, 0, 59), true}, {127, At(2024, 4, 2, 7, 1, 0), false},
        {127, At(2024, 4, 2, 8, 0, 0), false}, {0x3E, At(2024, 4, 6, 7, 0, 0), false},
        {0x3E, At(2024, 4, 5, 7, 0, 0), true}, {0x01, At(2024, 4, 7, 7, 0, 0), true},
        {0, At(2024, 4, 7, 7, 0, 0), false},
    };
    // Bit 0 of the mask is Sunday and bit 1 Monday, so 0x3E (2+4+8+16+32) is Monday to Friday: it
    // is due on Friday the 5th and not on Saturday the 6th. The seconds play no part: 7:00:59 is
    // due, 7:01:00 is not. An empty mask is never due.
    DateSave settings;
    settings.AlarmHou = 7;
    settings.AlarmMin = 0;
    for (const Case& c : cases) {
        settings.AlarmDow = c.mask;
        EXPECT_EQ(IsAlarmMinute(settings, c.at), c.due) << "mask " << c.mask << " at " << Show(c.at);
    }
}

class ClockFaceTest : public ClockFixture {};

TEST_F(ClockFaceTest, ShowsTheFrameTimeFromTheFirstFrameOn) {
    Build();
    struct Case {
        DateTime at;
        bool hour12;
        const char *hour, *min, *sec;
    };
    const Case cases[] = {
        {At(2024, 3, 15, 0, 5, 7), true, "12", "05", "07"},  {At(2024, 3, 15, 12, 5, 0), true, "12", "05", "00"},
        {At(2024, 3, 15, 13, 5, 59), true, "1", "05", "59"}, {At(2024, 3, 15, 0, 5, 7), false, "0", "05", "07"},
        {At(2024, 3, 15, 9, 5, 7), false, "9", "05", "07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.at));
        // Changed between frames without a call to SettingsToDisp, so the face has to read the
        // dial setting anew in the frame. The clock also jumps back between cases, and the face
        // follows it.
        Settings().Hour12Enable = c.hour12;
        SetClock(c.at);
        Frame();  // the title still runs: the face is shown all the same
        EXPECT_EQ(dm->day->text, "2024年03月15日(金)");
        EXPECT_EQ(dm->hour->text, c.hour);
        EXPECT_EQ(dm->min->text, c.min);
        EXPECT_EQ(dm->sec->text, c.sec);
    }
}

TEST_F(ClockFaceTest, AnIdleClockScreenSleepsUntilTheNextSecond) {
    // The save data is static, so it can be set before the scene exists.
    Settings().CurAutoPlayMode = DateSave::AutoPlayMode(0);
    Build();
    AppManager::SaveData.UIFadeEnable = false;
    StartAt(At(2024, 3, 15, 9, 0, 0));
    Run(2);
    for (int ms : {0, 250, 999}) {
        SCOPED_TRACE(ms);
        DateTime at = At(2024, 3, 15, 9, 0, 10);
        at.millisecond = ms;
        SetClock(at);
        Frame();
        // The wait is what remains of the current second: 1 s at 0 ms, 0.75 s at 250 ms and 0.001
        // s at 999 ms. A longer one would show the next second late.
        EXPECT_NEAR(rt.NextTimedWork(), (1000 - ms) / 1000.0, 1e-9);
    }
}

TEST_F(ClockFaceTest, SettingsToDispShowsTheIconsAndColours) {
    Build();
    Settings().CurAutoPlayMode = DateSave::AutoPlayMode::Min_15;
    Settings().AlarmEnable = true;
    Settings().CurClockColor = DateSave::ClockColor::Red;
    // No frame runs in this test, so each change seen below comes from this call alone.
    dm->SettingsToDisp();
    EXPECT_TRUE(dm->sound->gameObject().activeSelf());
    EXPECT_EQ(dm->soundTxt->text, "15");
    EXPECT_TRUE(dm->alarm->gameObject().activeSelf());
    const Color red = DateManager::colors[2];
    EXPECT_EQ(red, (Color{231 / 255.f, 2 / 255.f, 123 / 255.f, 1}));
    for (Text* text : {dm->day, dm->hour, dm->col1, dm->min, dm->col2, dm->sec, dm->soundTxt})
        EXPECT_EQ(text->color, red) << text->gameObject().name();
    EXPECT_EQ(dm->sound->color, red);
    EXPECT_EQ(dm->alarm->color, red);

    // A colour outside the table leaves the face as it is; switched off, the icons hide.
    Settings().CurClockColor = static_cast<DateSave::ClockColor>(6);
    Settings().CurAutoPlayMode = DateSave::AutoPlayMode::Non;
    Settings().AlarmEnable = false;
    dm->SettingsToDisp();
    EXPECT_EQ(dm->hour->color, red);
    EXPECT_FALSE(dm->sound->gameObject().activeSelf());
    EXPECT_FALSE(dm->alarm->gameObject().activeSelf());
}

TEST_F(ClockFaceTest, EveryColourGetsAnOutlineOfTheOtherBrightness) {
    Build();
    for (const Color& c : DateManager::colors) {
        dm->SetColor(c);
        // Brightness as the weighted sum of red, green and blue used for luma. The red of the
        // table gives about 0.27 + 0.00 + 0.06 = 0.33, so its outline has to lie above 0.58 or
        // below 0.08.
        const float face = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
        const Color o = dm->hour->outlineColor;
        const float rim = 0.299f * o.r + 0.587f * o.g + 0.114f * o.b;
        EXPECT_GT(std::abs(face - rim), 0.25f) << c.r << "," << c.g << "," << c.b;
        EXPECT_GT(o.a, 0.f);
    }
}

TEST_F(ClockFaceTest, ATapOnTheFaceSpeaksTheTime) {
    Build();
    StartAt(At(2024, 3, 15, 14, 22, 50));
    RunTo(At(2024, 3, 15, 14, 23, 5));
    Tap(dm->gameObject().WorldCenter());
    auto plays = Plays("VoiceManager");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clips, TimeSignal(14, 23));
    EXPECT_FALSE(plays[0].loop);
    // The time is spoken on the voice channel but at the alarm's volume.
    EXPECT_FLOAT_EQ(plays[0].vol, AppManager::AlarmVol());
    EXPECT_TRUE(VoiceManager::IsPlaying());
}

// --- the interval time signal -------------------------------------------------------------

class ClockIntervalSignalTest : public ClockFixture {};

TEST_F(ClockIntervalSignalTest, FiresOnceAtSecondZeroOfMatchingMinutesOnly) {
    Build();
    Settings().CurAutoPlayMode = DateSave::AutoPlayMode::Min_15;
    StartAt(At(2024, 3, 15, 10, 14, 50));
    // The run passes second zero of 10:15 and of 10:16. Only the first is a quarter, and the sixty
    // frames of that second must bring one signal, not sixty.
    RunTo(At(2024, 3, 15, 10, 16, 5));
    auto plays = Plays("VoiceManager");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].at.minute, 15);
    EXPECT_EQ(plays[0].at.second, 0);
    EXPECT_EQ(plays[0].clips, TimeSignal(10, 15));
}

TEST_F(ClockIntervalSignalTest, EachMatchingMinuteOfTheHourFiresOnce) {
    Build();
    Settings().CurAutoPlayMode = DateSave::AutoPlayMode::Min_15;
    StartAt(At(2024, 3, 15, 9, 59, 50));
    RunTo(At(2024, 3, 15, 11, 0, 5));
    std::vector<std::string> at;
    // Show gives "2024-03-15 10:00:00.000"; eight characters from position 11 are the time without
    // date and milliseconds.
    for (const DateTime& d : Times(Plays("VoiceManager"))) at.push_back(Show(d).substr(11, 8));
    EXPECT_EQ(at, (std::vector<std::string>{"10:00:00", "10:15:00", "10:30:00", "10:45:00", "11:00:00"}));
}

TEST_F(ClockIntervalSignalTest, ASignalDueWhileAVoicePlaysIsSkippedNotPostponed) {
    Build();
    Settings().CurAutoPlayMode = DateSave::AutoPlayMode::Min_1;
    StartAt(At(2024, 3, 15, 10, 59, 50));
    RunTo(At(2024, 3, 15, 10, 59, 57));
    // The clock is now at about 10:59:57.5, so the 3 s touch voice lasts until about 11:00:00.5.
    // The signal is not made up for in the half second that remains, and the next one is that of
    // 11:01.
    Run(0.5);
    // A touch reaction that ends half way into 11:00:00.
    VoiceManager::PlayAudiosAndTouchGuard(Clip("touch_01"), AppManager::VoiceVol(), false);
    RunTo(At(2024, 3, 15, 11, 1, 5));
    auto plays = Plays("VoiceManager");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].clips, std::vector<std::string>{Clip("touch_01")});
    EXPECT_EQ(Show(plays[1].at).substr(11, 8), "11:01:00");
    EXPECT_EQ(plays[1].clips, TimeSignal(11, 1));
}

// The hold-off after a signal counts down only while the clock may play. In the away cases about
// 10 s pass before and 10 s after the 40 s away, so at 10:01:00 only some 20 s are counted and
// that signal is lost. By 10:02:00 it has run out. Without an absence the full 60 s are enough for
// the signal of each minute.
TEST_F(ClockIntervalSignalTest, TheHoldOffCountsOnlyWhileTheClockMayPlay) {
    enum class Away { None, FortuneScreen, LongFade };
    struct Case {
        const char* name;
        Away away;
        std::vector<std::string> expected;
    };
    // 40 s away from 10:00:10 on: the hold-off of the 10:00 signal still runs at 10:01.
    const Case cases[] = {
        {"stays", Away::None, {"10:00:00", "10:01:00", "10:02:00"}},
        {"fortune screen", Away::FortuneScreen, {"10:00:00", "10:02:00"}},
        {"fade", Away::LongFade, {"10:00:00", "10:02:00"}},
    };
    // The fixture holds one runtime: the cases run in order, one day each.
    Build();
    Settings().CurAutoPlayMode = DateSave::AutoPlayMode::Min_1;
    StartAt(At(2024, 3, 15, 9, 59, 50));
    int day = 15;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier trace entries do not come back after this: the fixture remembers how far it has
        // read the trace.
        heard.clear();
        SetClock(At(2024, 3, day, 9, 59, 58));
        dm->autoPlayCheckIntarval = 0;  // no earlier signal holds this one off
        RunTo(At(2024, 3, day, 10, 0, 10));
        if (c.away == Away::FortuneScreen) app->SetMode(Mode::Omikuji);
        if (c.away == Away::LongFade) app->ChangeModeAndFade(Mode::Game, 10, 20);  // fades until 10:00:50
        RunTo(At(2024, 3, day, 10, 0, 50));
        if (c.away == Away::FortuneScreen) app->SetMode(Mode::Game);
        RunTo(At(2024, 3, day, 10, 2, 5));
        // Makes sure the long fade is really over, so that a missing signal at 10:01 is the work
        // of the hold-off.
        EXPECT_FALSE(app->isTitleFadeing);
        std::vector<std::string> at;
        for (const DateTime& d : Times(Plays("VoiceManager"))) at.push_back(Show(d).substr(11, 8));
        EXPECT_EQ(at, c.expected);
        ++day;
    }
}

// --- the alarm ----------------------------------------------------------------------------

// `count` samples of a square wave, loud enough to be heard.
std::vector<int16_t> SquareWave(uint32_t count) {
    std::vector<int16_t> samples(count);
    for (uint32_t i = 0; i < count; ++i) samples[i] = i % 2 ? 1000 : 0;
    return samples;
}

class ClockAlarmTest : public ClockFixture {
protected:
    bool Logged(const std::string& part) const {
        // Searches the lines logged since the start or the last clear, so a test with several
        // cases has to clear the log between them.
        for (const std::string& line : t.log.lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    // 2024-03-15 is a Friday.
    void StartWithAlarm(int mask, DateTime start = At(2024, 3, 15, 6, 59, 50)) {
        // The settings follow Build and come before the first frame, which StartAt runs. On return
        // the title is over and the clock stands about 4.6 s after `start`, still ahead of 7:00
        // with the default.
        Build();
        DateSave& s = Settings();
        s.AlarmEnable = true;
        s.AlarmHou = 7;
        s.AlarmMin = 0;
        s.AlarmDow = mask;
        StartAt(start);
    }
    // Everything played on the alarm channel, so previews and the birthday greeting count here as
    // well as rings.
    std::vector<Heard> Alarms() { return Plays("AlarmVoiceManager"); }
};

TEST_F(ClockAlarmTest, RingsOnceInItsMinuteATouchStopsItAndItStaysQuietThen) {
    StartWithAlarm(127);
    RunTo(At(2024, 3, 15, 7, 0, 20));
    auto alarms = Alarms();
    ASSERT_EQ(alarms.size(), 1u);
    EXPECT_EQ(Show(alarms[0].at), "2024-03-15 07:00:00.000");
    EXPECT_EQ(alarms[0].clips, std::vector<std::string>{Clip("alarm_01")});
    EXPECT_TRUE(alarms[0].loop);
    EXPECT_FLOAT_EQ(alarms[0].vol, 0.6f);
    EXPECT_EQ(Events("save").size(), 1u);  // the next voice is drawn and kept
    // In these tests alarmStep is 0 while the alarm is ready, 1 once it has rung and 2 once it is
    // answered. It goes back to 0 when the alarm's minute is over.
    EXPECT_EQ(dm->alarmStep, 1);
    EXPECT_TRUE(AlarmVoiceManager::IsPlaying());  // still looping 20 s on

    TouchBackground();
    EXPECT_EQ(Events("stop", "AlarmVoiceManager").size(), 1u);
    EXPECT_FALSE(AlarmVoiceManager::IsPlaying());
    EXPECT_EQ(dm->alarmStep, 2);

    // Step 2 keeps the alarm quiet for the rest of its minute although that minute still matches;
    // the first frame of 7:01 makes it ready again.
    RunTo(At(2024, 3, 15, 7, 0, 59));
    EXPECT_EQ(Alarms().size(), 1u);
    RunTo(At(2024, 3, 15, 7, 1, 0));
    EXPECT_EQ(dm->alarmStep, 0);

    // The next day at the same time it rings again.
    SetClock(At(2024, 3, 16, 6, 59, 58));
    RunTo(At(2024, 3, 16, 7, 0, 1));
    ASSERT_EQ(Alarms().size(), 2u);
    EXPECT_EQ(Show(Alarms()[1].at), "2024-03-16 07:00:00.000");
}

// One alarm rings once on its day: a clock set back over its minute (by
// hand or by a time server) does not ring it again, the next day does.
TEST_F(ClockAlarmTest, AClockSetBackOverTheMinuteDoesNotRingItAgain) {
    StartWithAlarm(127);
    RunTo(At(2024, 3, 15, 7, 0, 20));
    TouchBackground();
    RunTo(At(2024, 3, 15, 7, 1, 30));
    // By now the step is back at 0, as the minute has passed, so the step alone would let the
    // alarm ring again. The day's ring has to be remembered apart from it.
    SetClock(At(2024, 3, 15, 6, 59, 30));
    RunTo(At(2024, 3, 15, 7, 1, 30));
    EXPECT_EQ(Alarms().size(), 1u);
    SetClock(At(2024, 3, 16, 6, 59, 58));
    RunTo(At(2024, 3, 16, 7, 0, 1));
    EXPECT_EQ(Alarms().size(), 2u);
}

TEST_F(ClockAlarmTest, UnansweredItLoopsOnPastItsMinuteAndNothingRingsOverIt) {
    StartWithAlarm(127);
    RunTo(At(2024, 3, 15, 7, 1, 30));
    EXPECT_EQ(dm->alarmStep, 1);
    EXPECT_TRUE(AlarmVoiceManager::IsPlaying());
    // Jumps straight into the next day's alarm minute while the first ring is unanswered. A ring
    // draws the next voice and saves it, so a second save would betray a second ring even if no
    // second play were heard.
    SetClock(At(2024, 3, 16, 7, 0, 0));
    Run(2);
    EXPECT_EQ(Alarms().size(), 1u);
    EXPECT_EQ(Events("save").size(), 1u);  // no second ring drew another voice
    TouchBackground();
    EXPECT_EQ(dm->alarmStep, 2);
}

TEST_F(ClockAlarmTest, RingsOnlyOnTheWeekdaysOfItsMask) {
    StartWithAlarm(0x02);  // Monday only
    struct Case {
        int day;  // of April 2024; the 1st is a Monday
        bool rings;
    };
    const Case cases[] = {{1, true}, {2, false}, {7, false}, {8, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        // Plays add up over the cases, so each case compares with the count before it.
        size_t before = Alarms().size();
        SetClock(At(2024, 4, c.day, 6, 59, 58));
        RunTo(At(2024, 4, c.day, 7, 0, 2));
        EXPECT_EQ(Alarms().size(), before + (c.rings ? 1 : 0));
        // An unanswered ring would go on into the next case and keep its alarm from starting.
        if (c.rings) TouchBackground();
        // One frame outside the alarm's minute makes the alarm ready for the next case.
        SetClock(At(2024, 4, c.day, 7, 1, 0));
        Frame();
        EXPECT_EQ(dm->alarmStep, 0);
    }
}

TEST_F(ClockAlarmTest, TheVoiceIsTheDrawnOneAndTheNextIsDrawnAfterItRings) {
    Build();
    DateSave& s = Settings();
    s.AlarmEnable = true;
    s.AlarmHou = 7;
    s.AlarmDow = 127;
    // PlyAlarmVoice is the voice the next ring plays, CurAlarmVoice the user's choice. The ring
    // plays Voice2, then takes the choice over for the next time. Voice4 is written as 3 because
    // the saved numbers start at 0.
    s.CurAlarmVoice = AlarmVoice::Voice4;
    s.PlyAlarmVoice = AlarmVoice::Voice2;
    StartAt(At(2024, 3, 15, 6, 59, 50));
    RunTo(At(2024, 3, 15, 7, 0, 1));
    ASSERT_EQ(Alarms().size(), 1u);
    EXPECT_EQ(Alarms()[0].clips, std::vector<std::string>{Clip("alarm_02")});
    EXPECT_EQ(s.PlyAlarmVoice, AlarmVoice::Voice4);
    ASSERT_EQ(Events("save").size(), 1u);
    EXPECT_NE(Events("save")[0].text.find("\"PlyAlarmVoice\":3"), std::string::npos);
}

TEST_F(ClockAlarmTest, ABusyAlarmChannelKeepsItSilentButItCountsAsRung) {
    StartWithAlarm(127);
    RunTo(At(2024, 3, 15, 6, 59, 58));
    // The greeting starts at 6:59:58 and holds the channel until about 7:00:18. At 7:00:00 the
    // alarm finds it busy, yet goes to step 1 and draws and saves the next voice just as after a
    // real ring.
    ASSERT_TRUE(dm->PlayBirthdayVoice());  // 20 s on the alarm channel
    VoiceManager::PlayAudiosAndTouchGuard(Clip("touch_01"), 1, false);
    RunTo(At(2024, 3, 15, 7, 0, 0));
    EXPECT_EQ(Alarms().size(), 1u);  // the greeting only
    EXPECT_EQ(dm->alarmStep, 1);
    EXPECT_EQ(Events("save").size(), 1u);

    // The greeting ends inside the minute: the alarm does not start late.
    RunTo(At(2024, 3, 15, 7, 0, 59));
    EXPECT_EQ(Alarms().size(), 1u);
    EXPECT_FALSE(AlarmVoiceManager::IsPlaying());

    // A ring that was never heard does not keep the next day's alarm quiet.
    SetClock(At(2024, 3, 16, 6, 59, 58));
    RunTo(At(2024, 3, 16, 7, 0, 1));
    ASSERT_EQ(Alarms().size(), 2u);
    EXPECT_EQ(Alarms()[1].clips, std::vector<std::string>{Clip("alarm_01")});
}

TEST_F(ClockAlarmTest, AVoiceOnTheVoiceChannelDoesNotHinderIt) {
    StartWithAlarm(127);
    RunTo(At(2024, 3, 15, 6, 59, 59));
    // The touch voice lasts from 6:59:59 to about 7:00:02, so both channels sound at 7:00:00. A
    // time signal would be skipped here; the alarm looks only at its own channel.
    VoiceManager::PlayAudiosAndTouchGuard(Clip("touch_01"), 1, false);
    RunTo(At(2024, 3, 15, 7, 0, 0));
    EXPECT_TRUE(VoiceManager::IsPlaying());
    ASSERT_EQ(Alarms().size(), 1u);
    EXPECT_EQ(Alarms()[0].clips, std::vector<std::string>{Clip("alarm_01")});
}

// A sample asked for while the alarm rings (the volume slider let go, a voice
// mark chosen) leaves the ring alone; once it is over samples play again.
TEST_F(ClockAlarmTest, APreviewDuringTheRingLeavesItRingingAndTheNextDayStillRings) {
    StartWithAlarm(127);
    RunTo(At(2024, 3, 15, 7, 0, 5));
    // The ring keeps the channel: no stop is traced and no sample is played. After StopRing the
    // same call plays the sample at once, and without a loop.
    dm->PlayAlarmVoicePreview(AlarmVoice::Voice3);
    ASSERT_EQ(Alarms().size(), 1u);
    EXPECT_TRUE(Events("stop", "AlarmVoiceManager").empty());
    EXPECT_TRUE(AlarmVoiceManager::IsPlaying());
    EXPECT_EQ(dm->alarmStep, 1);
    dm->StopRing();
    dm->PlayAlarmVoicePreview(AlarmVoice::Voice3);
    ASSERT_EQ(Alarms().size(), 2u);
    EXPECT_EQ(Alarms()[1].clips, std::vector<std::string>{Clip("alarm_03")});
    EXPECT_FALSE(Alarms()[1].loop);
    RunTo(At(2024, 3, 15, 7, 0, 59));
    EXPECT_EQ(Alarms().size(), 2u);
    SetClock(At(2024, 3, 16, 6, 59, 58));
    RunTo(At(2024, 3, 16, 7, 0, 1));
    EXPECT_EQ(Alarms().size(), 3u);
}

TEST_F(ClockAlarmTest, ResetAlarmLetsADismissedAlarmRingAgainButNeverInterruptsARing) {
    StartWithAlarm(127);
    RunTo(At(2024, 3, 15, 7, 0, 1));
    // During a ring the call has no effect, and the step stays 1.
    dm->ResetAlarm();
    EXPECT_EQ(dm->alarmStep, 1);
    TouchBackground();
    EXPECT_EQ(dm->alarmStep, 2);
    // After an answer it clears the memory of the day's ring too: the next frame rings a second
    // time within the same minute, which a dismissed alarm otherwise never does.
    dm->ResetAlarm();
    Frame();
    EXPECT_EQ(Alarms().size(), 2u);
}

// One absence: the mode that is open when 7:00 comes, the time of the return to the game screen,
// and whether the alarm rings in the frame after it.
struct AwayCase {
    Mode away;
    DateTime back;
    bool rings;
};

class ClockAlarmAwayTest : public ClockAlarmTest, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(ClockAlarmAwayTest, DoesNotRingInCameraOrFortuneModeButDoesBackWithinTheMinute) {
    const AwayCase& c = GetParam();
    StartWithAlarm(127);
    app->SetMode(c.away);
    RunTo(At(2024, 3, 15, 7, 0, 10));
    EXPECT_TRUE(Alarms().empty());
    // RunTo still runs in the away mode, so the first frame in which the alarm may ring is the one
    // after SetMode.
    RunTo(c.back);
    app->SetMode(Mode::Game);
    Frame();
    EXPECT_EQ(Alarms().size(), c.rings ? 1u : 0u);
}

// The returns lie on both sides of the end of the minute: 7:00:58 still rings, 7:01:00 no longer
// does.
INSTANTIATE_TEST_SUITE_P(ClockModes, ClockAlarmAwayTest,
                         ::testing::Values(AwayCase{Mode::Camera, At(2024, 3, 15, 7, 0, 40), true},
                                           AwayCase{Mode::Omikuji, At(2024, 3, 15, 7, 0, 58), true},
                                           AwayCase{Mode::Camera, At(2024, 3, 15, 7, 1, 0), false},
                                           AwayCase{Mode::Omikuji, At(2024, 3, 15, 7, 1, 30), false}));

// What the notification service says was answered (in an earlier run, in
// the agent's notification) and which snooze waits, and what the window rings.
DateTime Plus(const DateTime& t, int seconds) {
    // Goes through the serial seconds so that the sum carries over into minutes and hours;
    // milliseconds are dropped.
    return DateTime::FromSerialMillis((t.ToSerialSeconds() + seconds) * 1000);
}

// One state of the notification service at start and what the window makes of it. `answered` is
// the minute of the last answered ring, `snooze` the time of a waiting one; both are empty where
// there is none.
struct AnsweredCase {
    const char* name;
    std::optional<DateTime> answered, snooze;
    DateTime start;
    std::optional<DateTime> rings;     // when the window rings, if it does
    std::optional<DateTime> recorded;  // the answer kept after a touch stops it
};

class ClockAnsweredTest : public ClockAlarmTest, public ::testing::WithParamInterface<AnsweredCase> {};

TEST_P(ClockAnsweredTest, AnAnsweredRingNeverComesBackAndASnoozeRingsHere) {
    const AnsweredCase& c = GetParam();
    // Set before the scene is built, so that the boot already finds the answer and the snooze.
    t.notifications.answered = c.answered;
    t.notifications.snooze = c.snooze;
    StartWithAlarm(127, c.start);
    RunTo(Plus(c.start, 60));
    auto alarms = Alarms();
    if (!c.rings) {
        // The message after << is only evaluated when the check fails, that is when there is an
        // element 0 to show.
        EXPECT_TRUE(alarms.empty()) << Show(alarms[0].at);
        return;
    }
    ASSERT_EQ(alarms.size(), 1u);
    EXPECT_EQ(Show(alarms[0].at), Show(*c.rings));
    EXPECT_TRUE(alarms[0].loop);
    EXPECT_FALSE(t.notifications.snooze) << "the snooze rang here: the agent must not ring it too";
    TouchBackground();
    ASSERT_TRUE(t.notifications.answered);
    // What is kept is the minute of the alarm or snooze, not the moment of the ring or of the
    // touch: a snooze due at 7:11:23 is recorded as 7:11:00, even when it rang late at 7:13.
    EXPECT_EQ(Show(*t.notifications.answered), Show(*c.recorded));
}

// Answers are compared by the minute: an answer for 7:11:00 silences the snooze of 7:11:23, while
// yesterday's 7:00 does not silence today's. A snooze found overdue rings as soon as the title is
// over: started at 7:13:00, that is 277 frames of 1000/60 ms later, at 4.617 s.
INSTANTIATE_TEST_SUITE_P(
    Answers, ClockAnsweredTest,
    ::testing::Values(AnsweredCase{"NothingAnswered", std::nullopt, std::nullopt, At(2024, 3, 15, 6, 59, 50),
                                   At(2024, 3, 15, 7, 0, 0), At(2024, 3, 15, 7, 0, 0)},
                      AnsweredCase{"AnsweredYesterday", At(2024, 3, 14, 7, 0, 0), std::nullopt,
                                   At(2024, 3, 15, 6, 59, 50), At(2024, 3, 15, 7, 0, 0), At(2024, 3, 15, 7, 0, 0)},
                      AnsweredCase{"AnsweredInTheNotification", At(2024, 3, 15, 7, 0, 0), std::nullopt,
                                   At(2024, 3, 15, 6, 59, 50), std::nullopt, std::nullopt},
                      AnsweredCase{"StoppedBeforeARestartInItsMinute", At(2024, 3, 15, 7, 0, 0), std::nullopt,
                                   At(2024, 3, 15, 7, 0, 23), std::nullopt, std::nullopt},
                      AnsweredCase{"ASnoozeFromTheNotification", At(2024, 3, 15, 7, 0, 0), At(2024, 3, 15, 7, 11, 23),
                                   At(2024, 3, 15, 7, 11, 0), At(2024, 3, 15, 7, 11, 23), At(2024, 3, 15, 7, 11, 0)},
                      AnsweredCase{"ASnoozeAnsweredAlready", At(2024, 3, 15, 7, 11, 0), At(2024, 3, 15, 7, 11, 23),
                                   At(2024, 3, 15, 7, 11, 0), std::nullopt, std::nullopt},
                      AnsweredCase{"ASnoozeOpenedLate", At(2024, 3, 15, 7, 0, 0), At(2024, 3, 15, 7, 11, 23),
                                   At(2024, 3, 15, 7, 13, 0), DateTime{2024, 3, 15, 7, 13, 4, 617},
                                   At(2024, 3, 15, 7, 11, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClockAlarmTest, NotDuringAModeChangeFade) {
    StartWithAlarm(127, At(2024, 3, 15, 6, 59, 50));
    RunTo(At(2024, 3, 15, 6, 59, 59));
    // This fade covers 7:00:00. An alarm is due for its whole minute, so it rings late, in the
    // second after, instead of being lost like a time signal whose moment has passed.
    app->ChangeModeAndFade(Mode::Game, 1, 0);
    RunTo(At(2024, 3, 15, 7, 0, 0));
    EXPECT_TRUE(app->isTitleFadeing);
    EXPECT_TRUE(Alarms().empty());
    Run(1.2);
    EXPECT_FALSE(app->isTitleFadeing);
    ASSERT_FALSE(Alarms().empty());
    EXPECT_EQ(Alarms()[0].at.second, 1);
    EXPECT_EQ(Alarms().size(), 1u);
}

TEST_F(ClockAlarmTest, PhotoModeRingsWithThePhotoCharacter) {
    StartWithAlarm(127);
    app->SetMode(Mode::Photo);
    // Set after StartWithAlarm, because the fixture gives the characters number 0 once the title
    // is over. The game character keeps 0, whose clips are registered, so falling back to the tone
    // shows that the photo character was asked.
    AppManager::PhotoChar()->SetCharNo(1);
    RunTo(At(2024, 3, 15, 7, 0, 0));
    ASSERT_EQ(Alarms().size(), 1u);
    // Character 1 has no clips here: her voices are tried, then the built-in tone rings.
    EXPECT_EQ(Alarms()[0].clips, std::vector<std::string>{Resources::kBuiltInAlarmTone});
    EXPECT_TRUE(Logged("Voice/Char_slm/slm_alarm_01"));
}

// An alarm with a voice that cannot be played is never silent: the failure
// is logged with the file, another voice of the same character rings, and
// when none of hers can, the built-in tone.
TEST_F(ClockAlarmTest, AVoiceThatCannotPlayGivesWayToAnotherAndAtLastToTheTone) {
    // Of the five voices of character 1, number 02 is damaged, 04 is empty, 05 can be played, and
    // 01 and 03 are not there at all.
    TempFolder assets;
    rt.resources().SetAssetRoot(assets.path);
    const std::string folder = assets.path + "/Voice/Char_slm/";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "slm_alarm_02.wav") << "RIFF\x10\0\0\0WAVEdamaged";
    WriteWavFile(folder + "slm_alarm_04.wav", 8000, {});  // a valid file without a sample
    WriteWavFile(folder + "slm_alarm_05.wav", 8000, SquareWave(800));
    StartWithAlarm(127);
    AppManager::GameChar()->SetCharNo(1);
    struct Case {
        AlarmVoice voice;
        std::string rings;
        std::vector<std::string> logged;
    };
    // Voice5 plays directly. Voice2 fails and the others are tried in order: 01 and 03 are
    // missing, 04 holds no sound, and 05 rings. Each failure leaves its own line in the log.
    const Case cases[] = {
        {AlarmVoice::Voice5, "Voice/Char_slm/slm_alarm_05", {}},
        {AlarmVoice::Voice2,
         "Voice/Char_slm/slm_alarm_05",
         {folder + "slm_alarm_02.wav", folder + "slm_alarm_01", folder + "slm_alarm_03",
          "slm_alarm_04: the clip holds no sound"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rings);
        heard.clear();
        t.log.lines.clear();
        ASSERT_TRUE(dm->PlayAlarmVoice(c.voice));
        ASSERT_EQ(Alarms().size(), 1u);
        EXPECT_EQ(Alarms()[0].clips, std::vector<std::string>{c.rings});
        for (const std::string& part : c.logged) EXPECT_TRUE(Logged(part)) << part;
        EXPECT_TRUE(AlarmVoiceManager::IsPlaying());
        // Frees the channel; a busy one would make the next PlayAlarmVoice return false.
        AlarmVoiceManager::Stop(false);
    }
    AppManager::GameChar()->SetCharNo(2);  // none of her voices is here
    t.log.lines.clear();
    heard.clear();
    // Unlike the direct calls above, this is a real ring by the scheduler at 7:00.
    RunTo(At(2024, 3, 15, 7, 0, 1));
    ASSERT_EQ(Alarms().size(), 1u);
    EXPECT_EQ(Alarms()[0].clips, std::vector<std::string>{Resources::kBuiltInAlarmTone});
    EXPECT_TRUE(Alarms()[0].loop);
    EXPECT_TRUE(Logged("built-in tone"));
    // The tone is one second long, so after ten seconds it can only be playing because it loops.
    Run(10);
    EXPECT_TRUE(AlarmVoiceManager::IsPlaying()) << "the tone loops like a voice";
}

TEST(AlarmVoiceCandidates, TheChosenVoiceFirstThenTheOthersInOrder) {
    // The chosen number moves to the front and is not repeated, so five candidates come out
    // whichever is chosen. The birthday greeting, alarm_06, is not among them.
    EXPECT_EQ(AlarmVoiceCandidates("Char_vne/vne", 3),
              (std::vector<std::string>{"Voice/Char_vne/vne_alarm_03", "Voice/Char_vne/vne_alarm_01",
                                        "Voice/Char_vne/vne_alarm_02", "Voice/Char_vne/vne_alarm_04",
                                        "Voice/Char_vne/vne_alarm_05"}));
    EXPECT_EQ(AlarmVoiceCandidates("Char_tlk/tlk", 1).size(), 5u);
}

TEST(BuiltInAlarmTone, IsASecondOfAudibleSoundInRange) {
    AudioClipPtr tone = Resources().LoadAudioClip(Resources::kBuiltInAlarmTone);
    ASSERT_TRUE(tone);
    EXPECT_DOUBLE_EQ(tone->length, 1.0);
    // As many frames as the sample rate make exactly one second.
    EXPECT_EQ(tone->FrameCount(), tone->sampleRate);
    int peak = 0;
    // Widened to int before abs, so that -32768 gives 32768 and fails the upper limit instead of
    // overflowing.
    for (int16_t v : tone->samples) peak = std::max(peak, std::abs(int(v)));
    EXPECT_GT(peak, 8000);
    EXPECT_LE(peak, 32767);
}

// Unanswered, the alarm rings for 15 minutes from its minute and then stops
// as if dismissed: the time signals due after it are heard, and the next
// due alarm rings as usual.
TEST_F(ClockAlarmTest, NobodyAnsweringTheRingStopsAfterFifteenMinutes) {
    Build();
    DateSave& s = Settings();
    s.CurAutoPlayMode = DateSave::AutoPlayMode::Min_15;
    s.AlarmEnable = true;
    s.AlarmHou = 7;
    StartAt(At(2024, 3, 15, 6, 59, 50));
    RunTo(At(2024, 3, 15, 7, 14, 59));
    EXPECT_TRUE(AlarmVoiceManager::IsPlaying());
    EXPECT_EQ(dm->alarmStep, 1);
    RunTo(At(2024, 3, 15, 7, 15, 0));
    EXPECT_FALSE(AlarmVoiceManager::IsPlaying());
    // Either 0 or 2 will do; what matters is that the alarm no longer counts as ringing.
    EXPECT_NE(dm->alarmStep, 1);
    auto stops = Events("stop", "AlarmVoiceManager");
    ASSERT_EQ(stops.size(), 1u);
    // Twenty characters reach up to the dot before the milliseconds. Those must be below 17, as
    // one frame lasts about 16.7 ms.
    EXPECT_EQ(Show(stops[0].at).substr(0, 20), "2024-03-15 07:15:00.") << "in the first frame of 7:15";
    EXPECT_LT(stops[0].at.millisecond, 17);
    EXPECT_TRUE(Logged("15 minutes"));
    // The signal of the alarm minute was skipped while the alarm played; the one at its end is heard.
    std::vector<std::string> signals;
    for (const Heard& h : Plays("VoiceManager")) signals.push_back(Show(h.at).substr(11, 8));
    // The stop frees the alarm channel in time for the signal due in the same second, 7:15:00.
    EXPECT_EQ(signals, std::vector<std::string>{"07:15:00"});
    RunTo(At(2024, 3, 15, 7, 30, 0));
    EXPECT_EQ(Plays("VoiceManager").size(), 2u);

    SetClock(At(2024, 3, 16, 6, 59, 58));
    RunTo(At(2024, 3, 16, 7, 0, 1));
    ASSERT_EQ(Alarms().size(), 2u);
    EXPECT_EQ(Show(Alarms()[1].at), "2024-03-16 07:00:00.000");
}

// --- the birthday -------------------------------------------------------------------------

class ClockBirthdayTest : public ClockFixture {};

TEST_F(ClockBirthdayTest, GreetsOnceAfterTheTitleAndAgainOnlyAfterAReset) {
    Build();
    DateSave& s = Settings();
    s.BirthdayEnable = true;
    s.BirthMon = 3;
    s.BirthDay = 15;
    StartAt(At(2024, 3, 15, 8, 0, 0));
    // StartAt returns after the frame in which the title ends; the greeting comes in the frame
    // that follows.
    EXPECT_TRUE(Plays("AlarmVoiceManager").empty());  // not during the title
    Frame();
    auto greet = Plays("AlarmVoiceManager");
    ASSERT_EQ(greet.size(), 1u);
    EXPECT_EQ(greet[0].clips, std::vector<std::string>{Clip("alarm_06")});
    EXPECT_FALSE(greet[0].loop);
    EXPECT_EQ(dm->birthStep, 1);
    // Still exactly 1 after the frame, so the greeting's own frame sets the wait for a requested
    // signal.
    EXPECT_FLOAT_EQ(dm->reqPlayCheckIntarval, 1.0f);

    // Five seconds longer than the greeting: the channel is free again on the same day, and only
    // birthStep keeps a second greeting away.
    Run(kBirthdayClipSeconds + 5);
    EXPECT_EQ(Plays("AlarmVoiceManager").size(), 1u);
    EXPECT_TRUE(Plays("VoiceManager").empty());  // nothing asked for a time signal

    dm->ResetBirthday();
    Frame();
    EXPECT_EQ(Plays("AlarmVoiceManager").size(), 2u);
}

TEST_F(ClockBirthdayTest, WaitsForTheAlarmChannelAndNotOnOtherDays) {
    Build();
    DateSave& s = Settings();
    s.BirthdayEnable = true;
    s.BirthMon = 3;
    s.BirthDay = 16;
    StartAt(At(2024, 3, 15, 23, 59, 40));
    RunTo(At(2024, 3, 15, 23, 59, 59));
    EXPECT_TRUE(Plays("AlarmVoiceManager").empty());
    // The preview runs from 23:59:59 to about 0:00:01, over the start of the birthday. The
    // greeting is not lost, as an alarm on a busy channel would be, but starts once the channel is
    // free.
    dm->PlayAlarmVoicePreview(AlarmVoice::Voice1);  // 2 s on the alarm channel
    RunTo(At(2024, 3, 16, 0, 0, 0));
    EXPECT_EQ(Plays("AlarmVoiceManager").size(), 1u);  // the preview only
    RunTo(At(2024, 3, 16, 0, 0, 3));
    ASSERT_EQ(Plays("AlarmVoiceManager").size(), 2u);
    EXPECT_EQ(Plays("AlarmVoiceManager")[1].clips, std::vector<std::string>{Clip("alarm_06")});
}

// --- notification response ------------------------------------------------------------------

class ClockNotificationResponseTest : public ClockFixture {};

TEST_F(ClockNotificationResponseTest, OpenedFromTheNotificationTheTimeIsSpokenAfterTheTitle) {
    // Set before Build, so that the boot sees the start as one from a notification.
    t.notifications.launchedFrom = ScheduledNotification{};
    Build();
    DateSave& s = Settings();
    s.AlarmEnable = true;
    s.AlarmHou = 7;
    s.AlarmDow = 127;
    s.CurAlarmVoice = AlarmVoice::Random;
    SetClock(At(2024, 3, 15, 7, 0, 20));
    // The response is handled in the very first frame, while the title runs: the alarm counts as
    // answered, and the spoken time is only noted as a request.
    Frame();
    EXPECT_EQ(dm->alarmStep, 2);
    EXPECT_TRUE(dm->bPlayVoiceReq);
    EXPECT_EQ(Events("save").size(), 1u);  // a new random voice was drawn and kept
    while (app->isTitleFadeing || app->CurMode() == Mode::Title) Frame();
    // Less than 3 s have passed since 7:00:20, against about 4.6 s for the normal title.
    EXPECT_LT(Now().second, 23);  // the short title of a notification start
    EXPECT_TRUE(Plays("VoiceManager").empty());
    Frame();
    auto plays = Plays("VoiceManager");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clips, TimeSignal(7, 0));
    EXPECT_FALSE(dm->bPlayVoiceReq);
    // Equal to the full hold-off, so it was set in this frame: a requested signal holds off the
    // interval signals just as one of their own does.
    EXPECT_FLOAT_EQ(dm->autoPlayCheckIntarval, DateManager::kAutoPlayHoldOff);
    // The alarm counts as answered: it does not ring in the rest of its minute.
    RunTo(At(2024, 3, 15, 7, 0, 59));
    EXPECT_TRUE(Plays("AlarmVoiceManager").empty());
}

TEST_F(ClockNotificationResponseTest, AResponseStopsTheRingingAlarm) {
    Build();
    DateSave& s = Settings();
    s.AlarmEnable = true;
    s.AlarmHou = 7;
    s.AlarmDow = 127;
    StartAt(At(2024, 3, 15, 6, 59, 50));
    RunTo(At(2024, 3, 15, 7, 0, 3));
    ASSERT_TRUE(AlarmVoiceManager::IsPlaying());
    // Called between frames: the ring stops at once, while the time is spoken in the next frame,
    // when the alarm channel is free.
    dm->NotificationCallback(LocalNotificationManager::ResponseStatus::Background);
    EXPECT_FALSE(AlarmVoiceManager::IsPlaying());
    ASSERT_EQ(Events("stop", "AlarmVoiceManager").size(), 1u);
    EXPECT_EQ(dm->alarmStep, 2);
    Frame();
    auto plays = Plays("VoiceManager");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clips, TimeSignal(7, 0));
}

TEST_F(ClockNotificationResponseTest, TheRequestedSignalWaitsForTheMenuAndTheVoices) {
    Build();
    StartAt(At(2024, 3, 15, 9, 0, 0));
    MenuSwitch::Set(true);
    VoiceManager::PlayAudiosAndTouchGuard(Clip("touch_01"), 1, false);
    dm->NotificationCallback(LocalNotificationManager::ResponseStatus::Background);
    // One second longer than the touch voice, so from then on only the open menu holds the request
    // back. Unlike an interval signal, which is skipped, a request waits until it can be heard.
    Run(kTouchClipSeconds + 1);
    EXPECT_EQ(Plays("VoiceManager").size(), 1u);  // the touch voice only
    MenuSwitch::Set(false);
    Frame();
    ASSERT_EQ(Plays("VoiceManager").size(), 2u);
}

TEST_F(ClockNotificationResponseTest, NoneChangesNothing) {
    Build();
    StartAt(At(2024, 3, 15, 9, 0, 0));
    // A real response would set this to 2, so 0 afterwards shows that None was ignored.
    dm->alarmStep = 0;
    dm->NotificationCallback(LocalNotificationManager::ResponseStatus::None);
    EXPECT_EQ(dm->alarmStep, 0);
    EXPECT_FALSE(dm->bPlayVoiceReq);
}

// --- the voice operations -------------------------------------------------------------------

class VoiceOperationTest : public ClockFixture {
protected:
    void SetUp() override {
        // The base registers the clips and has to run before the scene is built. No alarm is set
        // up here, so the tests call the voice operations directly.
        ClockFixture::SetUp();
        Build();
        StartAt(At(2024, 3, 15, 14, 23, 0));
    }
};

TEST_F(VoiceOperationTest, AlarmVoiceByItsNumberRandomRingsTheFirst) {
    struct Case {
        AlarmVoice voice;
        const char* clip;
    };
    // Random has no clip of its own, and 17 is no voice at all; both ring the first one.
    const Case cases[] = {{AlarmVoice::Voice1, "alarm_01"},
                          {AlarmVoice::Voice5, "alarm_05"},
                          {AlarmVoice::Random, "alarm_01"},
                          {static_cast<AlarmVoice>(17), "alarm_01"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        heard.clear();
        EXPECT_TRUE(dm->PlayAlarmVoice(c.voice));
        Frame();
        ASSERT_EQ(Plays("AlarmVoiceManager").size(), 1u);
        EXPECT_EQ(Plays("AlarmVoiceManager")[0].clips, std::vector<std::string>{Clip(c.clip)});
        EXPECT_TRUE(Plays("AlarmVoiceManager")[0].loop);
        // The return value tells whether a sound was started. The greeting shares the channel, so
        // it is refused as well.
        EXPECT_FALSE(dm->PlayAlarmVoice(c.voice));  // busy
        EXPECT_FALSE(dm->PlayBirthdayVoice());
        AlarmVoiceManager::Stop(false);
    }
}

TEST_F(VoiceOperationTest, PreviewOfRandomStopsTheAlarmAndPlaysNothing) {
    // Started directly and not by the scheduler, so it is no ring: here the preview may stop it,
    // while a ring that is due stays untouched.
    ASSERT_TRUE(dm->PlayAlarmVoice(AlarmVoice::Voice2));
    dm->PlayAlarmVoicePreview(AlarmVoice::Random);
    EXPECT_FALSE(AlarmVoiceManager::IsPlaying());
    EXPECT_EQ(Plays("AlarmVoiceManager").size(), 1u);
    EXPECT_EQ(Events("stop", "AlarmVoiceManager").size(), 1u);
}

TEST_F(VoiceOperationTest, TimeSignalIsRefusedWhileAVoicePlaysOrTheMenuIsOpen) {
    struct Case {
        const char* name;
        std::function<void()> busy;
    };
    const Case cases[] = {
        {"voice", [] { VoiceManager::PlayAudios(Clip("touch_01"), 1, false); }},
        {"alarm", [] { AlarmVoiceManager::PlayAudios(Clip("alarm_01"), 1, true); }},
        {"menu", [] { MenuSwitch::Set(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.busy();
        // Counted after the channel was made busy, because the first case itself adds a play on
        // the voice channel.
        size_t before = Plays("VoiceManager").size();
        dm->PlayTimeVoice(Now());
        EXPECT_EQ(Plays("VoiceManager").size(), before);
        // Undoes all three obstacles, so that each case is refused for its own reason alone.
        VoiceManager::Stop(false);
        AlarmVoiceManager::Stop(false);
        MenuSwitch::Set(false);
    }
    // Midnight is passed in while the clock is at 14:23, so the clips show that the argument is
    // spoken and not the current time.
    dm->PlayTimeVoice(At(2024, 3, 15, 0, 0, 0));
    Frame();
    ASSERT_FALSE(Plays("VoiceManager").empty());
    EXPECT_EQ(Plays("VoiceManager").back().clips, TimeSignal(0, 0));
    EXPECT_TRUE(app->TouchGuardObj->activeSelf());  // no touch reaches the app while it speaks
}

}  // namespace

// When the clock says the next alarm rings: the line beside the alarm mark,
// 午前/午後 in 12-hour mode, and the notice after an alarm is set.
#include "clock/next_alarm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "clock_fixture.h"
#include "settings/top_panel.h"
#include "support/language.h"

namespace {

// 2024-03-15 is a Friday.
TEST(NextAlarmRules, NextTimeLineAndHowLongUntil) {
    // In mask, bit 0 is Sunday and bit 6 Saturday: 0x3E sets bits 1 to 5, Monday to Friday, and
    // 127 sets all seven. Rows with an empty next expect no alarm at all, either because no day is
    // set (mask 0) or because the hour is out of range (24).
    const struct {
        DateTime now;
        int hour, minute, mask;
        const char* next;  // "" for none
        const char* line24;
        const char* line12;
        const char* ringsIn;
    } cases[] = {
        {At(2024, 3, 15, 0, 0, 0), 7, 5, 127, "2024-03-15 07:05:00", "金 7:05", "金 午前 7:05", "7時間5分後に鳴ります"},
        // Its minute has begun: the next one is its next day.
        {At(2024, 3, 15, 7, 5, 0), 7, 5, 127, "2024-03-16 07:05:00", "土 7:05", "土 午前 7:05", "1日後に鳴ります"},
        {At(2024, 3, 15, 7, 4, 59), 7, 5, 127, "2024-03-15 07:05:00", "金 7:05", "金 午前 7:05", "1分後に鳴ります"},
        // Weekdays only, from Friday evening: Monday.
        {At(2024, 3, 15, 18, 30, 0), 7, 5, 0x3E, "2024-03-18 07:05:00", "月 7:05", "月 午前 7:05",
         "2日12時間35分後に鳴ります"},
        {At(2024, 3, 15, 11, 0, 0), 12, 0, 127, "2024-03-15 12:00:00", "金 12:00", "金 午後 12:00",
         "1時間後に鳴ります"},
        {At(2024, 3, 15, 11, 0, 0), 0, 30, 127, "2024-03-16 00:30:00", "土 0:30", "土 午前 12:30",
         "13時間30分後に鳴ります"},
        {At(2024, 3, 15, 11, 0, 0), 7, 5, 0, "", "", "", ""},
        {At(2024, 3, 15, 11, 0, 0), 24, 5, 127, "", "", "", ""},
    };
    for (const auto& c : cases) {
        // Names the row by its time and alarm when a check in the loop fails.
        SCOPED_TRACE(NotificationTimeText(c.now) + " " + std::to_string(c.hour) + ":" + std::to_string(c.minute));
        const std::optional<DateTime> next = NextAlarmTime(c.now, c.hour, c.minute, c.mask);
        EXPECT_EQ(next ? NotificationTimeText(*next) : "", c.next);
        // Without a next alarm there is nothing to dereference, so the text columns of such a row
        // stay unread.
        if (!next) continue;
        EXPECT_EQ(NextAlarmLine(*next, false), c.line24);
        EXPECT_EQ(NextAlarmLine(*next, true), c.line12);
        // The text the notice reads, with "2日12時間35分" rounded to what it says: whole days drop the minutes.
        const std::string in = RingsInText(c.now, *next);
        // Friday 18:30 to Monday 7:05 is 2 days, 12 hours and 35 minutes; the row keeps the exact
        // span while the notice is expected without the minutes. The std::string makes this
        // compare characters and not pointers.
        EXPECT_EQ(in, std::string(c.ringsIn) == "2日12時間35分後に鳴ります" ? "2日12時間後に鳴ります" : c.ringsIn);
    }
}

class NextAlarmLineTest : public ClockFixture {
protected:
    // Pass JSON to start with added alarms; they must be on disk before Build for the clock to
    // start with them.
    void StartAt6(const char* alarmsJson = nullptr) {
        if (alarmsJson) {
            const std::string folder = t.storage.DataFolder() + "/SaveData";
            std::filesystem::create_directories(folder);
            // The temporary stream closes at the end of this statement, so the file is complete
            // before Build runs.
            std::ofstream(folder + "/alarms.json") << alarmsJson;
        }
        Build();
        StartAt(At(2024, 3, 15, 6, 0, 0));
    }
    GameObject& Line() { return *dm->nextAlarm; }
    // "-" stands for a hidden line, which keeps it apart from a visible line with empty text.
    std::string LineText() { return Line().activeSelf() ? dm->nextAlarmText->text : "-"; }
};

TEST_F(NextAlarmLineTest, TheLineShowsTheEarliestAlarmThatIsOnAndHidesWithNone) {
    // Alarm 2 has no Enable field and still counts as on; alarm 1 is earlier but switched off.
    StartAt6(R"({"Alarms":[{"Id":1,"Hou":6,"Min":30,"Dow":127,"Enable":false},
                           {"Id":2,"Hou":8,"Min":0,"Dow":127}]})");
    DateSave& s = Settings();
    // This alarm lives in the settings, apart from the added list, and the line picks the earliest
    // across both.
    s.AlarmEnable = false;
    Run(1.1);
    EXPECT_EQ(LineText(), "金 8:00");  // the added one alone
    // One added alarm is enough to keep the mark visible while the settings' own alarm is off.
    EXPECT_TRUE(dm->alarm->gameObject().activeSelf());
    s.AlarmEnable = true;
    s.AlarmHou = 7;
    s.AlarmMin = 5;
    s.AlarmDow = 127;
    Run(1.1);
    EXPECT_EQ(LineText(), "金 7:05");
    // Now three are on, 6:30, 7:05 and 8:00, and the earliest wins.
    dm->added.Find(1)->Enable = true;
    Run(1.1);
    EXPECT_EQ(LineText(), "金 6:30");
    s.Hour12Enable = true;
    Run(1.1);
    EXPECT_EQ(LineText(), "金 午前 6:30");
    EXPECT_EQ(dm->ampm->text, "午前");
    // None on: hidden, and the mark with it.
    s.AlarmEnable = false;
    dm->added.list.clear();
    dm->SettingsToDisp();
    Run(1.1);
    EXPECT_EQ(LineText(), "-");
    EXPECT_FALSE(dm->alarm->gameObject().activeSelf());
    // The clock says 午後 after noon, nothing in 24-hour mode.
    SetClock(At(2024, 3, 15, 13, 0, 0));
    Run(1.1);
    EXPECT_EQ(dm->ampm->text, "午後");
    s.Hour12Enable = false;
    Run(1.1);
    EXPECT_EQ(dm->ampm->text, "");
}

TEST_F(NextAlarmLineTest, ATapOnTheLineOpensTheAlarmSettings) {
    StartAt6();
    DateSave& s = Settings();
    // The alarm's time is left as it is: with every day set, some next ring exists and the line
    // shows.
    s.AlarmEnable = true;
    s.AlarmDow = 127;
    Run(1.1);
    // Stops here if the line is hidden, since the tap needs it on screen.
    ASSERT_TRUE(Line().activeSelf());
    Tap(Line().WorldCenter());
    Run(0.5);
    ASSERT_TRUE(SettingMenuManager::IsOpen());
    EXPECT_TRUE(rt.root().Find("SettingMenu/TopPanel/Frame/ClockPage")->activeSelf());
}

TEST_F(NextAlarmLineTest, SwitchingAnAlarmOnSaysWhenItRings) {
    StartAt6();
    DateSave& s = Settings();
    s.AlarmHou = 7;
    s.AlarmMin = 5;
    s.AlarmDow = 127;
    SettingMenuManager::Instance->Open();
    Run(0.5);
    // Goes through the panel's switch and not through AlarmEnable, because the notice belongs to
    // the user's act of switching on.
    SettingMenuManager::Instance->TopPanel->SelectSwitch(0, true);
    Run(0.1);
    std::vector<std::string> toasts;
    for (const auto& e : t.trace.events)
        if (e.ev == "toast") toasts.push_back(e.fields.value("text", ""));
    // From 6:00 to 7:05 is 1 hour 5 minutes. The fraction of a second already run doesn't shorten
    // it, as a started minute counts in full. Comparing the whole list also proves that exactly
    // one toast appeared.
    EXPECT_EQ(toasts, std::vector<std::string>{"1時間5分後に鳴ります"});
    EXPECT_TRUE(rt.root().Find("Toast")->activeSelf());
    Run(3.5);
    EXPECT_FALSE(rt.root().Find("Toast")->activeSelf());  // gone by itself
}

}  // namespace

namespace {

// English writes the half of the day after the time ("6:30 AM"): on the
// clock face, the next-alarm line and every alarm time; Japanese before it.
struct DayHalfCase {
    Language language;
    const char* line;
    // Expected text for 13:05, independent of the 6:30 alarm in line.
    const char* alarmTime;
    const char* ampm;
    // True puts the mark right of the seconds, false left of the hour.
    bool afterTheSeconds;
};

class DayHalfTest : public NextAlarmLineTest, public ::testing::WithParamInterface<DayHalfCase> {};

TEST_P(DayHalfTest, TheHalfOfTheDayStandsWhereTheLanguageWritesIt) {
    const DayHalfCase& c = GetParam();
    // Set before StartAt6, so the clock is built and filled in this language.
    ScopedLanguage language(c.language);
    StartAt6();
    DateSave& s = Settings();
    s.Hour12Enable = true;
    s.AlarmEnable = true;
    s.AlarmHou = 6;
    s.AlarmMin = 30;
    s.AlarmDow = 127;
    dm->SettingsToDisp();
    Run(1.1);
    EXPECT_EQ(LineText(), c.line);
    // The clock and its alarm are both in the morning here, so this call covers the afternoon
    // half.
    EXPECT_EQ(DateManager::AlarmTimeText(13, 5, true), c.alarmTime);
    EXPECT_EQ(dm->ampm->text, c.ampm);
    // Compares centres along x, so the check holds whatever the exact spacing.
    const float ampmX = dm->ampm->gameObject().WorldCenter().x;
    if (c.afterTheSeconds) {
        EXPECT_GT(ampmX, dm->sec->gameObject().WorldCenter().x);
    } else {
        EXPECT_LT(ampmX, dm->hour->gameObject().WorldCenter().x);
    }
}

// The last argument names each case by its language code; GoogleTest needs these names unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(InEachLanguage, DayHalfTest,
                         ::testing::Values(DayHalfCase{Language::Japanese, "金 午前 6:30", "午後 1:05", "午前", false},
                                           DayHalfCase{Language::English, "Fri 6:30 AM", "1:05 PM", "AM", true}),
                         [](const auto& info) { return std::string(CodeOf(info.param.language)); });

}  // namespace

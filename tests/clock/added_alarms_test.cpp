// The alarms added beside the main one: their file, the once-only rule, and
// their ring in the window (with its snooze), as the agent is told of them.
#include "clock/added_alarms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "clock_fixture.h"
#include "sound/alarm_voice_manager.h"

namespace {

TEST(AddedAlarmsFile, EntriesThatAreNoAlarmsAreDroppedAndTheRestKept) {
    const struct {
        const char* json;
        const char* want;  // "id hour:minute days label on", one per alarm
    } cases[] = {
        {R"({})", ""},
        {R"({"Alarms":[{"Id":3,"Hou":7,"Min":30,"Dow":62,"Label":"ジム","Enable":false}]})", "3 7:30 62 ジム off;"},
        // No time, a time out of range, not an object: dropped.
        {R"({"Alarms":[{"Id":1,"Min":30},{"Id":2,"Hou":24,"Min":0},5,{"Id":4,"Hou":6,"Min":0,"Dow":1}]})",
         "4 6:00 1  on;"},
        // Repeated and missing ids get free ones; days beyond the week read as none.
        {R"({"Alarms":[{"Id":1,"Hou":6,"Min":0,"Dow":1},{"Id":1,"Hou":7,"Min":0,"Dow":2},{"Hou":8,"Min":0,"Dow":4,"Label":7}]})",
         "1 6:00 1  on;2 7:00 2  on;3 8:00 4  on;"},
        // A once-only alarm without its moment cannot ring: it reads as off.
        {R"({"Alarms":[{"Id":1,"Hou":6,"Min":0,"Dow":0}, {"Id":2,"Hou":6,"Min":0,"Dow":0,"OnceAt":"2024-03-18 06:00:00"}]})",
         "1 6:00 0  off;2 6:00 0  on;"},
        {R"({"Alarms":"many"})", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        std::string got;
        for (const AddedAlarm& a : AddedAlarms::FromJson(nlohmann::json::parse(c.json)).list) {
            char line[160];
            std::snprintf(line, sizeof line, "%d %d:%02d %d %s %s;", a.Id, a.Hou, a.Min, a.Dow, a.Label.c_str(),
                          a.Enable ? "on" : "off");
            got += line;
        }
        EXPECT_EQ(got, c.want);
    }
    // Eleven in the file: ten are kept.
    nlohmann::json many = nlohmann::json::array();
    for (int i = 1; i <= 11; ++i) many.push_back({{"Id", i}, {"Hou", 6}, {"Min", i}, {"Dow", 127}});
    AddedAlarms ten = AddedAlarms::FromJson({{"Alarms", many}});
    EXPECT_EQ(ten.list.size(), AddedAlarms::kMax);
    EXPECT_EQ(ten.Add(5, 0, DateTime{2024, 3, 18, 6, 0, 0, 0}), nullptr);
    EXPECT_EQ(AddedAlarms::FromJson(ten.ToJson()), ten);
}

TEST(AddedAlarmsFile, LabelsAreCleanedAndCut) {
    const struct {
        std::string in, want;
    } cases[] = {
        {"ジム", "ジム"},
        {"a\nb\tc\x7f", "abc"},
        {"ok\xff\xfe", "ok"},                                 // not UTF-8
        {std::string(70, 'x'), std::string(60, 'x')},         // cut at 60 bytes
        {std::string(59, 'x') + "あ", std::string(59, 'x')},  // never through a letter
    };
    for (const auto& c : cases) EXPECT_EQ(AddedAlarms::CleanLabel(c.in), c.want) << c.in;
}

// Monday 2024-03-18 at 8:00.
TEST(AddedAlarmsRules, NextRingAndTheOnceOnlyRule) {
    const DateTime now{2024, 3, 18, 8, 0, 0, 0};
    AddedAlarms alarms;
    const int weekdaysId = alarms.Add(7, 30, now)->Id;
    AddedAlarm* weekdays = alarms.Find(weekdaysId);
    weekdays->Dow = 0x3E;
    AddedAlarms::Arm(*weekdays, now);
    EXPECT_FALSE(weekdays->OnceAt);
    EXPECT_EQ(NotificationTimeText(*weekdays->NextRing(now)), "2024-03-19 07:30:00");
    AddedAlarm* once = alarms.Add(7, 30, now);  // no weekday: tomorrow's 7:30, then off
    ASSERT_NE(once->Id, weekdaysId);
    ASSERT_TRUE(once->OnceAt);
    EXPECT_EQ(NotificationTimeText(*once->OnceAt), "2024-03-19 07:30:00");
    EXPECT_TRUE(once->RingsAt(DateTime{2024, 3, 19, 7, 30, 40, 0}));
    EXPECT_FALSE(once->RingsAt(DateTime{2024, 3, 20, 7, 30, 0, 0}));
    const int onceId = once->Id;
    EXPECT_FALSE(alarms.SwitchOffPassed(DateTime{2024, 3, 19, 7, 30, 59, 0}));
    EXPECT_TRUE(alarms.SwitchOffPassed(DateTime{2024, 3, 19, 7, 31, 0, 0}));
    EXPECT_FALSE(alarms.Find(onceId)->Enable);
    EXPECT_TRUE(alarms.Find(weekdaysId)->Enable);
    // Switched on again: the next 7:30 from then.
    alarms.Find(onceId)->Enable = true;
    AddedAlarms::Arm(*alarms.Find(onceId), DateTime{2024, 3, 19, 9, 0, 0, 0});
    EXPECT_EQ(NotificationTimeText(*alarms.Find(onceId)->OnceAt), "2024-03-20 07:30:00");
    EXPECT_TRUE(alarms.Remove(onceId));
    EXPECT_FALSE(alarms.Remove(onceId));
}

TEST(AddedAlarmsFile, ADamagedFileIsMovedAsideAndSaid) {
    TestRuntime t;
    const std::string folder = t.storage.DataFolder() + "/SaveData";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/alarms.json") << "{\"Alarms\": [";
    EXPECT_TRUE(AddedAlarms::Load(t.rt).list.empty());
    EXPECT_FALSE(std::filesystem::exists(folder + "/alarms.json"));
    bool kept = false;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        kept |= e.path().filename().string().starts_with("alarms.json.broken-");
    EXPECT_TRUE(kept);
    EXPECT_TRUE(std::any_of(t.log.lines.begin(), t.log.lines.end(),
                            [](const std::string& l) { return l.find("alarms.json cannot be read") != l.npos; }));
}

class AddedAlarmRingTest : public ClockFixture {
protected:
    // Friday 2024-03-15; the main alarm at 7:00 every day, switched on.
    void StartWith(const char* alarmsJson, DateTime start) {
        const std::string folder = t.storage.DataFolder() + "/SaveData";
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/alarms.json") << alarmsJson;
        Build();
        DateSave& s = Settings();
        s.AlarmEnable = true;
        s.AlarmHou = 7;
        s.AlarmMin = 0;
        s.AlarmDow = 127;
        StartAt(start);
    }
    std::vector<std::string> Rings() {
        std::vector<std::string> out;
        for (const auto& e : t.trace.events)
            if (e.ev == "alarm" && e.fields.value("state", "") == "ring")
                out.push_back(std::to_string(e.fields.value("id", -1)) + " " + e.fields.value("minute", ""));
        return out;
    }
    AddedAlarms Saved() {
        std::ifstream in(t.storage.DataFolder() + "/SaveData/alarms.json");
        return AddedAlarms::FromJson(nlohmann::json::parse(in, nullptr, false));
    }
};

TEST_F(AddedAlarmRingTest, AnAddedAlarmRingsInTheWindowByItsNameAndItsSnoozeRingsItAgain) {
    StartWith(R"({"Alarms":[{"Id":2,"Hou":7,"Min":30,"Dow":127,"Label":"ジム"}]})", At(2024, 3, 15, 7, 29, 50));
    // Told to the agent with the heroine's voice, for the window closed.
    ASSERT_EQ(t.notifications.added.size(), 1u);
    EXPECT_EQ(t.notifications.added[0].key, 2);
    EXPECT_EQ(t.notifications.added[0].content.title, "ジム");
    EXPECT_EQ(t.notifications.added[0].content.intentData, "Week:0x7F");
    EXPECT_EQ(t.notifications.added[0].content.channelId, t.notifications.scheduled.back().channelId);
    RunTo(At(2024, 3, 15, 7, 30, 1));
    ASSERT_TRUE(dm->ringing());
    EXPECT_EQ(dm->ringing()->name, "ジム");
    EXPECT_TRUE(AlarmVoiceManager::IsPlaying());
    EXPECT_EQ(rt.root().Find("AlarmRing/Card/Name")->GetComponent<Text>()->text, "ジム");
    dm->SnoozeRing();
    EXPECT_EQ(t.notifications.snoozeKey, 2);  // the agent rings this one if the window closes
    RunTo(At(2024, 3, 15, 7, 40, 2));
    ASSERT_TRUE(dm->ringing());
    EXPECT_EQ(dm->ringing()->name, "ジム");
    EXPECT_EQ(Rings(), (std::vector<std::string>{"2 2024-03-15 07:30:00", "2 2024-03-15 07:40:00"}));
}

TEST_F(AddedAlarmRingTest, AOnceOnlyAlarmRingsOnceThenIsOffAndOneAtTheMainAlarmsMinuteRingsOnce) {
    StartWith(R"({"Alarms":[{"Id":1,"Hou":7,"Min":0,"Dow":127},
                            {"Id":4,"Hou":7,"Min":5,"Dow":0,"OnceAt":"2024-03-15 07:05:00","Label":"ゴミ出し"}]})",
              At(2024, 3, 15, 6, 59, 50));
    RunTo(At(2024, 3, 15, 7, 0, 3));
    dm->StopRing();
    RunTo(At(2024, 3, 15, 7, 5, 1));
    ASSERT_TRUE(dm->ringing());
    EXPECT_EQ(dm->ringing()->name, "ゴミ出し");
    EXPECT_FALSE(dm->added.Find(4)->Enable);
    EXPECT_FALSE(Saved().Find(4)->Enable);        // kept off in the file
    ASSERT_EQ(t.notifications.added.size(), 1u);  // and no more for the agent
    EXPECT_EQ(t.notifications.added[0].key, 1);
    dm->StopRing();
    SetClock(At(2024, 3, 16, 7, 4, 58));
    RunTo(At(2024, 3, 16, 7, 5, 3));
    EXPECT_EQ(Rings(), (std::vector<std::string>{"0 2024-03-15 07:00:00", "4 2024-03-15 07:05:00"}));
}

// The window was closed through its moment: at the next start it is off.
TEST_F(AddedAlarmRingTest, AOnceOnlyAlarmWhoseMomentPassedIsOffAtStart) {
    StartWith(R"({"Alarms":[{"Id":4,"Hou":7,"Min":5,"Dow":0,"OnceAt":"2024-03-15 07:05:00"}]})",
              At(2024, 3, 15, 9, 0, 0));
    EXPECT_FALSE(dm->added.Find(4)->Enable);
    EXPECT_FALSE(Saved().Find(4)->Enable);
    EXPECT_TRUE(t.notifications.added.empty());
}

}  // namespace

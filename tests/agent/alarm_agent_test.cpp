// The alarm agent on virtual time: which days ring, snooze, the 15-minute
// cap, the resume rule, keeping quiet when the app rings, and a schedule
// file that cannot be trusted.
#include "agent/alarm_agent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/services/file_storage.h"
#include "support/run_app.h"
#include "support/test_runtime.h"

namespace {

DateTime At(int year, int month, int day, int hour, int minute, int second = 0) {
    return DateTime{year, month, day, hour, minute, second, 0};
}
std::string Text(const DateTime& t) { return NotificationTimeText(t); }

struct Effect {
    std::string what;  // ring, notice, close, sound-on, sound-off, launch
    std::string at;
    std::string text;
};

class RecordingEffects : public AgentEffects {
public:
    DateTime now;
    bool appOnScreen = false;
    std::vector<Effect> done;
    std::vector<std::string> logs;
    void Show(const ShownNotification& n, bool ringing) override {
        done.push_back({ringing ? "ring" : "notice", Text(now), n.content.text});
    }
    void Close(int) override { done.push_back({"close", Text(now), ""}); }
    void StartSound(const std::string& sound) override { done.push_back({"sound-on", Text(now), sound}); }
    void StopSound() override { done.push_back({"sound-off", Text(now), ""}); }
    void LaunchApp() override { done.push_back({"launch", Text(now), ""}); }
    bool AppOnScreen(const AlarmSchedule& s) override { return s.appOnScreen && appOnScreen; }
    void Log(std::string_view line) override { logs.emplace_back(line); }
    std::vector<std::string> Times(const std::string& what) const {
        std::vector<std::string> out;
        for (const auto& e : done)
            if (e.what == what) out.push_back(e.at);
        return out;
    }
};

class AlarmAgentTest : public ::testing::Test {
protected:
    TempFolder folder;
    FileStorage storage{folder.path};
    MemoryLog log;
    AlarmScheduleFile file{storage, log, folder.path + "/SaveData/"};
    RecordingEffects fx;
    AlarmAgent agent{file, fx};

    // What the app writes: the alarm as scheduled at `fire`, with its weekday mask.
    void Schedule(const DateTime& fire, int mask, bool onScreen = false) {
        file.Update([&](AlarmSchedule& s) {
            NotificationChannel c;
            c.id = c.sound = "tlk_alarm_04";
            c.name = c.description = "ティルカのアラーム04";
            s.channels = {c};
            ScheduledNotification n;
            n.id = s.nextId++;
            n.channelId = "tlk_alarm_04";
            n.title = "ティルカのアラーム";
            n.text = "時間だね～";
            n.smallIcon = "small_icon";
            n.largeIcon = "large_icon_tlk";
            n.number = 1;
            char intent[16];
            std::snprintf(intent, sizeof intent, "Week:0x%02X", mask);
            n.intentData = intent;
            n.fireTime = fire;
            s.alarm = n;
            s.appOnScreen = onScreen;
        });
    }
    void Start(const DateTime& now) {
        fx.now = now;
        agent.Reload(now);
    }
    // Straight from one wake to the next, as the desktop agent sleeps.
    void RunUntil(const DateTime& end) {
        for (auto wake = agent.NextWake(); wake && wake->ToSerialSeconds() <= end.ToSerialSeconds();
             wake = agent.NextWake()) {
            fx.now = *wake;
            agent.Tick(*wake);
        }
        fx.now = end;
        agent.Tick(end);
    }
    void Jump(const DateTime& to) {
        fx.now = to;
        agent.Tick(to);
    }
};

// Set on Friday 2024-03-15 at 8:00 for Monday to Friday 7:00: the app's rule
// makes it due on Saturday; the agent waits for Monday and goes on by itself.
TEST_F(AlarmAgentTest, AWeekdayAlarmRingsMondayToFridayAndNeverAtTheWeekend) {
    Schedule(At(2024, 3, 16, 7, 0), 0x3E);
    Start(At(2024, 3, 15, 8, 0));
    RunUntil(At(2024, 3, 23, 12, 0));
    EXPECT_EQ(fx.Times("ring"),
              (std::vector<std::string>{"2024-03-18 07:00:00", "2024-03-19 07:00:00", "2024-03-20 07:00:00",
                                        "2024-03-21 07:00:00", "2024-03-22 07:00:00"}));
    // Nobody answers: each ring stops after 15 minutes and leaves a quiet notice.
    EXPECT_EQ(fx.Times("sound-off"),
              (std::vector<std::string>{"2024-03-18 07:15:00", "2024-03-19 07:15:00", "2024-03-20 07:15:00",
                                        "2024-03-21 07:15:00", "2024-03-22 07:15:00"}));
    EXPECT_EQ(fx.Times("notice").size(), 5u);
    EXPECT_EQ(fx.done[0].text, "時間だね～");
    EXPECT_EQ(fx.done[1].what, "sound-on");
    EXPECT_EQ(fx.done[1].text, "tlk_alarm_04");
    // The progress is in the file: a restarted agent waits for the next Monday.
    EXPECT_EQ(Text(file.Read().alarm->fireTime), "2024-03-23 07:00:00");
}

TEST_F(AlarmAgentTest, AnEmptyMaskNeverRings) {
    Schedule(At(2024, 3, 16, 7, 0), 0);
    Start(At(2024, 3, 15, 8, 0));
    EXPECT_FALSE(agent.NextWake());
    RunUntil(At(2024, 3, 30, 8, 0));
    EXPECT_TRUE(fx.done.empty());
}

// After a sleep through the fire time: late by less than 30 minutes it
// rings at once, later it only says so.
TEST_F(AlarmAgentTest, ResumeRingsWhenLittleLateAndOtherwiseLeavesANotice) {
    struct Case {
        DateTime wake;
        bool rings;
    };
    for (const Case c : {Case{At(2024, 3, 18, 7, 10), true}, Case{At(2024, 3, 18, 7, 29, 59), true},
                         Case{At(2024, 3, 18, 7, 30), false}, Case{At(2024, 3, 18, 9, 0), false}}) {
        fx.done.clear();
        AlarmAgent fresh(file, fx);
        Schedule(At(2024, 3, 18, 7, 0), 0x3E);
        fx.now = At(2024, 3, 18, 6, 0);
        fresh.Reload(fx.now);
        fx.now = c.wake;
        fresh.Tick(c.wake);
        ASSERT_FALSE(fx.done.empty()) << Text(c.wake);
        EXPECT_EQ(fx.done[0].what, c.rings ? "ring" : "notice") << Text(c.wake);
        EXPECT_EQ(fx.Times("sound-on").size(), c.rings ? 1u : 0u);
        if (!c.rings) {
            EXPECT_EQ(fx.done[0].text, "7:00のアラームの時刻を過ぎていました");
        }
        // Next: the cap of the ring 15 minutes on, or Tuesday's alarm.
        const DateTime capped = DateTime::FromSerialMillis((c.wake.ToSerialSeconds() + 900) * 1000);
        EXPECT_EQ(Text(*fresh.NextWake()), c.rings ? Text(capped) : "2024-03-19 07:00:00");
        file.Update([](AlarmSchedule& s) { s.shown.clear(); });
    }
}

TEST_F(AlarmAgentTest, MachineOffForDaysReportsOnlyTheLastMissedOne) {
    Schedule(At(2024, 3, 18, 7, 0), 127);
    Start(At(2024, 3, 18, 6, 0));
    Jump(At(2024, 3, 21, 12, 0));
    EXPECT_EQ(fx.Times("notice"), std::vector<std::string>{"2024-03-21 12:00:00"});
    EXPECT_TRUE(fx.Times("ring").empty());
    EXPECT_EQ(Text(*agent.NextWake()), "2024-03-22 07:00:00");
}

TEST_F(AlarmAgentTest, SnoozeRingsAgainTenMinutesLater) {
    Schedule(At(2024, 3, 18, 7, 0), 127);
    Start(At(2024, 3, 18, 6, 0));
    RunUntil(At(2024, 3, 18, 7, 1));
    ASSERT_TRUE(agent.ringingId());
    agent.OnAnswer(*agent.ringingId(), AlarmAgent::Answer::Snooze, fx.now);
    EXPECT_EQ(fx.done.back().what, "close");
    EXPECT_EQ(fx.Times("sound-off"), std::vector<std::string>{"2024-03-18 07:01:00"});
    EXPECT_TRUE(file.Read().shown.empty());
    RunUntil(At(2024, 3, 18, 7, 12));
    EXPECT_EQ(fx.Times("ring"), (std::vector<std::string>{"2024-03-18 07:00:00", "2024-03-18 07:11:00"}));
}

TEST_F(AlarmAgentTest, OpenStartsTheAppAndTheAppClearingItClosesIt) {
    Schedule(At(2024, 3, 18, 7, 0), 127);
    Start(At(2024, 3, 18, 6, 0));
    RunUntil(At(2024, 3, 18, 7, 0, 30));
    agent.OnAnswer(*agent.ringingId(), AlarmAgent::Answer::Open, fx.now);
    EXPECT_EQ(fx.Times("launch").size(), 1u);
    EXPECT_EQ(fx.Times("sound-off").size(), 1u);
    EXPECT_EQ(file.Read().shown.size(), 1u);  // displayed until the app clears it
    file.Update([](AlarmSchedule& s) { s.shown.clear(); });
    agent.Reload(fx.now);
    EXPECT_EQ(fx.done.back().what, "close");
}

TEST_F(AlarmAgentTest, TheAppOpeningWhileItRingsStopsTheRing) {
    Schedule(At(2024, 3, 18, 7, 0), 127);
    Start(At(2024, 3, 18, 6, 0));
    RunUntil(At(2024, 3, 18, 7, 2));
    file.Update([](AlarmSchedule& s) { s.shown.clear(); });  // the app's start clears what is shown
    agent.Reload(fx.now);
    EXPECT_FALSE(agent.ringingId());
    EXPECT_EQ(fx.Times("sound-off"), std::vector<std::string>{"2024-03-18 07:02:00"});
    RunUntil(At(2024, 3, 18, 8, 0));
    EXPECT_TRUE(fx.Times("notice").empty());  // no cap notice for an answered alarm
}

// One alarm at a time: with the window on screen the agent gives the app a
// moment to say it rings, and keeps quiet when it does.
TEST_F(AlarmAgentTest, StaysQuietWhenTheAppRingsAndRingsWhenTheAppDoesNot) {
    fx.appOnScreen = true;
    Schedule(At(2024, 3, 18, 7, 0), 127, true);
    Start(At(2024, 3, 18, 6, 0));
    RunUntil(At(2024, 3, 18, 7, 0, 1));
    EXPECT_TRUE(fx.done.empty());
    file.Update([](AlarmSchedule& s) { s.appRings = DateTime{2024, 3, 18, 7, 0, 0, 0}; });
    agent.Reload(fx.now);
    RunUntil(At(2024, 3, 18, 8, 0));
    EXPECT_TRUE(fx.done.empty());

    // The next day the app is on screen but does not ring (another screen): the agent does, a little late.
    RunUntil(At(2024, 3, 19, 7, 1));
    EXPECT_EQ(fx.Times("ring"), std::vector<std::string>{"2024-03-19 07:00:05"});

    // The app rings after all: the agent's ring stops and its notification goes.
    file.Update([](AlarmSchedule& s) { s.appRings = DateTime{2024, 3, 19, 7, 0, 0, 0}; });
    agent.Reload(fx.now);
    EXPECT_FALSE(agent.ringingId());
    EXPECT_TRUE(file.Read().shown.empty());
}

TEST_F(AlarmAgentTest, ADamagedFileIsKeptAsideAndReplaced) {
    std::string error;
    ASSERT_TRUE(storage.CreateDirectories(folder.path + "/SaveData", &error));
    ASSERT_TRUE(storage.WriteTextAtomic(file.path(), "{\"alarm\": [1, 2", &error));
    Start(At(2024, 3, 18, 6, 0));
    EXPECT_FALSE(agent.NextWake());
    EXPECT_TRUE(storage.Exists(file.path() + ".broken"));
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.lines[0].find("damaged"), std::string::npos) << log.lines[0];
    EXPECT_TRUE(AlarmScheduleFromJson(*storage.ReadText(file.path(), size_t(1) << 20, &error), &error).has_value());
}

TEST(AlarmScheduleFile, EntriesThatFailTheirChecksAreDropped) {
    AlarmSchedule s;
    NotificationChannel good;
    good.id = good.sound = "vne_alarm_01";
    NotificationChannel bad = good;
    bad.sound = "../../../etc/passwd";
    NotificationChannel long_ = good;
    long_.name = std::string(4000, 'x');
    s.channels = {good, bad, long_};
    std::string error;
    auto back = AlarmScheduleFromJson(AlarmScheduleToJson(s), &error);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->channels.size(), 1u);
    EXPECT_EQ(back->channels[0].sound, "vne_alarm_01");
    EXPECT_NE(error.find("channel"), std::string::npos);

    for (const char* text :
         {"[]", "7", "{\"alarm\":{\"id\":\"1\"}}", "{\"alarm\":{\"fire\":\"2024-13-40 99:00:00\"}}"}) {
        auto read = AlarmScheduleFromJson(text, &error);
        EXPECT_TRUE(!read || !read->alarm) << text;
    }
}

TEST(AlarmScheduleRules, WeekMaskAndNextDay) {
    EXPECT_EQ(WeekMaskOfIntent("Week:0x3E"), 0x3E);
    EXPECT_EQ(WeekMaskOfIntent("Week:0x7F"), 0x7F);
    for (const char* bad : {"", "Week:0x", "Week:0x3e", "Week:0x123", "Week:3E", "week:0x3E"})
        EXPECT_EQ(WeekMaskOfIntent(bad), 0) << bad;
    // 2024-03-16 is a Saturday.
    EXPECT_EQ(Text(*NextDayInMask(At(2024, 3, 16, 7, 0), 0x3E)), "2024-03-18 07:00:00");
    EXPECT_EQ(Text(*NextDayInMask(At(2024, 3, 16, 7, 0), 0x40)), "2024-03-16 07:00:00");
    EXPECT_EQ(Text(*NextDayInMask(At(2024, 12, 31, 7, 0), 0x01)), "2025-01-05 07:00:00");
    EXPECT_FALSE(NextDayInMask(At(2024, 3, 16, 7, 0), 0));
}

// The same week through the built binary's headless agent mode.
TEST(HeadlessAlarmAgent, SimulatedWeekFromTheCommandLine) {
    TempFolder dir;
    FileStorage storage(dir.path);
    MemoryLog log;
    AlarmScheduleFile file(storage, log, dir.path + "/SaveData/");
    file.Update([](AlarmSchedule& s) {
        ScheduledNotification n;
        n.id = 1;
        n.channelId = "vne_alarm_02";
        n.title = "ヴィオネのアラーム";
        n.text = "時間だぞ～";
        n.smallIcon = "small_icon";
        n.largeIcon = "large_icon_vne";
        n.intentData = "Week:0x3E";
        n.fireTime = DateTime{2024, 3, 16, 7, 0, 0, 0};
        s.alarm = n;
    });
    std::ofstream(dir.path + "/script.txt") << "wait 604800  # a week\n"
                                               "quit\n";
    AppRun run = RunApp({"--alarm-agent", "--headless", dir.path + "/script.txt", "--data-dir", dir.path, "--clock",
                         "2024-03-15 08:00:00"},
                        dir.path, {}, 60);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> rings, sounds;
    for (const auto& e : ParseTraceLines(run.out)) {
        if (e.value("ev", "") != "agent") continue;
        if (e.value("op", "") == "show" && e.value("ringing", false)) rings.push_back(e.value("clock", ""));
        if (e.value("op", "") == "sound" && e.value("on", false)) sounds.push_back(e.value("sound", ""));
    }
    EXPECT_EQ(rings, (std::vector<std::string>{"2024-03-18 07:00:00", "2024-03-19 07:00:00", "2024-03-20 07:00:00",
                                               "2024-03-21 07:00:00", "2024-03-22 07:00:00"}));
    EXPECT_EQ(sounds, std::vector<std::string>(5, "vne_alarm_02"));  // no channel registered: the id itself
}

}  // namespace

// The alarm agent on virtual time: which days ring, snooze, the 15-minute
// cap, the resume rule, keeping quiet when the app rings, and a schedule
// file that cannot be trusted.
#include "agent/alarm_agent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/services/file_storage.h"
#include "support/run_app.h"
#include "support/test_runtime.h"

namespace {

DateTime At(int year, int month, int day, int hour, int minute, int second = 0) {
    return DateTime{year, month, day, hour, minute, second, 0};
}
std::string Stamp(const DateTime& t) { return NotificationTimeText(t); }

struct Effect {
    std::string what;  // ring, notice, close, sound-on, sound-off, launch
    std::string at;
    std::string text;
    int id = 0;
};

// The real files, with a disk that can be made full; counts the writes.
class FillableStorage : public FileStorage {
public:
    using FileStorage::FileStorage;
    bool full = false;
    int writes = 0;
    bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& data, std::string* error) override {
        ++writes;
        if (!full) return FileStorage::WriteFileAtomic(path, data, error);
        if (error) *error = "cannot write " + path + ": No space left on device";
        return false;
    }
};

class RecordingEffects : public AgentEffects {
public:
    DateTime now;
    bool appOnScreen = false;
    std::vector<Effect> done;
    std::vector<std::string> logs;
    void Show(const ShownNotification& n, bool ringing) override {
        done.push_back({ringing ? "ring" : "notice", Stamp(now), n.content.text, n.id});
        if (ringing) rings.push_back(Stamp(now).substr(5, 11) + " " + n.content.title);
    }
    void Close(int) override { done.push_back({"close", Stamp(now), ""}); }
    void StartSound(const std::string& sound) override { done.push_back({"sound-on", Stamp(now), sound}); }
    void StopSound() override { done.push_back({"sound-off", Stamp(now), ""}); }
    void LaunchApp() override { done.push_back({"launch", Stamp(now), ""}); }
    void HoldAwake(bool held) override {
        if (held == awake) done.push_back({"awake-twice", Stamp(now), ""});
        awake = held;
        done.push_back({held ? "awake-on" : "awake-off", Stamp(now), ""});
    }
    bool awake = false;
    std::vector<std::string> rings;  // "03-18 07:30 ジム": when and which alarm rang
    bool AppOnScreen(const AlarmSchedule& s) override { return s.appOnScreen && appOnScreen; }
    void Log(std::string_view line) override { logs.emplace_back(line); }
    int Count(std::string_view part) const {
        return int(std::count_if(logs.begin(), logs.end(), [&](const auto& l) { return l.find(part) != l.npos; }));
    }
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
    FillableStorage storage{folder.path};
    MemoryLog log;
    AlarmScheduleFile file{storage, log, folder.path + "/SaveData/"};
    RecordingEffects fx;
    double steady = 0;  // seconds on the agent's steady clock
    std::function<double()> steadyClock = [this] { return steady; };
    AlarmAgent agent{file, fx, steadyClock};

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
    // What the app writes for its added alarms: `mask` 0 rings once, at `fire`.
    struct Added {
        int key;
        DateTime fire;
        int mask;
        std::string title;
    };
    static AddedAlarmNotification AddedOf(const Added& a) {
        AddedAlarmNotification n;
        n.key = a.key;
        n.once = a.mask == 0;
        n.content.channelId = "tlk_alarm_04";
        n.content.title = a.title;
        n.content.text = "時間だね～";
        n.content.smallIcon = "small_icon";
        n.content.largeIcon = "large_icon_tlk";
        n.content.number = 1;
        char intent[16];
        std::snprintf(intent, sizeof intent, "Week:0x%02X", a.mask);
        n.content.intentData = n.once ? "Once" : intent;
        n.content.fireTime = a.fire;
        return n;
    }
    void ScheduleAdded(const std::vector<Added>& alarms) {
        std::vector<AddedAlarmNotification> list;
        for (const Added& a : alarms) list.push_back(AddedOf(a));
        file.Update([&](AlarmSchedule& s) { s.added = MergeAddedAlarms(s, list); });
    }
    std::vector<std::string> Rings() const { return fx.rings; }
    void Start(const DateTime& now) {
        fx.now = now;
        agent.Reload(now);
    }
    // Straight from one wake to the next, as the desktop agent sleeps.
    void RunUntil(const DateTime& end) {
        for (auto wake = agent.NextWake(); wake && wake->ToSerialSeconds() <= end.ToSerialSeconds();
             wake = agent.NextWake()) {
            Pass(*wake);
            agent.Tick(*wake);
        }
        Pass(end);
        agent.Tick(end);
    }
    // Time goes by on both clocks (also a sleep: the steady clock counts it).
    void Pass(const DateTime& to) {
        steady += double(std::max<int64_t>(0, to.ToSerialSeconds() - fx.now.ToSerialSeconds()));
        fx.now = to;
    }
    void Jump(const DateTime& to) {
        Pass(to);
        agent.Tick(to);
    }
    // Someone sets the wall clock; the steady clock does not move.
    void SetClock(const DateTime& to) {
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
    EXPECT_EQ(Stamp(file.Read().alarm->fireTime), "2024-03-23 07:00:00");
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
        AlarmAgent fresh(file, fx, steadyClock);
        Schedule(At(2024, 3, 18, 7, 0), 0x3E);
        fx.now = At(2024, 3, 18, 6, 0);
        fresh.Reload(fx.now);
        fx.now = c.wake;
        fresh.Tick(c.wake);
        ASSERT_FALSE(fx.done.empty()) << Stamp(c.wake);
        EXPECT_EQ(fx.done[0].what, c.rings ? "ring" : "notice") << Stamp(c.wake);
        EXPECT_EQ(fx.Times("sound-on").size(), c.rings ? 1u : 0u);
        if (!c.rings) {
            EXPECT_EQ(fx.done[0].text, "7:00のアラームの時刻を過ぎていました");
        }
        // Next: the cap of the ring 15 minutes on, or Tuesday's alarm.
        const DateTime capped = DateTime::FromSerialMillis((c.wake.ToSerialSeconds() + 900) * 1000);
        EXPECT_EQ(Stamp(*fresh.NextWake()), c.rings ? Stamp(capped) : "2024-03-19 07:00:00");
        file.Update([](AlarmSchedule& s) { s.shown.clear(); });
    }
}

TEST_F(AlarmAgentTest, MachineOffForDaysReportsOnlyTheLastMissedOne) {
    Schedule(At(2024, 3, 18, 7, 0), 127);
    Start(At(2024, 3, 18, 6, 0));
    Jump(At(2024, 3, 21, 12, 0));
    EXPECT_EQ(fx.Times("notice"), std::vector<std::string>{"2024-03-21 12:00:00"});
    EXPECT_TRUE(fx.Times("ring").empty());
    EXPECT_EQ(Stamp(*agent.NextWake()), "2024-03-22 07:00:00");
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

// A full disk: the agent rings once, keeps its progress in memory, says so
// once, and writes it when the disk has room again.
TEST_F(AlarmAgentTest, AScheduleFileThatCannotBeWrittenRingsOnceAndIsWrittenLater) {
    Schedule(At(2024, 3, 18, 7, 0), 127);
    Start(At(2024, 3, 18, 6, 0));
    storage.full = true;
    RunUntil(At(2024, 3, 18, 7, 5));
    agent.Reload(fx.now);  // the desktop agent reloads whenever the folder changes
    RunUntil(At(2024, 3, 18, 8, 0));
    EXPECT_EQ(fx.Times("ring"), std::vector<std::string>{"2024-03-18 07:00:00"});
    EXPECT_EQ(fx.Times("sound-off"), std::vector<std::string>{"2024-03-18 07:15:00"});
    EXPECT_EQ(fx.Times("notice").size(), 1u);
    EXPECT_EQ(fx.Count("nobody answered"), 1);
    EXPECT_EQ(log.lines.size(), 1u) << "the write failure is logged once";
    EXPECT_EQ(Stamp(file.Read().alarm->fireTime), "2024-03-18 07:00:00");  // nothing written yet

    storage.full = false;
    RunUntil(At(2024, 3, 18, 8, 2));
    EXPECT_EQ(Stamp(file.Read().alarm->fireTime), "2024-03-19 07:00:00");
    EXPECT_EQ(file.Read().shown.size(), 1u);  // the cap's notice
    EXPECT_EQ(fx.Times("ring").size(), 1u);
}

// An answered ring never comes back: not after a restart of the agent, nor
// when the disk is full and the answer could not be written to the schedule.
TEST_F(AlarmAgentTest, AnAnsweredRingNeverComesBackAfterARestart) {
    enum class How { Dismiss, Open, Snooze, Unanswered };
    struct Case {
        const char* name;
        How how;
        bool full;
        DateTime restart;
        std::vector<std::string> rings;
    };
    const std::string first = "2024-03-18 07:00:00";
    const Case cases[] = {
        {"dismissed", How::Dismiss, false, At(2024, 3, 18, 7, 2), {first}},
        {"dismissed on a full disk", How::Dismiss, true, At(2024, 3, 18, 7, 2), {first}},
        {"dismissed on a full disk, restarted later", How::Dismiss, true, At(2024, 3, 18, 7, 20), {first}},
        {"opened on a full disk", How::Open, true, At(2024, 3, 18, 7, 2), {first}},
        {"snoozed on a full disk", How::Snooze, true, At(2024, 3, 18, 7, 2), {first, "2024-03-18 07:11:00"}},
        {"left to its 15 minutes on a full disk", How::Unanswered, true, At(2024, 3, 18, 7, 16), {first}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder.path + "/SaveData");
        storage.full = false;
        fx.done.clear();
        Schedule(At(2024, 3, 18, 7, 0), 127);
        {
            AlarmAgent before(file, fx, steadyClock);
            fx.now = At(2024, 3, 18, 6, 0);
            before.Reload(fx.now);
            storage.full = c.full;
            Pass(At(2024, 3, 18, 7, 0));
            before.Tick(fx.now);
            ASSERT_TRUE(before.ringingId());
            Pass(At(2024, 3, 18, 7, 1));
            switch (c.how) {
            case How::Dismiss: before.OnAnswer(*before.ringingId(), AlarmAgent::Answer::Dismiss, fx.now); break;
            case How::Open: before.OnAnswer(*before.ringingId(), AlarmAgent::Answer::Open, fx.now); break;
            case How::Snooze:
                Pass(At(2024, 3, 18, 7, 1, 0));
                before.OnAnswer(*before.ringingId(), AlarmAgent::Answer::Snooze, fx.now);
                break;
            case How::Unanswered:
                Pass(At(2024, 3, 18, 7, 15));
                before.Tick(fx.now);
                break;
            }
            EXPECT_FALSE(before.ringingId());
        }
        // The agent ends (a logout, a crash) and starts again.
        AlarmAgent after(file, fx, steadyClock);
        Pass(c.restart);
        after.Reload(fx.now);
        for (auto wake = after.NextWake(); wake && wake->ToSerialSeconds() <= At(2024, 3, 18, 8, 0).ToSerialSeconds();
             wake = after.NextWake()) {
            Pass(*wake);
            after.Tick(*wake);
        }
        EXPECT_EQ(fx.Times("ring"), c.rings);
        EXPECT_TRUE(file.Answered(At(2024, 3, 18, 7, 0)));
    }
}

// What a full disk left in the file (the ring shown, the fire time not
// moved on, no answer): a ring that would be over by now counts as answered;
// one that may still go on rings.
TEST_F(AlarmAgentTest, ARingWhoseAnswerWasLostCountsAsAnsweredOnceItsLengthPassed) {
    struct Case {
        DateTime restart;
        bool rings;
    };
    for (const Case c : {Case{At(2024, 3, 18, 7, 5), true}, Case{At(2024, 3, 18, 7, 14, 59), true},
                         Case{At(2024, 3, 18, 7, 15), false}, Case{At(2024, 3, 18, 7, 25), false}}) {
        SCOPED_TRACE(Stamp(c.restart));
        std::filesystem::remove_all(folder.path + "/SaveData");
        fx.done.clear();
        Schedule(At(2024, 3, 18, 7, 0), 127);
        file.Update([](AlarmSchedule& s) { s.shown = {{7, *s.alarm, DateTime{2024, 3, 18, 7, 0, 0, 0}, false}}; });
        AlarmAgent fresh(file, fx, steadyClock);
        fx.now = c.restart;
        fresh.Reload(fx.now);
        EXPECT_EQ(fx.Times("ring").size(), c.rings ? 1u : 0u);
        EXPECT_EQ(fx.Count("passed unseen"), 0);
        EXPECT_EQ(Stamp(file.Read().alarm->fireTime), "2024-03-19 07:00:00");
    }
}

// The 15 minutes of an unanswered ring are 15 minutes, whatever the wall clock does.
TEST_F(AlarmAgentTest, TheRingCapCountsRealTimeWhenTheClockIsSetBack) {
    Schedule(At(2024, 3, 18, 7, 0), 127);
    Start(At(2024, 3, 18, 6, 0));
    RunUntil(At(2024, 3, 18, 7, 5));
    SetClock(At(2024, 3, 18, 6, 5));
    RunUntil(At(2024, 3, 18, 7, 30));
    EXPECT_EQ(fx.Times("sound-off"), std::vector<std::string>{"2024-03-18 06:15:00"});
    EXPECT_EQ(fx.Times("ring").size(), 1u);
}

TEST_F(AlarmAgentTest, ASnoozeThatPassedUnseenLeavesANotice) {
    Schedule(At(2024, 3, 18, 7, 0), 127);
    Start(At(2024, 3, 18, 6, 0));
    RunUntil(At(2024, 3, 18, 7, 1));
    agent.OnAnswer(*agent.ringingId(), AlarmAgent::Answer::Snooze, fx.now);
    Jump(At(2024, 3, 18, 9, 0));  // asleep through the snooze
    EXPECT_EQ(fx.Times("ring").size(), 1u);
    ASSERT_EQ(fx.Times("notice"), std::vector<std::string>{"2024-03-18 09:00:00"});
    EXPECT_EQ(fx.done.back().text, "7:11のアラームの時刻を過ぎていました");
    EXPECT_EQ(fx.Count("passed unseen"), 1);
    EXPECT_FALSE(file.Read().snooze);
}

// However far back the fire time lies, the next occurrence is found at once and written once.
TEST_F(AlarmAgentTest, AFireTimeFarInThePastIsCaughtUpInOneWrite) {
    struct Case {
        DateTime fire;
        int mask;
        const char* next;
    };
    const Case cases[] = {
        {At(2023, 3, 18, 7, 0), 127, "2024-03-19 07:00:00"},
        {At(1970, 1, 1, 7, 0), 0x3E, "2024-03-19 07:00:00"},
        {At(1, 1, 1, 7, 0), 0x40, "2024-03-23 07:00:00"},  // Saturdays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Stamp(c.fire));
        fx.done.clear();
        file.Update([](AlarmSchedule& s) { s.shown.clear(); });
        AlarmAgent fresh(file, fx, steadyClock);
        Schedule(c.fire, c.mask);
        const int before = storage.writes;
        fx.now = At(2024, 3, 18, 12, 0);  // a Monday
        fresh.Reload(fx.now);
        EXPECT_LE(storage.writes - before, 2) << "the advance and the notice";
        EXPECT_EQ(Stamp(*NextDayInMask(file.Read().alarm->fireTime, c.mask)), c.next);
        EXPECT_EQ(Stamp(*fresh.NextWake()), c.next);
        ASSERT_EQ(fx.Times("notice").size(), 1u);
    }
}

// Ids stay unique when the counter reaches its end and wraps.
TEST_F(AlarmAgentTest, IdsNearTheEndOfTheRangeDoNotCollide) {
    Schedule(At(2024, 3, 18, 7, 0), 127);
    file.Update([](AlarmSchedule& s) {
        ShownNotification old{1, *s.alarm, DateTime{2024, 3, 17, 7, 0, 0, 0}, true};
        s.alarm->id = 2;
        s.shown = {old};
        s.nextId = AlarmSchedule::kMaxId;
    });
    Start(At(2024, 3, 18, 6, 0));
    RunUntil(At(2024, 3, 20, 8, 0));  // three unanswered rings and their notices
    std::set<int> ids{1, 2};
    for (const Effect& e : fx.done)
        if ((e.what == "ring" || e.what == "notice") && e.id != 1) {
            EXPECT_TRUE(ids.insert(e.id).second) << e.id;
        }
    EXPECT_EQ(ids.size(), 8u);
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

// The machine stays awake exactly while the agent rings: from the ring to
// its end, however it ends.
// A fixture of its own per case: the rings of two cases must not meet.
struct OneRing : AlarmAgentTest {
    using AlarmAgentTest::agent;
    using AlarmAgentTest::file;
    using AlarmAgentTest::fx;
    using AlarmAgentTest::RunUntil;
    using AlarmAgentTest::Schedule;
    using AlarmAgentTest::Start;
    void TestBody() override {}
};

TEST(AlarmAgentAwake, TheMachineIsKeptAwakeFromTheRingUntilItStopsHoweverItStops) {
    struct Case {
        const char* how;
        std::function<void(OneRing&)> end;
        const char* endsAt;
    };
    auto answer = [](AlarmAgent::Answer a) {
        return [a](OneRing& t) { t.agent.OnAnswer(*t.agent.ringingId(), a, t.fx.now); };
    };
    const Case cases[] = {
        {"opened", answer(AlarmAgent::Answer::Open), "2024-03-18 07:01:00"},
        {"snoozed", answer(AlarmAgent::Answer::Snooze), "2024-03-18 07:01:00"},
        {"dismissed", answer(AlarmAgent::Answer::Dismiss), "2024-03-18 07:01:00"},
        {"nobody answers", [](OneRing& t) { t.RunUntil(At(2024, 3, 18, 7, 20)); }, "2024-03-18 07:15:00"},
        {"the app clears it",
         [](OneRing& t) {
             t.file.Update([](AlarmSchedule& s) { s.shown.clear(); });
             t.agent.Reload(t.fx.now);
         },
         "2024-03-18 07:01:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        OneRing t;
        t.Schedule(At(2024, 3, 18, 7, 0), 127);
        t.Start(At(2024, 3, 18, 6, 0));
        EXPECT_FALSE(t.fx.awake);
        t.RunUntil(At(2024, 3, 18, 7, 1));
        ASSERT_TRUE(t.agent.ringingId());
        EXPECT_TRUE(t.fx.awake);
        EXPECT_EQ(t.fx.Times("awake-on"), std::vector<std::string>{"2024-03-18 07:00:00"});
        c.end(t);
        EXPECT_FALSE(t.fx.awake);
        EXPECT_EQ(t.fx.Times("awake-off"), std::vector<std::string>{c.endsAt});
        EXPECT_TRUE(t.fx.Times("awake-twice").empty());
    }
}

// The wake timer follows the next moment an alarm rings: its day, a snooze, nothing.
TEST_F(AlarmAgentTest, TheNextOccurrenceIsTheNextDayOfTheMaskOrASnoozeBeforeIt) {
    EXPECT_FALSE(agent.NextOccurrence());
    // Set on Friday at 8:00 for Monday to Friday 7:00: the app schedules Saturday, the weekend is skipped.
    Schedule(At(2024, 3, 16, 7, 0), 0x3E);
    Start(At(2024, 3, 15, 8, 0));
    ASSERT_TRUE(agent.NextOccurrence());
    EXPECT_EQ(Stamp(*agent.NextOccurrence()), "2024-03-18 07:00:00");
    RunUntil(At(2024, 3, 18, 7, 1));
    agent.OnAnswer(*agent.ringingId(), AlarmAgent::Answer::Snooze, fx.now);
    EXPECT_EQ(Stamp(*agent.NextOccurrence()), "2024-03-18 07:11:00");
    file.Update([](AlarmSchedule& s) {
        s.alarm.reset();
        s.snooze.reset();
    });
    agent.Reload(fx.now);
    EXPECT_FALSE(agent.NextOccurrence());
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
    // Year 0000 does not exist, and a day after 9999-12-31 could not be written back.
    ScheduledNotification alarm;
    alarm.id = 1;
    alarm.channelId = alarm.smallIcon = alarm.largeIcon = "x";
    const std::pair<DateTime, bool> fires[] = {{DateTime{0, 1, 1, 7, 0, 0, 0}, false},
                                               {DateTime{1, 1, 1, 7, 0, 0, 0}, true},
                                               {DateTime{2024, 3, 18, 7, 0, 0, 0}, true},
                                               {DateTime{9999, 12, 31, 7, 0, 0, 0}, false}};
    for (const auto& [fire, kept] : fires) {
        AlarmSchedule withAlarm;
        withAlarm.alarm = alarm;
        withAlarm.alarm->fireTime = fire;
        auto read = AlarmScheduleFromJson(AlarmScheduleToJson(withAlarm), &error);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->alarm.has_value(), kept) << Stamp(fire);
    }
}

TEST(AlarmScheduleRules, WeekMaskAndNextDay) {
    EXPECT_EQ(WeekMaskOfIntent("Week:0x3E"), 0x3E);
    EXPECT_EQ(WeekMaskOfIntent("Week:0x7F"), 0x7F);
    for (const char* bad : {"", "Week:0x", "Week:0x3e", "Week:0x123", "Week:3E", "week:0x3E"})
        EXPECT_EQ(WeekMaskOfIntent(bad), 0) << bad;
    // 2024-03-16 is a Saturday.
    EXPECT_EQ(Stamp(*NextDayInMask(At(2024, 3, 16, 7, 0), 0x3E)), "2024-03-18 07:00:00");
    EXPECT_EQ(Stamp(*NextDayInMask(At(2024, 3, 16, 7, 0), 0x40)), "2024-03-16 07:00:00");
    EXPECT_EQ(Stamp(*NextDayInMask(At(2024, 12, 31, 7, 0), 0x01)), "2025-01-05 07:00:00");
    EXPECT_FALSE(NextDayInMask(At(2024, 3, 16, 7, 0), 0));
}

// Nothing scheduled: a wait is over at once, however long.
TEST(HeadlessAlarmAgent, AWaitWithNothingScheduledEnds) {
    TempFolder dir;
    std::ofstream(dir.path + "/script.txt") << "wait 86400\nclock 2024-03-20 07:00:00\nwait 60\nquit\n";
    AppRun run = RunApp({"--alarm-agent", "--headless", dir.path + "/script.txt", "--data-dir", dir.path, "--clock",
                         "2024-03-15 08:00:00"},
                        dir.path, {}, 30);
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

// An agent killed while writing leaves a temporary file; the next one clears them all at start.
TEST(HeadlessAlarmAgent, TheLeftoversOfAKilledAgentGoAtStart) {
    TempFolder dir;
    const std::string save = dir.path + "/SaveData/";
    std::filesystem::create_directories(save);
    for (const char* name : {"alarm_schedule.json.tmp-k1LLd1", "alarm_schedule.json.tmp-k1LLd2", "settings.json"})
        std::ofstream(save + name) << "{";
    std::ofstream(dir.path + "/script.txt") << "quit\n";
    AppRun run =
        RunApp({"--alarm-agent", "--headless", dir.path + "/script.txt", "--data-dir", dir.path}, dir.path, {}, 30);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(save))
        if (!e.path().filename().string().starts_with(".")) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, std::vector<std::string>{"settings.json"});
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

namespace {

// A snooze given in the window: the agent rings it when the window has gone,
// leaves it to the window that rang it itself, and uses the app's lengths.
TEST_F(AlarmAgentTest, ASnoozeFromTheWindowRingsWithTheWindowClosedUnlessTheWindowRangIt) {
    const struct {
        const char* name;
        bool onScreen;
        bool appRang;
        bool agentRings;
    } cases[] = {
        {"window closed", false, false, true},
        {"window open and rang it", true, true, false},
        {"window open but silent", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        FileStorage disk{dir.path};
        AlarmScheduleFile schedule{disk, log, dir.path + "/SaveData/"};
        RecordingEffects effects;
        AlarmAgent a{schedule, effects, steadyClock};
        const DateTime snooze = At(2024, 3, 15, 7, 10, 23);
        schedule.Update([&](AlarmSchedule& s) {
            ScheduledNotification n;
            n.id = 1;
            n.channelId = "tlk_alarm_04";
            n.title = "ティルカのアラーム";
            n.smallIcon = "small_icon";
            n.largeIcon = "large_icon_tlk";
            n.intentData = "Week:0x7F";
            n.fireTime = At(2024, 3, 16, 7, 0);
            s.alarm = n;
            s.snooze = snooze;
            s.appOnScreen = c.onScreen;
            s.ringSeconds = 5 * 60;
            if (c.appRang) s.appRings = At(2024, 3, 15, 7, 10);
        });
        effects.appOnScreen = c.onScreen;
        effects.now = At(2024, 3, 15, 7, 5);
        a.Reload(effects.now);
        auto wake = a.NextWake();
        ASSERT_TRUE(wake);
        // With the window on screen, it gives the window a moment to ring it itself.
        EXPECT_EQ(wake->ToSerialSeconds(), snooze.ToSerialSeconds() + (c.onScreen ? AlarmAgent::kAppGraceSeconds : 0));
        effects.now = *wake;
        steady += double(wake->ToSerialSeconds() - At(2024, 3, 15, 7, 5).ToSerialSeconds());
        a.Tick(*wake);
        EXPECT_EQ(effects.Times("ring").size(), c.agentRings ? 1u : 0u);
        EXPECT_FALSE(schedule.Read().snooze);
        if (!c.agentRings) continue;
        // The ring stops after the app's ring length, not the default.
        auto cap = a.NextWake();
        ASSERT_TRUE(cap);
        EXPECT_EQ(cap->ToSerialSeconds() - wake->ToSerialSeconds(), 5 * 60);
    }
}

TEST_F(AlarmAgentTest, ASnoozeFromTheNotificationLastsTheAppsSnoozeLength) {
    Schedule(At(2024, 3, 15, 7, 0), 0x7F);
    file.Update([](AlarmSchedule& s) { s.snoozeSeconds = 20 * 60; });
    Start(At(2024, 3, 15, 6, 59));
    RunUntil(At(2024, 3, 15, 7, 0));
    ASSERT_TRUE(agent.ringingId());
    agent.OnAnswer(*agent.ringingId(), AlarmAgent::Answer::Snooze, At(2024, 3, 15, 7, 0, 30));
    auto snooze = file.Read().snooze;
    ASSERT_TRUE(snooze);
    EXPECT_EQ(Stamp(*snooze), "2024-03-15 07:20:30");
}

// The lengths the app writes are checked like everything else in the file.
TEST(AlarmScheduleLengths, OutOfRangeLengthsReadAsTheDefaults) {
    const struct {
        const char* json;
        int snooze, ring;
    } cases[] = {
        {R"({})", 600, 900},
        {R"({"snoozeSeconds":300,"ringSeconds":60})", 300, 60},
        {R"({"snoozeSeconds":0,"ringSeconds":99999})", 600, 900},
        {R"({"snoozeSeconds":"300","ringSeconds":3.5})", 600, 900},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto s = AlarmScheduleFromJson(c.json, nullptr);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->snoozeSeconds, c.snooze);
        EXPECT_EQ(s->ringSeconds, c.ring);
    }
}

}  // namespace

// Monday 2024-03-18: the main alarm on weekdays at 7:00, an added one on
// weekdays at 7:30 and one for 6:45 only once; nobody answers.
TEST_F(AlarmAgentTest, AddedAlarmsRingBesideTheMainOneAndAOnceOnlyOneRingsOnce) {
    Schedule(At(2024, 3, 18, 7, 0), 0x3E);
    ScheduleAdded({{1, At(2024, 3, 18, 7, 30), 0x3E, "ジム"}, {2, At(2024, 3, 18, 6, 45), 0, "ゴミ出し"}});
    Start(At(2024, 3, 18, 6, 0));
    EXPECT_EQ(Stamp(*agent.NextOccurrence()), "2024-03-18 06:45:00");  // what the wake timer is set for
    RunUntil(At(2024, 3, 20, 12, 0));
    EXPECT_EQ(Rings(),
              (std::vector<std::string>{"03-18 06:45 ゴミ出し", "03-18 07:00 ティルカのアラーム", "03-18 07:30 ジム",
                                        "03-19 07:00 ティルカのアラーム", "03-19 07:30 ジム",
                                        "03-20 07:00 ティルカのアラーム", "03-20 07:30 ジム"}));
    // Each rang in the heroine's voice.
    EXPECT_EQ(fx.Times("sound-on").size(), 7u);
    const AlarmSchedule s = file.Read();
    ASSERT_TRUE(s.Added(2));
    EXPECT_TRUE(s.Added(2)->spent);
    EXPECT_EQ(Stamp(s.Added(1)->alarm.content.fireTime), "2024-03-21 07:30:00");
    // A restarted agent does not ring the spent one again.
    AlarmAgent restarted(file, fx, steadyClock);
    restarted.Reload(fx.now);
    EXPECT_EQ(Stamp(*restarted.NextOccurrence()), "2024-03-21 07:00:00");
}

// A snooze of an added alarm rings that alarm again, also after a restart of the agent.
TEST_F(AlarmAgentTest, ASnoozeOfAnAddedAlarmRingsThatAlarmAgain) {
    Schedule(At(2024, 3, 18, 7, 0), 0x3E);
    ScheduleAdded({{3, At(2024, 3, 18, 7, 30), 0, "ジム"}});
    Start(At(2024, 3, 18, 7, 20));
    RunUntil(At(2024, 3, 18, 7, 31));
    ASSERT_TRUE(agent.ringingId());
    agent.OnAnswer(*agent.ringingId(), AlarmAgent::Answer::Snooze, fx.now);
    EXPECT_EQ(file.Read().snoozeOf, 3);
    // The app switches the rung once-only alarm off meanwhile: its snooze still rings it.
    ScheduleAdded({});
    ASSERT_TRUE(file.Read().Added(3));
    AlarmAgent restarted(file, fx, steadyClock);
    restarted.Reload(fx.now);
    fx.rings.clear();
    for (auto wake = restarted.NextWake(); wake && wake->ToSerialSeconds() <= At(2024, 3, 18, 7, 42).ToSerialSeconds();
         wake = restarted.NextWake()) {
        Pass(*wake);
        restarted.Tick(*wake);
    }
    EXPECT_EQ(Rings(), std::vector<std::string>{"03-18 07:41 ジム"});
    restarted.OnAnswer(*restarted.ringingId(), AlarmAgent::Answer::Dismiss, fx.now);
    ScheduleAdded({});
    EXPECT_FALSE(file.Read().Added(3));  // gone once its snooze rang
}

// While the window is on screen it rings an added alarm itself; the agent keeps quiet.
TEST_F(AlarmAgentTest, TheAgentKeepsQuietAboutAnAddedAlarmTheAppRang) {
    fx.appOnScreen = true;
    ScheduleAdded({{1, At(2024, 3, 18, 7, 30), 127, "ジム"}});
    file.Update([](AlarmSchedule& s) { s.appOnScreen = true; });
    Start(At(2024, 3, 18, 7, 29));
    Jump(At(2024, 3, 18, 7, 30, 2));
    file.Update([](AlarmSchedule& s) { s.appRings = DateTime{2024, 3, 18, 7, 30, 0, 0}; });
    agent.Reload(fx.now);
    Jump(At(2024, 3, 18, 7, 31));
    EXPECT_TRUE(Rings().empty());
    EXPECT_EQ(fx.Count("the app rang the alarm of 2024-03-18 07:30:00 itself"), 1);
}

// The app schedules its list on every start and change: what did not change
// keeps the agent's progress; a change starts afresh.
TEST_F(AlarmAgentTest, SchedulingTheAddedAlarmsAgainKeepsWhatDidNotChange) {
    ScheduleAdded({{1, At(2024, 3, 18, 7, 30), 127, "ジム"}, {2, At(2024, 3, 18, 6, 45), 0, "ゴミ出し"}});
    Start(At(2024, 3, 18, 6, 0));
    RunUntil(At(2024, 3, 18, 8, 0));
    const int oldId = file.Read().Added(1)->alarm.content.id;
    struct Case {
        const char* what;
        std::vector<Added> again;
        std::string fire1;  // of key 1 after
        bool spent2;
    };
    const Case cases[] = {
        {"the same, from a later start",
         {{1, At(2024, 3, 25, 7, 30), 127, "ジム"}, {2, At(2024, 3, 18, 6, 45), 0, "ゴミ出し"}},
         "2024-03-19 07:30:00",
         true},
        {"another time, the once-only one again",
         {{1, At(2024, 3, 18, 9, 0), 127, "ジム"}, {2, At(2024, 3, 19, 6, 45), 0, "ゴミ出し"}},
         "2024-03-18 09:00:00",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScheduleAdded(c.again);
        const AlarmSchedule s = file.Read();
        ASSERT_TRUE(s.Added(1) && s.Added(2));
        EXPECT_EQ(Stamp(s.Added(1)->alarm.content.fireTime), c.fire1);
        EXPECT_EQ(s.Added(2)->spent, c.spent2);
    }
    EXPECT_NE(file.Read().Added(1)->alarm.content.id, oldId);
    agent.Reload(fx.now);
    fx.rings.clear();
    RunUntil(At(2024, 3, 18, 9, 1));
    EXPECT_EQ(Rings(), std::vector<std::string>{"03-18 09:00 ジム"});
}

TEST(AlarmScheduleFile, AddedAlarmsThatFailTheirChecksAreDropped) {
    auto entry = [](int key) {
        return nlohmann::json{{"key", key},
                              {"notification",
                               {{"id", 5 + key},
                                {"channel", "tlk_alarm_04"},
                                {"title", "ジム"},
                                {"text", ""},
                                {"smallIcon", "small_icon"},
                                {"largeIcon", "large_icon"},
                                {"intent", "Week:0x3E"},
                                {"fire", "2024-03-18 07:30:00"},
                                {"number", 1}}},
                              {"once", false}};
    };
    nlohmann::json added = nlohmann::json::array({entry(1), entry(1), entry(0), entry(10000), "x", entry(2)});
    for (int k = 3; k <= 14; ++k) added.push_back(entry(k));
    std::string error;
    auto s = AlarmScheduleFromJson(nlohmann::json{{"added", added}, {"snoozeOf", -4}}.dump(), &error);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->added.size(), AlarmSchedule::kMaxAdded);
    EXPECT_EQ(s->added[0].alarm.key, 1);
    EXPECT_EQ(s->added[1].alarm.key, 2);
    EXPECT_EQ(s->snoozeOf, 0);
    EXPECT_NE(error.find("an added alarm"), std::string::npos) << error;
    // Its ids (up to 15) are kept clear of: a new notification gets another.
    EXPECT_GE(s->nextId, 16);
    auto again = AlarmScheduleFromJson(AlarmScheduleToJson(*s), &error);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *s);
}

// --- the schedule made to agree with the settings file ------------------------------------------

// With no window to do it, the agent makes the main alarm what the settings
// file says: missing, damaged or different, it is scheduled again; off, it
// goes. One that already rings as the settings say is left alone, in
// whatever language its texts are.
enum class Before { NoSchedule, Damaged, TilkaAtSeven, TilkaAtSevenInEnglish };
struct FollowCase {
    const char* name;
    Before before;  // the schedule as it stands
    AlarmSettings settings;
    std::vector<std::string> rings;  // from Saturday 2024-03-16 6:00 to Monday 12:00
    bool rewritten;                  // the schedule file was written for it
};

class FollowSettingsTest : public AlarmAgentTest, public ::testing::WithParamInterface<FollowCase> {
protected:
    void Given(Before before) {
        if (before == Before::Damaged) {
            std::filesystem::create_directories(folder.path + "/SaveData");
            std::ofstream(file.path()) << "{\"alarm\": {\"id\": ";
        }
        if (before == Before::TilkaAtSeven || before == Before::TilkaAtSevenInEnglish)
            Schedule(At(2024, 3, 16, 7, 0), 0x7F);
        if (before == Before::TilkaAtSevenInEnglish)
            file.Update([](AlarmSchedule& s) { s.alarm->title = "Tilka's alarm"; });
    }
};

TEST_P(FollowSettingsTest, TheMainAlarmAgreesWithTheSettingsFile) {
    const FollowCase& c = GetParam();
    Given(c.before);
    const int writes = storage.writes;
    fx.now = At(2024, 3, 16, 6, 0);
    agent.FollowSettings(c.settings, fx.now);
    EXPECT_EQ(storage.writes > writes, c.rewritten);
    Start(fx.now);
    RunUntil(At(2024, 3, 18, 12, 0));
    EXPECT_EQ(Rings(), c.rings);
    // Made once: following the same settings again writes nothing.
    const int after = storage.writes;
    agent.FollowSettings(c.settings, fx.now);
    EXPECT_EQ(storage.writes, after);
}

constexpr int kTilka = 2, kTilkasFourthVoice = 3;  // the fixture's schedule: tlk_alarm_04
using B = Before;
INSTANTIATE_TEST_SUITE_P(
    AlarmAgent, FollowSettingsTest,
    ::testing::Values(
        FollowCase{"NoSchedule",
                   B::NoSchedule,
                   {true, 7, 30, 0x7F, 2, 1},
                   {"03-16 07:30 セルマのアラーム", "03-17 07:30 セルマのアラーム", "03-18 07:30 セルマのアラーム"},
                   true},
        FollowCase{"DamagedSchedule",
                   B::Damaged,
                   {true, 7, 0, 0x7F, 0, 3},
                   {"03-16 07:00 ユルネのアラーム", "03-17 07:00 ユルネのアラーム", "03-18 07:00 ユルネのアラーム"},
                   true},
        FollowCase{
            "AnotherTime",
            B::TilkaAtSeven,
            {true, 8, 15, 0x7F, kTilkasFourthVoice, kTilka},
            {"03-16 08:15 ティルカのアラーム", "03-17 08:15 ティルカのアラーム", "03-18 08:15 ティルカのアラーム"},
            true},
        FollowCase{
            "AnotherHeroine",
            B::TilkaAtSeven,
            {true, 7, 0, 0x7F, 0, 0},
            {"03-16 07:00 ヴィオネのアラーム", "03-17 07:00 ヴィオネのアラーム", "03-18 07:00 ヴィオネのアラーム"},
            true},
        FollowCase{"WeekdaysOnly",
                   B::TilkaAtSeven,
                   {true, 7, 0, 0x3E, kTilkasFourthVoice, kTilka},
                   {"03-18 07:00 ティルカのアラーム"},
                   true},
        FollowCase{"SwitchedOff", B::TilkaAtSeven, {false, 7, 0, 0x7F, kTilkasFourthVoice, kTilka}, {}, true},
        FollowCase{"OnNoWeekday", B::TilkaAtSeven, {true, 7, 0, 0, kTilkasFourthVoice, kTilka}, {}, true},
        FollowCase{"OffAndNothingScheduled", B::NoSchedule, {false, 7, 0, 0x7F, 0, 0}, {}, false},
        FollowCase{
            "Agrees",
            B::TilkaAtSeven,
            {true, 7, 0, 0x7F, kTilkasFourthVoice, kTilka},
            {"03-16 07:00 ティルカのアラーム", "03-17 07:00 ティルカのアラーム", "03-18 07:00 ティルカのアラーム"},
            false},
        FollowCase{"AgreesInEnglish",
                   B::TilkaAtSevenInEnglish,
                   {true, 7, 0, 0x7F, kTilkasFourthVoice, kTilka},
                   {"03-16 07:00 Tilka's alarm", "03-17 07:00 Tilka's alarm", "03-18 07:00 Tilka's alarm"},
                   false},
        FollowCase{
            "NoTimeOfDay",
            B::TilkaAtSeven,
            {true, 25, 0, 0x7F, 0, 0},
            {"03-16 07:00 ティルカのアラーム", "03-17 07:00 ティルカのアラーム", "03-18 07:00 ティルカのアラーム"},
            false},
        FollowCase{
            "StrayHeroineAndVoice",
            B::NoSchedule,
            {true, 7, 0, 0x7F, 9, -4},
            {"03-16 07:00 ヴィオネのアラーム", "03-17 07:00 ヴィオネのアラーム", "03-18 07:00 ヴィオネのアラーム"},
            true}),
    [](const auto& info) { return std::string(info.param.name); });
// A snooze that waits keeps waiting when the alarm is made again, and goes with an alarm switched off.
TEST_F(AlarmAgentTest, FollowingTheSettingsKeepsTheSnoozeOfAnAlarmStillOn) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "made again" : "switched off");
        Schedule(At(2024, 3, 16, 7, 0), 0x7F);
        file.Update([](AlarmSchedule& s) { s.snooze = At(2024, 3, 16, 6, 10); });
        fx.now = At(2024, 3, 16, 6, 0);
        agent.FollowSettings({on, 9, 0, 0x7F, 0, 1}, fx.now);
        EXPECT_EQ(file.Read().snooze.has_value(), on);
        EXPECT_EQ(file.Read().alarm.has_value(), on);
    }
}

// The agent's sound is her voice's channel.
TEST_F(AlarmAgentTest, AnAlarmMadeFromTheSettingsRingsHerVoice) {
    fx.now = At(2024, 3, 16, 6, 0);
    agent.FollowSettings({true, 7, 0, 0x7F, 4, 3}, fx.now);
    Start(fx.now);
    RunUntil(At(2024, 3, 16, 7, 1));
    ASSERT_EQ(fx.Times("sound-on").size(), 1u);
    auto on = std::find_if(fx.done.begin(), fx.done.end(), [](const Effect& e) { return e.what == "sound-on"; });
    EXPECT_EQ(on->text, "yrn_alarm_05");
    EXPECT_EQ(file.Read().alarm->largeIcon, "large_icon_yrn");
    EXPECT_EQ(file.Read().alarm->text, "時間よ～");
}

// The wake timer's rules without D-Bus: which timer for which next
// occurrence, one at a time, removed when no alarm is on; a refusal said
// once in the log and once to the window; the delay on going to sleep held
// while the timer is in place; and the status file the window reads.
#include "agent/wake_keeper.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/test_runtime.h"

namespace {

DateTime At(int day, int hour, int minute, int second = 0) { return DateTime{2027, 1, day, hour, minute, second, 0}; }

struct RecordingTimers : WakeTimerService {
    std::vector<std::string> calls;  // "set TIME" or "remove"
    Result answer;
    Result Set(const std::string& onCalendar) override {
        calls.push_back("set " + onCalendar);
        return answer;
    }
    Result Remove() override {
        calls.push_back("remove");
        return {};
    }
};

struct RecordingHold : KeepAwake {
    bool held = false;
    void SetHeld(bool h) override { held = h; }
};

struct WakeKeeperTest : ::testing::Test {
    RecordingTimers timers;
    RecordingHold delay;
    MemoryLog log;
    std::vector<WakeStatus> reports;
    WakeKeeper keeper{timers, delay, log, [this](const WakeStatus& s) { reports.push_back(s); }};
};

TEST_F(WakeKeeperTest, EachChangeOfTheNextOccurrenceSetsOneTimerAMinuteBefore) {
    struct Step {
        const char* what;
        std::optional<DateTime> occurrence;
        DateTime now;
        std::vector<std::string> calls;  // what this step asks of systemd
        bool delayHeld;
    };
    const Step steps[] = {
        {"the alarm is set", At(5, 7, 0), At(4, 22, 0), {"set 2027-01-05 06:59:00"}, true},
        {"nothing changed", At(5, 7, 0), At(4, 23, 0), {}, true},
        {"a snooze", At(5, 7, 11), At(5, 7, 1), {"set 2027-01-05 07:10:00"}, true},
        {"a snooze in less than the lead", At(5, 7, 30), At(5, 7, 29, 30), {"set 2027-01-05 07:30:00"}, true},
        {"due now: left as it is", At(5, 7, 30), At(5, 7, 30), {}, true},
        {"the next day", At(6, 7, 0), At(5, 7, 31), {"set 2027-01-06 06:59:00"}, true},
        {"the alarm switched off", std::nullopt, At(5, 8, 0), {"remove"}, false},
        {"still off", std::nullopt, At(5, 9, 0), {}, false},
        {"on again", At(6, 6, 30), At(5, 9, 0), {"set 2027-01-06 06:29:00"}, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        timers.calls.clear();
        keeper.Follow(s.occurrence, s.now);
        EXPECT_EQ(timers.calls, s.calls);
        EXPECT_EQ(delay.held, s.delayHeld);
    }
    EXPECT_EQ(reports.size(), 1u);  // wakes, said once
    EXPECT_TRUE(SleepWakeProblemText(reports[0]).empty());
}

TEST_F(WakeKeeperTest, ARefusedTimerIsSaidOnceAndTheWindowIsToldWhy) {
    timers.answer = {WakeTimerService::Outcome::NotPermitted, "Operation not permitted"};
    keeper.Follow(At(5, 7, 0), At(4, 22, 0));
    keeper.Follow(At(5, 7, 10), At(5, 7, 1));  // a snooze: asked again, refused again
    keeper.Follow(At(6, 7, 0), At(5, 7, 20));
    EXPECT_EQ(timers.calls.size(), 3u);
    EXPECT_FALSE(keeper.inPlace());
    EXPECT_FALSE(delay.held);  // nothing to make sure of before a sleep
    ASSERT_EQ(log.lines.size(), 1u) << ::testing::PrintToString(log.lines);
    EXPECT_NE(log.lines[0].find("will not wake"), std::string::npos);
    EXPECT_NE(log.lines[0].find("Operation not permitted"), std::string::npos);
    EXPECT_NE(log.lines[0].find("254"), std::string::npos);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(SleepWakeProblemText(reports[0]), "スリープ中はアラームが鳴りません（systemd が 254 より古いため）");
    // The user's systemd was mended (a drop-in, a newer systemd): the next change works and says so.
    timers.answer = {};
    keeper.Follow(At(7, 7, 0), At(6, 8, 0));
    EXPECT_TRUE(keeper.inPlace());
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(SleepWakeProblemText(reports[1]).empty());
}

TEST_F(WakeKeeperTest, EachReasonHasALineOfItsOwnInTheSettings) {
    using O = WakeTimerService::Outcome;
    const std::pair<O, const char*> lines[] = {
        {O::Done, ""},
        {O::NotPermitted, "スリープ中はアラームが鳴りません（systemd が 254 より古いため）"},
        {O::NoManager, "スリープ中はアラームが鳴りません（ユーザーの systemd が動いていないため）"},
        {O::NoBus, "スリープ中はアラームが鳴りません（D-Bus のセッションがないため）"},
        {O::Failed, "スリープ中はアラームが鳴りません（スリープ解除のタイマーを作れないため）"},
    };
    for (const auto& [outcome, line] : lines) {
        const WakeStatus status{outcome, "detail"};
        EXPECT_EQ(SleepWakeProblemText(status), line);
        // Through the file the agent leaves for the window.
        auto read = WakeStatusFromJson(WakeStatusToJson(status));
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, status);
    }
    for (const char* bad : {"", "{", "[]", "{\"wake\": 3}", "{\"wake\": \"maybe\"}", "null"})
        EXPECT_FALSE(WakeStatusFromJson(bad)) << bad;
}

TEST_F(WakeKeeperTest, GoingToSleepMakesSureOfTheTimerThenLetsTheSleepGoOn) {
    keeper.BeforeSleep();  // no alarm: nothing asked
    EXPECT_TRUE(timers.calls.empty());
    keeper.Follow(At(5, 7, 0), At(4, 22, 0));
    ASSERT_TRUE(delay.held);
    timers.calls.clear();
    log.lines.clear();
    keeper.BeforeSleep();
    EXPECT_EQ(timers.calls, std::vector<std::string>{"set 2027-01-05 06:59:00"});
    EXPECT_FALSE(delay.held);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("going to sleep"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("2027-01-05 06:59:00"), std::string::npos) << log.lines[0];
    keeper.AfterSleep();
    EXPECT_TRUE(delay.held);
}

}  // namespace

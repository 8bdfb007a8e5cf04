// The wake timer against a stand-in user systemd on a private bus
// (tests/support/fake_login_managers.py): the transient timer and its
// service as systemd is asked for them, one at a time, their removal, and
// what each way of failing becomes.
#include <gtest/gtest.h>

#include "platform/desktop/systemd_wake_timer.h"
#include "support/fake_login_managers.h"
#include "support/scoped_env.h"
#include "support/test_runtime.h"

namespace {

const std::vector<std::string> kAgent = {"/usr/bin/luminabel", "--alarm-agent",
                                         "--data-dir",         "/home/u/.local/share/luminabel",
                                         "--assets",           "/usr/share/luminabel/assets"};

class WakeTimerContract : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string why; !PrivateBusService::Available(folder.path, &why)) GTEST_SKIP() << why;
    }
    std::unique_ptr<FakeLoginManagers> Start(const char* systemdMode) {
        auto managers = std::make_unique<FakeLoginManagers>(folder.path + "/managers.jsonl",
                                                            std::vector<std::string>{"--systemd", systemdMode});
        EXPECT_FALSE(managers->address.empty()) << "the stand-in systemd did not start";
        return managers;
    }
    SystemdWakeTimer Timer(const std::string& address) {
        return SystemdWakeTimer({address, kAgent, std::chrono::seconds(3), 5000});
    }
    TempFolder folder;
    // The agent's zone: the timer is asked for in UTC, whatever zone the manager keeps.
    ScopedEnv zone{"TZ", "JST-9"};
};

TEST_F(WakeTimerContract, EachChangeReplacesTheOneTimerByOneThatWakesTheMachineAtItsTime) {
    auto managers = Start("ok");
    SystemdWakeTimer timer = Timer(managers->address);
    // The alarm, its snooze, the next day's alarm (local times), and when they are in UTC.
    const char* times[] = {"2027-01-05 06:59:00", "2027-01-05 07:09:00", "2027-01-06 06:59:00"};
    const char* utc[] = {"2027-01-04 21:59:00 UTC", "2027-01-04 22:09:00 UTC", "2027-01-05 21:59:00 UTC"};
    for (const char* at : times) {
        const auto result = timer.Set(at);
        EXPECT_TRUE(result.ok()) << result.detail;
    }
    const auto starts = managers->Events("start");
    ASSERT_EQ(starts.size(), std::size(times));
    for (size_t i = 0; i < starts.size(); ++i) {
        SCOPED_TRACE(times[i]);
        const auto& s = starts[i];
        EXPECT_EQ(s.value("name", ""), "luminabel-wake.timer");
        EXPECT_EQ(s.value("mode", ""), "replace");
        const auto& props = s["props"];
        EXPECT_EQ(props["TimersCalendar"],
                  nlohmann::json::parse("[[\"OnCalendar\", \"" + std::string(utc[i]) + "\"]]"));
        EXPECT_EQ(props.value("WakeSystem", false), true);
        EXPECT_EQ(props.value("AccuracyUSec", 0), 1000000);
        EXPECT_EQ(props.value("RemainAfterElapse", true), false);
        // Its service only starts the agent, with an argument vector.
        ASSERT_EQ(s["aux"].size(), 1u);
        EXPECT_EQ(s["aux"][0].value("name", ""), "luminabel-wake.service");
        const auto& exec = s["aux"][0]["props"]["ExecStart"];
        ASSERT_EQ(exec.size(), 1u);
        EXPECT_EQ(exec[0][0], kAgent[0]);
        EXPECT_EQ(exec[0][1].get<std::vector<std::string>>(), kAgent);
        EXPECT_EQ(exec[0][2], false);
    }
    // Each one after the first goes only once the one before it stopped.
    const auto events = ParseTraceLines(ReadWholeFile(managers->log));
    int timersNow = 0;
    for (const auto& e : events) {
        if (e.value("name", "") != "luminabel-wake.timer") continue;
        if (e.value("ev", "") == "start") ++timersNow;
        if (e.value("ev", "") == "stop") --timersNow;
        EXPECT_LE(timersNow, 1) << e.dump();
    }
}

TEST_F(WakeTimerContract, NoAlarmLeavesNoTimer) {
    auto managers = Start("ok");
    SystemdWakeTimer timer = Timer(managers->address);
    EXPECT_TRUE(timer.Remove().ok());  // none yet: nothing to stop, and no failure
    ASSERT_TRUE(timer.Set("2027-01-05 06:59:00").ok());
    EXPECT_TRUE(timer.Remove().ok());
    const auto stops = managers->Events("stop");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].value("name", ""), "luminabel-wake.timer");
    EXPECT_EQ(managers->Events("start").size(), 1u);
    // Set again after the removal: a timer of its own, as new.
    EXPECT_TRUE(timer.Set("2027-01-06 06:59:00").ok());
}

// A session may keep a zone of its own (TZ) that the user's manager does not
// share, and summer time moves the hour: the timer names the alarm's instant.
TEST_F(WakeTimerContract, TheTimerIsDueAtTheAgentsInstantWhateverZoneTheManagerKeeps) {
    struct Case {
        const char *zone, *local, *utc;
    } cases[] = {
        {"UTC0", "2027-01-05 06:59:00", "2027-01-05 06:59:00 UTC"},
        {"JST-9", "2027-01-05 00:30:00", "2027-01-04 15:30:00 UTC"},  // the day before in UTC
        {"CET-1CEST,M3.5.0,M10.5.0/3", "2027-01-05 06:59:00", "2027-01-05 05:59:00 UTC"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", "2027-07-01 06:59:00", "2027-07-01 04:59:00 UTC"},  // summer time
        {"EST5EDT,M3.2.0,M11.1.0", "2027-12-31 23:59:00", "2028-01-01 04:59:00 UTC"},      // the next year
        {"EST5EDT,M3.2.0,M11.1.0", "2027-03-14 06:59:00", "2027-03-14 10:59:00 UTC"},      // the day it moves
    };
    auto managers = Start("ok");
    SystemdWakeTimer timer = Timer(managers->address);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.local);
        ScopedEnv zone("TZ", c.zone);
        ASSERT_TRUE(timer.Set(c.local).ok());
        EXPECT_EQ(managers->Events("start").back()["props"]["TimersCalendar"][0][1], c.utc);
    }
}

TEST_F(WakeTimerContract, AReplacedTimerThatGoesSlowlyAndTheAgentAlreadyInTheServiceAreWaitedForAndKept) {
    {
        auto managers = Start("lazy");
        SystemdWakeTimer timer = Timer(managers->address);
        ASSERT_TRUE(timer.Set("2027-01-05 06:59:00").ok());
        const auto result = timer.Set("2027-01-05 07:09:00");
        EXPECT_TRUE(result.ok()) << result.detail;
        EXPECT_EQ(managers->Events("start").back()["props"]["TimersCalendar"][0][1], "2027-01-04 22:09:00 UTC");
    }
    {
        // The agent runs as the timer's service (a wake started it): the timer points at it.
        folder.path += "/agent";
        std::filesystem::create_directories(folder.path);
        auto managers = Start("agent");
        SystemdWakeTimer timer = Timer(managers->address);
        const auto result = timer.Set("2027-01-05 06:59:00");
        EXPECT_TRUE(result.ok()) << result.detail;
        ASSERT_EQ(managers->Events("start").size(), 1u);
        EXPECT_TRUE(managers->Events("start")[0]["aux"].empty());
    }
}

TEST_F(WakeTimerContract, EachReasonTheTimerCannotBeMadeIsToldApart) {
    struct Case {
        const char* systemd;  // "" for no bus at all
        WakeTimerService::Outcome outcome;
        const char* detail;
    };
    const Case cases[] = {
        {"refuse", WakeTimerService::Outcome::NotPermitted, "Operation not permitted"},
        {"eperm", WakeTimerService::Outcome::NotPermitted, "Operation not permitted"},
        {"none", WakeTimerService::Outcome::NoManager, "org.freedesktop.systemd1"},
        {"", WakeTimerService::Outcome::NoBus, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.systemd);
        std::unique_ptr<FakeLoginManagers> managers;
        std::string address = "unix:path=" + folder.path + "/no-such-bus";
        if (*c.systemd) {
            managers = Start(c.systemd);
            address = managers->address;
        }
        SystemdWakeTimer timer = Timer(address);
        const auto result = timer.Set("2027-01-05 06:59:00");
        EXPECT_EQ(result.outcome, c.outcome) << result.detail;
        EXPECT_NE(result.detail.find(c.detail), std::string::npos) << result.detail;
        if (std::string(c.systemd) == "refuse") {
            // The failed timer is not left behind to block the next one.
            EXPECT_FALSE(managers->Events("reset").empty());
            EXPECT_EQ(timer.Set("2027-01-06 06:59:00").outcome, WakeTimerService::Outcome::NotPermitted);
            EXPECT_EQ(managers->Events("start").size(), 2u);
        }
    }
    // No session bus at all: nothing is started to make one.
    ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    ScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
    SystemdWakeTimer timer = Timer("");
    EXPECT_EQ(timer.Set("2027-01-05 06:59:00").outcome, WakeTimerService::Outcome::NoBus);
}

}  // namespace

// logind's inhibitor locks against a stand-in logind on a private bus
// (tests/support/fake_login_managers.py): what is asked for, that the lock is
// held exactly from SetHeld(true) to SetHeld(false) or the end of its owner,
// that a refusal is said once, and that PrepareForSleep is heard.
#include <gtest/gtest.h>

#include <glib.h>

#include <chrono>
#include <thread>

#include "platform/desktop/logind_inhibitor.h"
#include "support/fake_login_managers.h"
#include "support/test_runtime.h"

namespace {

using namespace std::chrono_literals;

class InhibitorContract : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string why; !PrivateBusService::Available(folder.path, &why)) GTEST_SKIP() << why;
    }
    std::unique_ptr<FakeLoginManagers> Start(std::vector<std::string> args) {
        args.insert(args.end(), {"--systemd", "none"});
        auto managers = std::make_unique<FakeLoginManagers>(folder.path + "/managers.jsonl", args);
        EXPECT_FALSE(managers->address.empty()) << "the stand-in logind did not start";
        return managers;
    }
    // The stand-in notices a lock let go on its own loop: wait for it.
    static bool Eventually(const std::function<bool()>& done) {
        for (auto until = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < until;) {
            if (done()) return true;
            std::this_thread::sleep_for(20ms);
        }
        return done();
    }
    TempFolder folder;
    MemoryLog log;
};

TEST_F(InhibitorContract, TheLockIsAskedForAsTheAlarmAndHeldUntilLetGoOrItsOwnerEnds) {
    auto managers = Start({});
    auto inhibitor = std::make_unique<LogindInhibitor>(
        LogindInhibitor::Options{"sleep:idle", "アラームが鳴っています", "block", managers->address}, &log);
    inhibitor->SetHeld(true);
    inhibitor->SetHeld(true);  // once is enough
    ASSERT_TRUE(inhibitor->held());
    auto asked = managers->Events("inhibit");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].value("what", ""), "sleep:idle");
    EXPECT_EQ(asked[0].value("who", ""), "ルミナベル");
    EXPECT_EQ(asked[0].value("why", ""), "アラームが鳴っています");
    EXPECT_EQ(asked[0].value("mode", ""), "block");
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(managers->Events("release").empty());  // held while ringing
    inhibitor->SetHeld(false);
    EXPECT_TRUE(Eventually([&] { return managers->Events("release").size() == 1; }));
    // Held again, then its owner goes (as the process does when it dies): the lock goes too.
    inhibitor->SetHeld(true);
    inhibitor.reset();
    EXPECT_TRUE(Eventually([&] { return managers->Events("release").size() == 2; }));
    EXPECT_TRUE(log.lines.empty()) << ::testing::PrintToString(log.lines);
}

TEST_F(InhibitorContract, ALockThatCannotBeHadIsSaidOnceAndNothingElseChanges) {
    struct Case {
        const char* logind;
        const char* logged;
    };
    const Case cases[] = {{"deny", "Permission denied"}, {"none", "org.freedesktop.login1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logind);
        log.lines.clear();
        auto managers = Start({"--logind", c.logind});
        LogindInhibitor inhibitor({"sleep:idle", "アラームが鳴っています", "block", managers->address}, &log);
        for (int ring = 0; ring < 3; ++ring) {
            inhibitor.SetHeld(true);
            EXPECT_FALSE(inhibitor.held());
            inhibitor.SetHeld(false);
        }
        ASSERT_EQ(log.lines.size(), 1u) << ::testing::PrintToString(log.lines);
        EXPECT_NE(log.lines[0].find(c.logged), std::string::npos) << log.lines[0];
    }
}

TEST_F(InhibitorContract, GoingToSleepAndWakingAreHeardAndADelayLockHoldsTheSleepUntilLetGo) {
    auto managers = Start({"--sleep-after", "0.5"});
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    std::vector<bool> heard;
    LogindInhibitor delay({"sleep", "確かめます", "delay", managers->address}, &log);
    delay.SetHeld(true);
    {
        LogindSleepWatch watch(
            [&](bool sleeping) {
                heard.push_back(sleeping);
                if (sleeping) delay.SetHeld(false);  // done: the sleep goes on
            },
            managers->address);
        std::string error;
        ASSERT_TRUE(watch.Start(&error)) << error;
        for (auto until = std::chrono::steady_clock::now() + 20s;
             heard.size() < 2 && std::chrono::steady_clock::now() < until;)
            g_main_context_iteration(context, FALSE) || (std::this_thread::sleep_for(10ms), true);
    }
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    // Awake again before the stand-in's own 5 s: the delay was let go at once.
    auto sleeps = managers->Events("sleep");
    ASSERT_EQ(sleeps.size(), 1u);
    EXPECT_EQ(sleeps[0]["delays"].size(), 1u);
    EXPECT_EQ(managers->Events("release").size(), 1u);
}

}  // namespace

// The window's ring keeps the machine awake and the screen on, for the ring
// only: the logind lock on its own thread against the stand-in logind, the
// screen saver through SDL, and the real window ringing and stopped.
#include "platform/desktop/window_keep_awake.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/fake_login_managers.h"
#include "support/test_runtime.h"

namespace {

using namespace std::chrono_literals;

bool Eventually(const std::function<bool()>& done) {
    for (auto until = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < until;) {
        if (done()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return done();
}

class WindowKeepAwakeTest : public ::testing::Test {
protected:
    // Both the skip and the failed assertion return early, and GoogleTest then leaves out the test
    // body, so the bodies use managers without a null check.
    void SetUp() override {
        if (std::string why; !PrivateBusService::Available(folder.path, &why)) GTEST_SKIP() << why;
        managers = std::make_unique<FakeLoginManagers>(folder.path + "/managers.jsonl",
                                                       std::vector<std::string>{"--systemd", "none"});
        ASSERT_FALSE(managers->address.empty()) << "the stand-in logind did not start";
    }
    TempFolder folder;
    MemoryLog log;
    std::unique_ptr<FakeLoginManagers> managers;
};

TEST_F(WindowKeepAwakeTest, TheLockIsHeldOnItsOwnThreadFromTheRingToItsEndAndTheScreenSaverWaits) {
    // SDL reads the driver's name and the screen saver hint while video starts, so both are set
    // before SDL_InitSubSystem. Without the hint SDL turns the screen saver off itself, and the
    // first check below would fail.
    ASSERT_EQ(SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1), 0);
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    RecordingTrace trace;
    {
        WindowKeepAwake awake(log, &trace, managers->address);
        EXPECT_TRUE(SDL_IsScreenSaverEnabled());                      // outside a ring, as the desktop sets it
        for (int frame = 0; frame < 5; ++frame) awake.SetHeld(true);  // every frame of the ring
        EXPECT_FALSE(SDL_IsScreenSaverEnabled());
        // Waiting here makes sure the lock was really taken before SetHeld(false) asks for its
        // release. A count of exactly one also shows that the five calls asked once.
        EXPECT_TRUE(Eventually([&] { return managers->Events("inhibit").size() == 1; }));
        awake.SetHeld(false);
        EXPECT_TRUE(SDL_IsScreenSaverEnabled());
        EXPECT_TRUE(Eventually([&] { return managers->Events("release").size() == 1; }));
        // Left held on purpose: the end of the scope destroys the object, which has to give back
        // both the lock and the screen saver.
        awake.SetHeld(true);  // the window closes while it rings
        EXPECT_TRUE(Eventually([&] { return managers->Events("inhibit").size() == 2; }));
    }
    // Checked before video is shut down, because SDL reports the screen saver as enabled whenever
    // video is not running.
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_TRUE(Eventually([&] { return managers->Events("release").size() == 2; }));
    const auto asked = managers->Events("inhibit");
    EXPECT_EQ(asked[0].value("what", ""), "sleep:idle");
    EXPECT_EQ(asked[0].value("mode", ""), "block");
    EXPECT_EQ(asked[0].value("why", ""), "アラームが鳴っています");
    // Three changes are traced: held, let go, held again. The repeated calls add none.
    EXPECT_EQ(std::count_if(trace.events.begin(), trace.events.end(), [](const auto& e) { return e.ev == "awake"; }),
              3);
}

// The real window rings at 7:00 and a touch stops it: the lock is held from
// the ring to the touch, no longer.
TEST_F(WindowKeepAwakeTest, TheWindowHoldsTheMachineAwakeWhileItRingsAndLetsGoWhenStopped) {
    const std::string data = folder.path + "/data";
    std::filesystem::create_directories(data + "/SaveData");
    std::ofstream(data + "/SaveData/settings.json")
        << R"({"DateSettings":{"AlarmEnable":true,"AlarmHou":7,"AlarmMin":0,"AlarmDow":127,"CurAlarmVoice":0}})";
    const std::string script = folder.path + "/ring.txt", trace = folder.path + "/trace.jsonl";
    // The clock starts at 06:59:52, so the ring begins about 8 seconds in and the tap comes about
    // 6 seconds into it. The last 2 seconds leave time for the stop before the program quits.
    std::ofstream(script) << "wait 14\ntap 100 1000\nwait 2\nquit\n";
    AppRun run =
        RunApp({"--script", script, "--clock", "2024-03-18 06:59:52", "--data-dir", data, "--assets",
                LUMINABEL_ASSET_DIR, "--trace", trace},
               folder.path,
               {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "XDG_STATE_HOME=" + folder.path + "/state",
                "DBUS_SYSTEM_BUS_ADDRESS=" + managers->address, "DBUS_SESSION_BUS_ADDRESS="});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto events = ParseTraceLines(ReadWholeFile(trace));
    std::vector<bool> held;
    for (const auto& e : EventsNamed(events, "awake")) held.push_back(e.value("held", false));
    EXPECT_EQ(held, (std::vector<bool>{true, false})) << ReadWholeFile(trace);
    // The release is waited for first. Once it is logged the inhibit before it is logged too, so
    // the next count needs no polling.
    ASSERT_TRUE(Eventually([&] { return managers->Events("release").size() == 1; })) << ReadWholeFile(managers->log);
    ASSERT_EQ(managers->Events("inhibit").size(), 1u);
    EXPECT_EQ(managers->Events("inhibit")[0].value("what", ""), "sleep:idle");
    // Held from the ring's start to its stop, in the trace's order.
    auto first = [&](const char* ev, const std::function<bool(const nlohmann::json&)>& also) {
        // Gives the index of the first matching event, or events.size() when there is none, which
        // the last comparison below relies on.
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i].value("ev", "") == ev && also(events[i])) return i;
        return events.size();
    };
    auto alarmChannel = [](const nlohmann::json& e) { return e.value("channel", "") == "AlarmVoiceManager"; };
    const size_t rings = first("play", alarmChannel), stops = first("stop", alarmChannel);
    // The defaults differ so that an event without a held field matches neither search.
    const size_t on = first("awake", [](const auto& e) { return e.value("held", false); });
    const size_t off = first("awake", [](const auto& e) { return !e.value("held", true); });
    EXPECT_LT(rings, on);
    EXPECT_LT(on, stops);
    EXPECT_LT(stops, off);
    // With the three comparisons above this makes one rising chain below events.size(), so it also
    // proves that all four events were found.
    EXPECT_LT(off, events.size());
}

}  // namespace

// The built binary, headless, with a settings file that sets the alarm to
// 7:00 on Monday to Friday: it rings on a Friday and stays quiet on a Saturday.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/run_app.h"
#include "support/test_runtime.h"

namespace {

namespace fs = std::filesystem;

class ClockHeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "data" / "SaveData");
        // Monday to Friday is 0x3E.
        std::ofstream(dir / "data" / "SaveData" / "settings.json")
            << R"({"DateSettings":{"AlarmEnable":true,"AlarmHou":7,"AlarmMin":0,"AlarmDow":62}})";
        std::ofstream(dir / "script.txt") << "wait 12\n"       // the title (4.6 s), then 7:00:00 at 10 s
                                             "tap 100 1000\n"  // anywhere on the screen
                                             "wait 1\n";
    }

    // Runs the binary with an argument vector (no shell) and returns the trace events.
    std::vector<nlohmann::json> Run(const std::string& clock) {
        std::vector<std::string> args = {
            "--headless", (dir / "script.txt").string(), "--data-dir", (dir / "data").string(), "--clock", clock};
        AppRun run = RunApp(args, dir.string());
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return ParseTraceLines(run.out);
    }

    static std::vector<nlohmann::json> OnChannel(const std::vector<nlohmann::json>& events, const std::string& ev,
                                                 const std::string& channel) {
        std::vector<nlohmann::json> out;
        for (const auto& e : events)
            if (e.value("ev", "") == ev && e.value("channel", "") == channel) out.push_back(e);
        return out;
    }

    TempFolder folder;  // removed with the fixture
    fs::path dir{folder.path};
};

TEST_F(ClockHeadlessTest, OnAFridayTheAlarmRingsAtSevenAndATapStopsIt) {
    std::vector<nlohmann::json> events = Run("2024-03-15 06:59:50");
    auto plays = OnChannel(events, "play", "AlarmVoiceManager");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_NEAR(plays[0]["t"].get<double>(), 10.0, 0.02);  // 7:00:00
    EXPECT_EQ(plays[0]["clips"], nlohmann::json::array({"Voice/Char_vne/vne_alarm_01"}));
    EXPECT_TRUE(plays[0]["loop"].get<bool>());

    bool saved = false;
    for (const auto& e : events)
        saved |= e.value("ev", "") == "save" && std::abs(e["t"].get<double>() - plays[0]["t"].get<double>()) < 1e-6;
    EXPECT_TRUE(saved) << "no save in the frame of the alarm";

    auto stops = OnChannel(events, "stop", "AlarmVoiceManager");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_GE(stops[0]["t"].get<double>(), 11.99);  // the frame the finger went down
    EXPECT_FALSE(stops[0]["callback"].get<bool>());
}

TEST_F(ClockHeadlessTest, OnASaturdayItStaysSilent) {
    std::vector<nlohmann::json> events = Run("2024-03-16 06:59:50");
    ASSERT_FALSE(events.empty());
    EXPECT_TRUE(OnChannel(events, "play", "AlarmVoiceManager").empty());
    EXPECT_TRUE(OnChannel(events, "stop", "AlarmVoiceManager").empty());
}

// The alarm is handed to the notification service at start, with the notice
// shown before; the headless service reports it in the trace.
TEST_F(ClockHeadlessTest, AStartWithTheNoticeShownSchedulesTheNotification) {
    std::ofstream(dir / "data" / "SaveData" / "settings.json")
        << R"({"DateSettings":{"AlarmEnable":true,"AlarmHou":7,"AlarmMin":0,"AlarmDow":62,"CurAlarmVoice":5},)"
           R"("AlarmAlert":true})";
    std::ofstream(dir / "script.txt") << "wait 0.1\n";
    std::vector<nlohmann::json> events = Run("2024-03-15 08:00:00");
    std::vector<nlohmann::json> schedules;
    size_t channels = 0;
    for (const auto& e : events) {
        if (e.value("ev", "") != "notify") continue;
        if (e.value("op", "") == "schedule") schedules.push_back(e);
        channels += e.value("op", "") == "channel";
    }
    EXPECT_EQ(channels, 20u);
    ASSERT_EQ(schedules.size(), 1u);
    EXPECT_EQ(schedules[0].value("fire", ""), "2024-03-16 07:00:00");
    EXPECT_EQ(schedules[0].value("title", ""), "ヴィオネのアラーム");
    EXPECT_EQ(schedules[0].value("text", ""), "時間だぞ～");
    EXPECT_EQ(schedules[0].value("intent", ""), "Week:0x3E");
    EXPECT_TRUE(schedules[0].value("channel", "").starts_with("vne_alarm_0"));
}

}  // namespace

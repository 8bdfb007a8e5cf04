// Setting the alarm as a user does, through the built app: the settings,
// the alarm switch, 7:05 Monday to Friday in the picker, confirm; then the
// alarm rings at 7:05 on that weekday. The first switch-on shows the alarm
// notice once; Return dismisses it.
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

constexpr const char* kScript = R"(wait 5
tap UIFadeGroup/SideMenu/Panel/Tab
wait 0.3
tap UIFadeGroup/SideMenu/Panel/Buttons/Setting
wait 0.6
tap SettingMenu/TopPanel/Frame/ClockTab
wait 0.2
tap SettingMenu/TopPanel/Frame/ClockPage/Alarm/Switch
wait 0.5
key return
wait 0.5
tap SettingMenu/TopPanel/Frame/ClockPage/Alarm/Picker
wait 0.5
edit SettingMenu/TopPanel/TimeSelector/Selector/LeftNumText 7
edit SettingMenu/TopPanel/TimeSelector/Selector/RightNumText 5
tap SettingMenu/TopPanel/TimeSelector/Selector/DowCheckGroup/Dow0
tap SettingMenu/TopPanel/TimeSelector/Selector/DowCheckGroup/Dow6
wait 0.3
tap SettingMenu/TopPanel/TimeSelector/Selector/Ok
wait 0.5
dump
key escape
wait 0.5
clock 2024-03-18 07:04:50
wait 15
)";

TEST(TopPanelHeadless, AlarmSetInThePickerRingsAtItsTime) {
    TempFolder folder;
    fs::path dir{folder.path};
    fs::path script = dir / "script.txt";
    std::ofstream(script) << kScript;
    // Monday morning.
    AppRun run =
        RunApp({"--headless", script.string(), "--data-dir", (dir / "data").string(), "--clock", "2024-03-18 06:30:00"},
               dir.string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<nlohmann::json> events = ParseTraceLines(run.out);

    int saves = 0;
    const nlohmann::json* lastSchedule = nullptr;
    const nlohmann::json* dump = nullptr;
    bool rang = false;
    int notices = 0;
    for (const auto& e : events) {
        std::string ev = e.value("ev", "");
        if (ev == "save") ++saves;
        if (ev == "notify" && e.value("op", "") == "schedule") lastSchedule = &e;
        if (ev == "dump") dump = &e;
        if (ev == "dialog" && e.value("state", "") == "open") {
            ++notices;
            EXPECT_NE(e.value("message", "").find("luminabel --alarm-agent"), std::string::npos) << e.dump();
        }
        if (ev == "play" && e.value("channel", "") == "AlarmVoiceManager" && e.value("loop", false)) rang = true;
    }
    EXPECT_GE(saves, 2);    // the switch, then the picker
    EXPECT_EQ(notices, 1);  // switching on and submitting the picker: the notice only once
    ASSERT_NE(lastSchedule, nullptr);
    EXPECT_EQ((*lastSchedule)["fire"], "2024-03-18 07:05:00");
    EXPECT_EQ((*lastSchedule)["intent"], "Week:0x3E");
    ASSERT_NE(dump, nullptr);
    const nlohmann::json* alarmText = DumpedObject(*dump, "SettingMenu/TopPanel/Frame/ClockPage/Alarm/Picker/Value");
    ASSERT_NE(alarmText, nullptr);
    EXPECT_EQ((*alarmText)["text"], "7:05");
    const nlohmann::json* days = DumpedObject(*dump, "SettingMenu/TopPanel/Frame/ClockPage/Alarm/Days");
    ASSERT_NE(days, nullptr);
    EXPECT_EQ((*days)["text"], "平日");
    EXPECT_TRUE(rang);
}

// The same alarm with the keyboard alone, as a user without a mouse sets
// it: Tab to each control, Space to press it, typing over the selected
// digits, Return for 決定. The picker's days start as every day.
constexpr const char* kKeyboardScript = R"(wait 5
key tab       # 1  the side menu's tab
key space     # 2  opens the side menu
wait 0.3
key tab       # 3  カメラ
key tab       # 4  占い
key tab       # 5  設定
key space     # 6  the settings
wait 0.6
key tab       # 7  画面設定
key tab       # 8  キャラクター変更
key tab       # 9  背景変更
key tab       # 10 ボタンを自動で隠す
key tab       # 11 傾きでキャラを揺らさない
key tab       # 12 時計設定
key space     # 13 the clock page
wait 0.3
key tab       # 14 時報
key tab       # 15 the alarm switch
key tab       # 16 the alarm time
key space     # 17 the time picker
wait 0.3
key tab       # 18 the hour, its digits selected
frames 2
type 7        # 19
key tab       # 20 the minute, its digits selected
frames 2
type 05       # 21 22
key tab       # 23 日
frames 2
key space     # 24 日 off
key tab       # 25 月
key tab       # 26 火
key tab       # 27 水
key tab       # 28 木
key tab       # 29 金
key tab       # 30 土
key space     # 31 土 off
key return    # 32 決定
wait 0.5
quit
)";

TEST(TopPanelHeadless, TheAlarmCanBeSetWithTheKeyboardAlone) {
    TempFolder folder;
    fs::path dir{folder.path};
    fs::path script = dir / "script.txt";
    std::ofstream(script) << kKeyboardScript;
    AppRun run =
        RunApp({"--headless", script.string(), "--data-dir", (dir / "data").string(), "--clock", "2024-03-18 06:30:00"},
               dir.string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json saved =
        nlohmann::json::parse(ReadWholeFile((dir / "data" / "SaveData" / "settings.json").string()), nullptr, false);
    ASSERT_TRUE(saved.is_object());
    const nlohmann::json& date = saved["DateSettings"];
    EXPECT_EQ(date["AlarmHou"], 7);
    EXPECT_EQ(date["AlarmMin"], 5);
    EXPECT_EQ(date["AlarmDow"], 0x3E);
    EXPECT_EQ(date["AlarmEnable"], true);
    std::vector<nlohmann::json> events = ParseTraceLines(run.out);
    std::vector<nlohmann::json> focus = EventsNamed(events, "focus");
    ASSERT_FALSE(focus.empty());
    EXPECT_EQ(focus.back()["path"], "SettingMenu/TopPanel/TimeSelector/Selector/DowCheckGroup/Dow6");
}

}  // namespace

// The built app in English: every text on the clock, the settings' three
// pages, the pickers, the panels, the fortune, photo and camera mode, a
// message box, the first-time notice and a ringing alarm is English (no kana
// or kanji), and the same screens in Japanese are as they always were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/language.h"
#include "support/run_app.h"
#include "support/test_runtime.h"

namespace {

namespace fs = std::filesystem;

// Each step ends in a dump of the screen it opens.
constexpr const char* kTour = R"(wait 5
dump
tap UIFadeGroup/SideMenu/Panel/Tab
wait 0.5
dump
tap UIFadeGroup/SideMenu/Panel/Buttons/Setting
wait 1
dump
tap SettingMenu/TopPanel/Frame/ClockTab
wait 0.5
dump
tap SettingMenu/TopPanel/Frame/ClockPage/Alarm/Picker
wait 0.5
dump
key escape
wait 0.5
tap SettingMenu/TopPanel/Frame/ClockPage/Birthday/Picker
wait 0.5
dump
key escape
wait 0.5
tap SettingMenu/TopPanel/Frame/AppTab
wait 0.5
dump
tap SettingMenu/TopPanel/Frame/AppPage/PhotoResetBtn
wait 0.5
dump
key escape
wait 0.5
tap SettingMenu/TopPanel/Frame/ScreenTab
wait 0.5
tap SettingMenu/TopPanel/Frame/ScreenPage/CharaBtn
wait 1
dump
tap SettingMenu/CharaPanel/Sheet/Next
wait 1
dump
key escape
wait 1
key escape
wait 1
tap SettingMenu/TopPanel/Frame/ScreenPage/BGBtn
wait 1
dump
key escape
wait 1
tap SettingMenu/TopPanel/Frame/CloseBtn
wait 1
tap UIFadeGroup/SideMenu/Panel/Tab
wait 0.5
tap UIFadeGroup/SideMenu/Panel/Buttons/Omikuji
wait 1
dump
wait 4
dump
key escape
wait 4
tap UIFadeGroup/SwitchBtn
wait 2.5
dump
tap UIFadeGroup/SwitchBtn
wait 2.5
tap UIFadeGroup/SideMenu/Panel/Tab
wait 0.5
tap UIFadeGroup/SideMenu/Panel/Buttons/Setting
wait 1
tap SettingMenu/TopPanel/Frame/ClockTab
wait 0.5
tap SettingMenu/TopPanel/Frame/ClockPage/Alarm/More
wait 1
dump
tap SettingMenu/AlarmsPanel/Sheet/Add
wait 0.5
dump
key escape
wait 0.5
tap SettingMenu/AlarmsPanel/Sheet/Back
wait 1
tap SettingMenu/TopPanel/Frame/ClockPage/RingBtn
wait 1
dump
tap SettingMenu/RingPanel/Sheet/Back
wait 1
tap SettingMenu/TopPanel/Frame/ClockPage/Hour12/Switch
wait 0.5
tap SettingMenu/TopPanel/Frame/ClockPage/Alarm/Switch
wait 1
dump
key return
wait 0.5
tap SettingMenu/TopPanel/Frame/ScreenTab
wait 0.5
tap SettingMenu/TopPanel/Frame/ScreenPage/CharaBtn
wait 1
tap SettingMenu/CharaPanel/Sheet/Next
wait 1
tap SettingMenu/ClothPanel/Sheet/Next
wait 1
dump
tap SettingMenu/PosePanel/Sheet/Next
wait 1
dump
key escape
wait 1
key escape
wait 1
key escape
wait 1
key escape
wait 1
tap SettingMenu/TopPanel/Frame/CloseBtn
wait 1
clock 2027-01-04 23:59:57
wait 5
dump
key return
wait 1
tap UIFadeGroup/SideMenu/Panel/Tab
wait 0.5
tap UIFadeGroup/SideMenu/Panel/Buttons/Camera
wait 3
dump
quit
)";

// The tour's dumps: clock, side menu, the three settings pages, both pickers,
// a message box, the character and cloth panels, the backgrounds, the
// fortune's drawing and result (0-12); photo mode, the added alarms and their
// picker, how alarms ring, the first-time notice over the 12-hour settings,
// the pose and face panels, the alarm ringing at 0:00, camera mode (13-21).
constexpr size_t kDumps = 22;

struct ShownText {
    std::string path, text;
};

// The texts of the objects a dump shows on screen.
std::vector<ShownText> TextsOnScreen(const nlohmann::json& dump) {
    std::vector<ShownText> out;
    for (const auto& o : dump["objects"])
        if (o.value("active", false) && o.value("alpha", 0.0) > 0 && o.contains("text"))
            out.push_back({o.value("path", ""), o.value("text", "")});
    return out;
}

// Where the object stands across the screen: its anchored x.
float PlaceOf(const nlohmann::json& dump, const std::string& path) {
    for (const auto& o : dump["objects"])
        if (o.value("path", "") == path && o.contains("pos")) return o["pos"][0].get<float>();
    ADD_FAILURE() << path << " is not in the dump";
    return 0;
}

std::vector<nlohmann::json> Tour(const std::string& language, const std::string& clock) {
    TempFolder folder;
    fs::path dir{folder.path};
    std::ofstream(dir / "tour.txt") << kTour;
    AppRun run = RunApp({"--headless", (dir / "tour.txt").string(), "--data-dir", (dir / "data").string(), "--clock",
                         clock, "--language", language},
                        dir.string());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<nlohmann::json> dumps;
    for (const auto& e : ParseTraceLines(run.out))
        if (e.value("ev", "") == "dump") dumps.push_back(e);
    return dumps;
}

TEST(EnglishScreens, NoScreenOfTheTourShowsKanaOrKanji) {
    const std::vector<nlohmann::json> dumps = Tour("en", "2027-01-04 07:30:00");
    ASSERT_EQ(dumps.size(), kDumps);
    for (size_t i = 0; i < dumps.size(); ++i) {
        for (const ShownText& s : TextsOnScreen(dumps[i])) {
            // A language is named in its own words, where one chooses it.
            if (s.path.ends_with("LanguageCheckGroup/Mark1/Label")) continue;
            EXPECT_FALSE(HoldsJapanese(s.text)) << "dump " << i << ": " << s.path << " shows " << s.text;
        }
    }
    // The clock's date line, the fortune's texts and the settings' title in English.
    auto text = [&](size_t dump, const std::string& path) {
        for (const ShownText& s : TextsOnScreen(dumps[dump]))
            if (s.path == path) return s.text;
        return std::string("(not shown)");
    };
    EXPECT_EQ(text(0, "ClockObj/DateManager/day"), "Mon 4 Jan 2027");
    EXPECT_EQ(text(2, "SettingMenu/TopPanel/Frame/Title"), "Settings");
    EXPECT_EQ(text(12, "OmikujiObj/ResultObj/Title"), "Today's fortune");
    EXPECT_EQ(text(13, "UIFadeGroup/PhotoHint/Button/Label").rfind("Make your own photo the background", 0), 0u);
    EXPECT_EQ(text(14, "SettingMenu/AlarmsPanel/Sheet/Title"), "More alarms");
    EXPECT_EQ(text(16, "SettingMenu/RingPanel/Sheet/Title"), "How alarms ring");
    EXPECT_EQ(text(17, "SettingMenu/TopPanel/Dialog/Select1/Text"), "Yes");  // the first-time notice
    EXPECT_EQ(text(17, "Toast/Card/Label"), "Rings in 16 h 30 min");
    EXPECT_EQ(text(20, "AlarmRing/Card/Time"), "12:00 AM");
    EXPECT_EQ(text(20, "AlarmRing/Card/Name"), "Vione's alarm");
    EXPECT_EQ(text(21, "CameraObj/CameraControls/Caution").rfind("Drag her", 0), 0u);
    // In English the half of the day follows the seconds.
    EXPECT_EQ(text(20, "ClockObj/DateManager/ampm"), "AM");
    EXPECT_GT(PlaceOf(dumps[20], "ClockObj/DateManager/ampm"), PlaceOf(dumps[20], "ClockObj/DateManager/sec"));
}

TEST(EnglishScreens, JapaneseShowsTheJapaneseTexts) {
    const std::vector<nlohmann::json> dumps = Tour("ja", "2027-01-04 07:30:00");
    ASSERT_EQ(dumps.size(), kDumps);
    auto text = [&](size_t dump, const std::string& path) {
        for (const ShownText& s : TextsOnScreen(dumps[dump]))
            if (s.path == path) return s.text;
        return std::string("(not shown)");
    };
    EXPECT_EQ(text(0, "ClockObj/DateManager/day"), "2027年01月04日(月)");
    EXPECT_EQ(text(2, "SettingMenu/TopPanel/Frame/Title"), "設定");
    EXPECT_EQ(text(12, "OmikujiObj/ResultObj/Title"), "今日の運勢");
    EXPECT_EQ(text(14, "SettingMenu/AlarmsPanel/Sheet/Title"), "追加したアラーム");
    EXPECT_EQ(text(20, "AlarmRing/Card/Time"), "午前 12:00");
    EXPECT_EQ(text(20, "ClockObj/DateManager/ampm"), "午前");
    EXPECT_LT(PlaceOf(dumps[20], "ClockObj/DateManager/ampm"), PlaceOf(dumps[20], "ClockObj/DateManager/hour"));
}

}  // namespace

// The built app in English: every text on the clock, the settings' three
// pages, the pickers, the panels, the fortune and a message box is English
// (no kana or kanji), and the same screens in Japanese are as they always were.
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
quit
)";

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
    ASSERT_EQ(dumps.size(), 13u);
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
}

TEST(EnglishScreens, JapaneseShowsTheJapaneseTexts) {
    const std::vector<nlohmann::json> dumps = Tour("ja", "2027-01-04 07:30:00");
    ASSERT_EQ(dumps.size(), 13u);
    auto text = [&](size_t dump, const std::string& path) {
        for (const ShownText& s : TextsOnScreen(dumps[dump]))
            if (s.path == path) return s.text;
        return std::string("(not shown)");
    };
    EXPECT_EQ(text(0, "ClockObj/DateManager/day"), "2027年01月04日(月)");
    EXPECT_EQ(text(2, "SettingMenu/TopPanel/Frame/Title"), "設定");
    EXPECT_EQ(text(12, "OmikujiObj/ResultObj/Title"), "今日の運勢");
}

}  // namespace

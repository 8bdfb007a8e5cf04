// The built app driven by scripts: the title's timings and the clock/photo
// switch that a second start on the same data folder comes back to.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/run_app.h"
#include "support/test_runtime.h"

namespace {

namespace fs = std::filesystem;
using Events = std::vector<nlohmann::json>;

// Writes a script into a temporary folder, runs the app headless on it, and judges the run by its
// exit code and the trace events parsed from its output. Within one test, each Run starts the app
// afresh on the same data folder, so a second Run finds what the first one saved. Only then
// narrows the events to one kind, and ActiveIn reads an object's state out of a dump.
class AppHeadlessTest : public ::testing::Test {
protected:
    TempFolder folder;  // removed with the fixture
    // Initialised from folder, so it has to be declared after it.
    fs::path dir{folder.path};

    // Runs the app on `script` with this test's data folder; the trace events.
    Events Run(const std::string& script, std::vector<std::string> extra = {}) {
        fs::path scriptPath = dir / "script.txt";
        // The unnamed stream closes at the end of this statement, so the script is on disk before
        // the app opens it.
        std::ofstream(scriptPath) << script;
        std::vector<std::string> args = {"--headless", scriptPath.string(),  "--data-dir", (dir / "data").string(),
                                         "--clock",    "2024-04-01 06:59:58"};
        args.insert(args.end(), extra.begin(), extra.end());
        AppRun run = RunApp(args, dir.string());
        // An EXPECT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return ParseTraceLines(run.out);
    }

    static Events Only(const Events& events, const std::string& ev) {
        Events out;
        for (auto& e : events)
            if (e.value("ev", "") == ev) out.push_back(e);
        return out;
    }
    // Whether the object at `path` is effectively active in a dump event.
    static bool ActiveIn(const nlohmann::json& dump, const std::string& path) {
        for (auto& o : dump["objects"])
            if (o.value("path", "") == path) return o.value("active", false);
        // Without this failure an EXPECT_FALSE on a misspelt path would pass.
        ADD_FAILURE() << "no " << path << " in the dump";
        return false;
    }
};

struct ScriptTitleCase {
    bool fromNotification;
    double switchAt;
    double beforeEnd, afterEnd;  // script times around the end of the fade
};

class AppHeadlessTitleTest : public AppHeadlessTest, public ::testing::WithParamInterface<ScriptTitleCase> {};

TEST_P(AppHeadlessTitleTest, TitleSwitchesThenUncovers) {
    const ScriptTitleCase& c = GetParam();
    std::ostringstream script;
    // Waits add up, so the second is the difference: 4.55 and then 0.1 puts the dumps at 4.55 and
    // 4.65.
    script << "wait " << c.beforeEnd << "\ndump\nwait " << (c.afterEnd - c.beforeEnd) << "\ndump\n";
    std::vector<std::string> extra;
    if (c.fromNotification) extra.push_back("--from-notification");
    Events events = Run(script.str(), extra);

    Events modes = Only(events, "mode");
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0]["mode"], "Title");
    EXPECT_EQ(modes[1]["mode"], "Game");
    // The tolerance is slightly more than a sixtieth of a second.
    EXPECT_NEAR(modes[1]["t"].get<double>(), c.switchAt, 0.02);

    Events dumps = Only(events, "dump");
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_TRUE(ActiveIn(dumps[0], "FadeImage"));
    EXPECT_FALSE(ActiveIn(dumps[1], "FadeImage"));
    EXPECT_FALSE(ActiveIn(dumps[1], "TitleObj"));
}

INSTANTIATE_TEST_SUITE_P(Starts, AppHeadlessTitleTest,
                         ::testing::Values(ScriptTitleCase{false, 3.6, 4.55, 4.65},
                                           ScriptTitleCase{true, 1.85, 2.3, 2.4}));

TEST_F(AppHeadlessTest, TheSwitchLeadsToPhotoModeAndTheNextStartReturnsThere) {
    Events first = Run("wait 5\ntap SwitchBtn\nwait 0.1\n");
    Events modes = Only(first, "mode");
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.back()["mode"], "Photo");
    Events saves = Only(first, "save");
    ASSERT_EQ(saves.size(), 1u);
    std::string text = saves[0].value("text", "");
    // The comma keeps a longer number such as 20 from matching.
    EXPECT_NE(text.find("\"bootMode\":2,"), std::string::npos) << text;
    EXPECT_EQ(ReadWholeFile((dir / "data" / "SaveData" / "settings.json").string()), text);

    Events second = Run("wait 5\n");
    modes = Only(second, "mode");
    ASSERT_EQ(modes.size(), 2u);
    // The second start goes from its first mode straight to Photo, with no stop in Game.
    EXPECT_EQ(modes[1]["mode"], "Photo");
    EXPECT_NEAR(modes[1]["t"].get<double>(), 3.6, 0.02);
    // Coming back to the saved mode must not write the file again.
    EXPECT_TRUE(Only(second, "save").empty());
}

}  // namespace

namespace {

// Volumes set with the sliders are kept however the run ends: when the
// settings menu closes, and when the app ends with the menu still open.
TEST_F(AppHeadlessTest, VolumesSetWithTheSlidersAreKept) {
    struct Case {
        const char* name;
        const char* end;  // after the slider
    };
    for (const Case c : {Case{"the menu closes", "key escape\nwait 1\n"}, Case{"the app ends", "wait 0.1\n"}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "data");
        Run(std::string("wait 6\ntap UIFadeGroup/SideMenu/Panel/Tab\nwait 0.5\n"
                        "tap UIFadeGroup/SideMenu/Panel/Buttons/Setting\nwait 1\n"
                        "tap SettingMenu/TopPanel/Frame/AppTab\nwait 0.5\n"
                        "slider SettingMenu/TopPanel/Frame/AppPage/AlarmVol/Slider 1\n") +
            c.end);
        std::ifstream in(dir / "data" / "SaveData" / "settings.json");
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find("\"VolAlarm\":1"), std::string::npos) << text.str();
    }
}

}  // namespace

// The side menu and the settings menu driven through the built app: the
// three side-menu buttons, the close button and Escape.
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
using Events = std::vector<nlohmann::json>;

// These paths are pasted straight into the script text. kButtons ends in a slash so that a button
// name can be appended, as in kButtons + "Setting".
constexpr const char* kTab = "UIFadeGroup/SideMenu/Panel/Tab";
constexpr const char* kButtons = "UIFadeGroup/SideMenu/Panel/Buttons/";

// Each test runs the built app as a separate process on its own temporary folder and judges it
// only by the trace lines it prints. Nothing can be inspected while the app runs, so a script has
// to put a dump at every moment a test wants to look at.
class SettingMenuHeadlessTest : public ::testing::Test {
protected:
    TempFolder folder;
    // Must stay declared after folder: members are initialised in order of declaration, and this
    // one reads folder.path.
    fs::path dir{folder.path};

    // Past the title, the side menu opened; then `script`.
    Events Run(const std::string& script) {
        fs::path scriptPath = dir / "script.txt";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the script before the app is started on it.
        std::ofstream(scriptPath) << "wait 5\ntap " << kTab << "\nwait 0.3\n" << script;
        // The data folder sits inside the temporary one, so the app sees only the settings a test
        // wrote there before calling Run. The given clock keeps the date-dependent output the same
        // on every run.
        AppRun run = RunApp({"--headless", scriptPath.string(), "--data-dir", (dir / "data").string(), "--clock",
                             "2024-04-01 10:00:00"},
                            dir.string());
        // An EXPECT, since the ASSERT macros can't be used in a function that returns a value.
        // After a bad exit the trace is still parsed, and the app's error output is shown with the
        // failure.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return ParseTraceLines(run.out);
    }
    static double Time(const nlohmann::json& e) { return e["t"].get<double>(); }
    // A path missing from the dump fails the test here, so EXPECT_FALSE(Active(...)) can't pass
    // just because an object was renamed. An object without an "active" entry counts as inactive
    // with no failure of its own.
    static bool Active(const nlohmann::json& dump, const std::string& path) {
        const nlohmann::json* o = DumpedObject(dump, path);
        EXPECT_NE(o, nullptr) << path;
        return o && o->value("active", false);
    }
    // -1 stands for a missing object or a missing alpha; it can't equal the 0 or 1 the tests
    // compare with.
    static double Alpha(const nlohmann::json& dump, const std::string& path) {
        const nlohmann::json* o = DumpedObject(dump, path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->value("alpha", -1.0) : -1;
    }
};

struct ModeCase {
    const char* button;
    const char* mode;
    double fade;  // until the mode changes behind the cover
};

class SideMenuModeTest : public SettingMenuHeadlessTest, public ::testing::WithParamInterface<ModeCase> {};

// Times the mode change from the first dump. If that dump is at t = 5.400, the click counts as
// 5.417, and the Omikuji mode is due at 5.917, give or take 0.04 s, a little over two frames of
// 1/60 s.
TEST_P(SideMenuModeTest, TheButtonReachesItsScreenBehindTheFade) {
    const ModeCase& c = GetParam();
    // The dump marks the frame in which the tap presses; the click comes with the release a frame later.
    Events events = Run(std::string("dump\ntap ") + kButtons + c.button + "\nwait 3\ndump\n");
    Events dumps = EventsNamed(events, "dump");
    ASSERT_EQ(dumps.size(), 2u);
    Events modes = EventsNamed(events, "mode");
    // The two earlier mode events come before the button's own, which is the third. The ASSERT
    // also guards the index below.
    ASSERT_EQ(modes.size(), 3u);
    EXPECT_EQ(modes[2]["mode"], c.mode);
    double click = Time(dumps[0]) + 1 / 60.0;
    EXPECT_NEAR(Time(modes[2]), click + c.fade, 0.04);
    // The 3 s wait outlasts either fade, so by the second dump the cover must be gone and the side
    // menu hidden along with the screen it belonged to.
    EXPECT_FALSE(Active(dumps[1], "FadeImage"));
    EXPECT_FALSE(Active(dumps[1], "UIFadeGroup/SideMenu"));
}

INSTANTIATE_TEST_SUITE_P(Buttons, SideMenuModeTest,
                         ::testing::Values(ModeCase{"Omikuji", "Omikuji", 0.5}, ModeCase{"Camera", "Camera", 1.0}));

// One dump is taken with the settings open and one after they close. The waits of 0.6 s and 0.5 s
// let the fades end, which is why the alphas can be compared with exactly 0 and 1.
TEST_F(SettingMenuHeadlessTest, SettingOpensTheTopPanelAndCloseClosesIt) {
    Events events = Run(std::string("tap ") + kButtons +
                        "Setting\nwait 0.6\ndump\ntap SettingMenu/TopPanel/Frame/CloseBtn\nwait 0.5\ndump\n");
    Events dumps = EventsNamed(events, "dump");
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_TRUE(Active(dumps[0], "SettingMenu/Base"));
    EXPECT_TRUE(Active(dumps[0], "SettingMenu/TopPanel"));
    EXPECT_DOUBLE_EQ(Alpha(dumps[0], "SettingMenu/TopPanel"), 1);
    EXPECT_DOUBLE_EQ(Alpha(dumps[0], "UIFadeGroup/SideMenu/Panel"), 0);
    // The side menu closed behind the settings.
    const nlohmann::json* panel = DumpedObject(dumps[0], "UIFadeGroup/SideMenu/Panel");
    // Active and Alpha don't cover positions, so this object is looked up directly and has to be
    // checked before it is dereferenced.
    ASSERT_NE(panel, nullptr);
    EXPECT_DOUBLE_EQ((*panel)["pos"][0].get<double>(), 0);

    EXPECT_FALSE(Active(dumps[1], "SettingMenu/Base"));
    EXPECT_FALSE(Active(dumps[1], "SettingMenu/TopPanel"));
    EXPECT_DOUBLE_EQ(Alpha(dumps[1], "UIFadeGroup/SideMenu/Panel"), 1);
    EXPECT_DOUBLE_EQ(Alpha(dumps[1], "UIFadeGroup/SwitchBtn"), 1);
}

// The first Escape goes to the settings, the second to the side menu. Opening the settings had
// already slid the side menu shut, so the tab is tapped again in between; without that tap the
// second Escape would have nothing to close.
TEST_F(SettingMenuHeadlessTest, EscapeClosesTheSettingsThenTheSideMenu) {
    Events events = Run(std::string("tap ") + kButtons +
                        "Setting\nwait 0.6\nkey escape\nwait 0.5\ndump\n"
                        "tap " +
                        kTab + "\nwait 0.3\nkey escape\nwait 0.3\ndump\n");
    Events dumps = EventsNamed(events, "dump");
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_FALSE(Active(dumps[0], "SettingMenu/TopPanel"));
    EXPECT_FALSE(Active(dumps[0], "SettingMenu/Base"));
    const nlohmann::json* panel = DumpedObject(dumps[1], "UIFadeGroup/SideMenu/Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_DOUBLE_EQ((*panel)["pos"][0].get<double>(), 0);  // closed again
}

TEST_F(SettingMenuHeadlessTest, AConfirmedCharacterReachesTheClockTheFileAndTheAlarm) {
    // Written before Run so that the app finds it at startup. The alarm has to be enabled already:
    // the end of the test looks for a scheduled notification, and AlarmDow 127 sets all seven day
    // bits.
    fs::create_directories(dir / "data" / "SaveData");
    std::ofstream(dir / "data" / "SaveData" / "settings.json")
        << R"({"DateSettings":{"AlarmEnable":true,"AlarmHou":7,"AlarmMin":0,"AlarmDow":127},"AlarmAlert":true})";
    std::string script = std::string("tap ") + kButtons + "Setting\nwait 0.6\n";
    // Adds one panel's part of the script: tap the tile, if one is named, then Next. The waits
    // leave time for the panel change, since the next tap addresses an object on the following
    // panel.
    auto step = [&](const std::string& panel, const std::string& tile) {
        if (!tile.empty()) script += "tap SettingMenu/" + panel + "/Sheet/" + tile + "/Thumb\nwait 0.3\n";
        script += "tap SettingMenu/" + panel + "/Sheet/Next\nwait 0.4\n";
    };
    script += "tap SettingMenu/TopPanel/Frame/ScreenPage/CharaBtn\nwait 0.4\n";
    step("CharaPanel", "Tile2");
    step("ClothPanel", "Tile3");
    step("PosePanel", "Tile1");
    step("FacePanel", "Tile5");
    // Answers the closing dialog by its button's short name, without a path.
    script += "tap Select2\nwait 0.5\ndump\n";
    Events events = Run(script);

    Events saves = EventsNamed(events, "save");
    ASSERT_FALSE(saves.empty());
    // Only the last save counts, as earlier ones may hold a state from before the confirmation.
    std::string text = saves.back().value("text", "");
    // Tile2, Tile3 and Tile5 are saved under their own numbers as character, cloth and facial, but
    // the pose tile Tile1 is saved as pose 2. A tile's number can't be taken for the saved value
    // in every panel.
    EXPECT_NE(
        text.find(R"("GameCharSetting":{"character":2,"pose":2,"cloth":3,"facial":5,"facialOption":0,"addOption":0})"),
        std::string::npos)
        << text;
    Events dumps = EventsNamed(events, "dump");
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_TRUE(Active(dumps[0], "GameBG/GameChar/Offset/Parts/Char_tlk"));
    EXPECT_FALSE(Active(dumps[0], "SettingMenu/CharPreview"));
    Events notifies = EventsNamed(events, "notify");
    // Ends up at the latest schedule, the one made with the new character. It points into
    // notifies, which must stay alive and unchanged until the last check.
    const nlohmann::json* last = nullptr;
    for (const auto& e : notifies)
        if (e.value("op", "") == "schedule") last = &e;
    ASSERT_NE(last, nullptr);
    // rfind with start position 0 matches only at the very beginning, so this tests for the
    // prefix.
    EXPECT_EQ(last->value("channel", "").rfind("tlk_alarm_", 0), 0u) << last->dump();
}

TEST_F(SettingMenuHeadlessTest, TheDocumentedDialogNamesReachAnOpenBox) {
    // The photo reset asks in a box under the top panel; the short name answers it.
    Events events =
        Run(std::string("tap ") + kButtons +
            "Setting\nwait 0.6\ntap SettingMenu/TopPanel/Frame/AppTab\nwait 0.2\n"
            "tap SettingMenu/TopPanel/Frame/AppPage/PhotoResetBtn\nwait 0.5\ntap Dialog/Select1\nwait 0.5\n");
    // The states are compared as a whole list, so a second box, a missing answer or a different
    // order fails as well.
    std::vector<std::string> states;
    for (const auto& e : EventsNamed(events, "dialog")) states.push_back(e.value("state", ""));
    EXPECT_EQ(states, (std::vector<std::string>{"open", "answer", "closed"}));
}

}  // namespace

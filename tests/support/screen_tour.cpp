/*
 * Holds a table of the app's screens and walks to one of them by tapping objects of the real
 * scene. OpenTourScreen opens the main scene at the clock, taps each path in order with a pause
 * after each, and then waits for the screen's own settle time.
 */
#include "support/screen_tour.h"

#include <gtest/gtest.h>

#include "scene/main_scene_at_clock.h"

namespace {
constexpr const char* kTab = "UIFadeGroup/SideMenu/Panel/Tab";
constexpr const char* kSettings = "UIFadeGroup/SideMenu/Panel/Buttons/Setting";
constexpr const char* kClockTab = "SettingMenu/TopPanel/Frame/ClockTab";
}  // namespace

// The table is built on the first call and lives until the process ends, so references to its
// entries stay valid.
const std::vector<TourScreen>& TourScreens() {
    // The order of the taps matters, since each one opens what holds the next. A tour that names
    // no settle time gets 1 second, while the fortune asks for 5.
    static const std::vector<TourScreen> screens = {
        {"the clock", {}},
        {"the side menu", {kTab}, "UIFadeGroup/SideMenu"},
        {"画面設定", {kTab, kSettings}, "SettingMenu"},
        {"時計設定", {kTab, kSettings, kClockTab}, "SettingMenu"},
        {"アプリ設定", {kTab, kSettings, "SettingMenu/TopPanel/Frame/AppTab"}, "SettingMenu"},
        {"背景選択", {kTab, kSettings, "SettingMenu/TopPanel/Frame/ScreenPage/BGBtn"}, "SettingMenu"},
        {"キャラクター選択", {kTab, kSettings, "SettingMenu/TopPanel/Frame/ScreenPage/CharaBtn"}, "SettingMenu"},
        {"服装選択",
         {kTab, kSettings, "SettingMenu/TopPanel/Frame/ScreenPage/CharaBtn", "SettingMenu/CharaPanel/Sheet/Next"},
         "SettingMenu"},
        {"アラームの鳴り方",
         {kTab, kSettings, kClockTab, "SettingMenu/TopPanel/Frame/ClockPage/RingBtn"},
         "SettingMenu"},
        {"the added alarms",
         {kTab, kSettings, kClockTab, "SettingMenu/TopPanel/Frame/ClockPage/Alarm/More"},
         "SettingMenu"},
        {"the time picker",
         {kTab, kSettings, kClockTab, "SettingMenu/TopPanel/Frame/ClockPage/Alarm/Picker"},
         "SettingMenu/TopPanel/TimeSelector"},
        {"the picture list",
         {kTab, kSettings, "SettingMenu/TopPanel/Frame/ScreenPage/BGBtn", "SettingMenu/BGPanel/Sheet/ChoosePhoto"},
         "PictureChooser"},
        {"photo mode", {"UIFadeGroup/SwitchBtn"}, "UIFadeGroup/PhotoHint"},
        {"the fortune", {kTab, "UIFadeGroup/SideMenu/Panel/Buttons/Omikuji"}, "OmikujiObj", 5},
    };
    return screens;
}

bool OpenTourScreen(TestRuntime& t, const TourScreen& screen) {
    OpenMainSceneAtClock(t);
    for (const char* path : screen.taps) {
        // Looked up just before its own tap, after the earlier taps have run, so it may be an
        // object that those taps brought up.
        GameObject* o = t.rt.root().Find(path);
        // EXPECT_NE records the failure but does not leave the function; the next line does that,
        // before the null pointer is used.
        EXPECT_NE(o, nullptr) << path;
        if (!o) return false;
        t.Tap(o->WorldCenter());
        // 0.8 s is 48 frames of 1/60 s.
        t.Run(0.8f);
    }
    t.Run(screen.settle);
    return true;
}

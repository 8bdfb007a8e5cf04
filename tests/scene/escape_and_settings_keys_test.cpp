// Escape and Ctrl+, on each screen: Escape goes one step back, as the
// screen's own back button does (a choice panel to the one before it, the
// top panel closes the menu, camera and fortune back to the clock); Ctrl+,
// opens the settings over any screen, and does nothing while a message box
// waits for its answer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/app_manager.h"
#include "scene/main_scene_at_clock.h"
#include "settings/setting_menu_manager.h"
#include "settings/side_menu_tab.h"
#include "settings/top_panel.h"
#include "sound/voice_manager.h"
#include "support/test_runtime.h"
#include "ui/dialog.h"

namespace {

using Panel = SettingMenuManager::Panel;

struct KeyScreen {
    const char* name;
    std::vector<const char*> taps;  // from the clock, each followed by a pause
    float settle;                   // after the last tap
};

// Where each screen is, as a person gets there.
const std::vector<KeyScreen>& Screens() {
    static const std::vector<KeyScreen> screens = {
        {"the clock", {}, 0},
        {"the open side menu", {"UIFadeGroup/SideMenu/Panel/Tab"}, 0.5f},
        {"the settings", {"UIFadeGroup/SideMenu/Panel/Tab", "UIFadeGroup/SideMenu/Panel/Buttons/Setting"}, 0.5f},
        {"キャラクター選択",
         {"UIFadeGroup/SideMenu/Panel/Tab", "UIFadeGroup/SideMenu/Panel/Buttons/Setting",
          "SettingMenu/TopPanel/Frame/ScreenPage/CharaBtn"},
         0.5f},
        {"背景選択",
         {"UIFadeGroup/SideMenu/Panel/Tab", "UIFadeGroup/SideMenu/Panel/Buttons/Setting",
          "SettingMenu/TopPanel/Frame/ScreenPage/BGBtn"},
         0.5f},
        {"服装選択",
         {"UIFadeGroup/SideMenu/Panel/Tab", "UIFadeGroup/SideMenu/Panel/Buttons/Setting",
          "SettingMenu/TopPanel/Frame/ScreenPage/CharaBtn", "SettingMenu/CharaPanel/Sheet/Next"},
         0.5f},
        {"photo mode", {"UIFadeGroup/SwitchBtn"}, 1},
        {"camera mode", {"UIFadeGroup/SideMenu/Panel/Tab", "UIFadeGroup/SideMenu/Panel/Buttons/Camera"}, 4},
        {"the fortune", {"UIFadeGroup/SideMenu/Panel/Tab", "UIFadeGroup/SideMenu/Panel/Buttons/Omikuji"}, 14},
    };
    return screens;
}

// What is shown, in a few words: the mode, the settings panel, the side menu.
struct Shown {
    AppMode::Mode mode;
    bool menuOpen;
    int panel;
    bool sideMenuOpen;
    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& s) {
    return out << ModeName(s.mode) << (s.menuOpen ? ", settings panel " + std::to_string(s.panel) : "")
               << (s.sideMenuOpen ? ", side menu open" : "");
}

// The main scene opened on `screen`, as a person gets there.
void OpenOn(TestRuntime& t, const KeyScreen& screen) {
    OpenMainSceneAtClock(t);
    for (const char* path : screen.taps) {
        GameObject* o = t.rt.root().Find(path);
        ASSERT_NE(o, nullptr) << path;
        t.Tap(o->WorldCenter());
        t.Run(0.6f);
    }
    t.Run(screen.settle);
}

Shown Now() {
    return {AppManager::Instance->CurMode(), SettingMenuManager::IsOpen(),
            SettingMenuManager::IsOpen() ? SettingMenuManager::Instance->ActivePanel() : -1,
            AppManager::SideMenuTab()->IsOpen()};
}

// The key, then frames until what it set going is over: her words (the
// fortune's last line is said before it fades out) and any fade. Waits on
// their end in the frame loop's own time, however long a voice pack's clip is.
void Press(TestRuntime& t, Key key) {
    t.rt.input().PressKey(key);
    t.rt.Frame(kFrame);
    const auto busy = [] {
        return VoiceManager::IsPlaying() || (AppManager::Instance && AppManager::Instance->isTitleFadeing);
    };
    for (float waited = 0; busy(); waited += kFrame) {
        ASSERT_LT(waited, 60.f) << "still speaking or fading a minute after the key";
        t.rt.Frame(kFrame);
    }
    t.Run(0.5f);  // a panel's own slide
}

TEST(EscapeAndSettingsKeys, EscapeGoesOneStepBackOnEachScreen) {
    const Shown clock{AppMode::Game, false, -1, false};
    const Shown topPanel{AppMode::Game, true, int(Panel::TopPanel), false};
    const std::vector<Shown> after = {
        clock,                                                 // nothing to go back from
        clock,                                                 // the side menu closes
        clock,                                                 // the menu closes
        topPanel,                                              // 戻る: back to the settings
        topPanel,                                              // 戻る: back to the settings
        {AppMode::Game, true, int(Panel::CharaPanel), false},  // 戻る: back to the characters
        {AppMode::Photo, false, -1, false},                    // nothing to go back from
        clock,                                                 // the camera's back
        clock,                                                 // the fortune's back
    };
    ASSERT_EQ(after.size(), Screens().size());
    for (size_t i = 0; i < Screens().size(); ++i) {
        SCOPED_TRACE(Screens()[i].name);
        TestRuntime t{LUMINABEL_ASSET_DIR};
        OpenOn(t, Screens()[i]);
        Press(t, Key::Escape);
        EXPECT_EQ(Now(), after[i]);
        if (SettingMenuManager::IsOpen()) SettingMenuManager::Instance->Close();
        t.Run(0.5f);
    }
}

TEST(EscapeAndSettingsKeys, CtrlCommaOpensTheSettingsOverEveryScreen) {
    for (const KeyScreen& screen : Screens()) {
        SCOPED_TRACE(screen.name);
        TestRuntime t{LUMINABEL_ASSET_DIR};
        OpenOn(t, screen);
        const AppMode::Mode mode = AppManager::Instance->CurMode();
        Press(t, Key::Preferences);
        EXPECT_TRUE(SettingMenuManager::IsOpen());
        EXPECT_FALSE(AppManager::SideMenuTab()->IsOpen());
        EXPECT_EQ(AppManager::Instance->CurMode(), mode) << "the screen stays under the settings";
        SettingMenuManager::Instance->Close();
        t.Run(0.5f);
    }
}

// A message box waits for its answer: Ctrl+, leaves it and what is under it
// alone, Escape answers it.
TEST(EscapeAndSettingsKeys, WithAMessageBoxOpenCtrlCommaDoesNothing) {
    TestRuntime t{LUMINABEL_ASSET_DIR};
    OpenMainSceneAtClock(t);
    DialogManager::Instance->Create(t.rt.root(), {0, 0}, "写真を保存できませんでした。", "OK", {},
                                    TextAnchor::MiddleCenter, 54);
    t.Run(0.5f);
    Press(t, Key::Preferences);
    EXPECT_FALSE(SettingMenuManager::IsOpen());
    EXPECT_NE(t.rt.root().GetComponentInChildren<Dialog>(false), nullptr);
    Press(t, Key::Escape);
    EXPECT_EQ(t.rt.root().GetComponentInChildren<Dialog>(false), nullptr);
}

}  // namespace

namespace {

// The controls Tab visits, by their paths, in order.
std::vector<std::string> TabOrder(TestRuntime& t) {
    std::vector<std::string> paths;
    for (Component* c : t.rt.focus().Reachable()) paths.push_back(c->gameObject().Path());
    return paths;
}

size_t PlaceOf(const std::vector<std::string>& order, const std::string& path) {
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == path) return i;
    ADD_FAILURE() << path << " is not in the Tab order";
    return order.size();
}

TEST(EscapeAndSettingsKeys, LeftAndRightOnATabShowTheTabBesideIt) {
    TestRuntime t{LUMINABEL_ASSET_DIR};
    OpenOn(t, Screens()[2]);  // the settings
    ASSERT_TRUE(SettingMenuManager::IsOpen());
    const char* tabs[] = {"SettingMenu/TopPanel/Frame/ScreenTab", "SettingMenu/TopPanel/Frame/ClockTab",
                          "SettingMenu/TopPanel/Frame/AppTab"};
    const char* pages[] = {"SettingMenu/TopPanel/Frame/ScreenPage", "SettingMenu/TopPanel/Frame/ClockPage",
                           "SettingMenu/TopPanel/Frame/AppPage"};
    struct Step {
        Key key;
        int shown;  // the tab shown and focused after it
    } steps[] = {{Key::Right, 1}, {Key::Right, 2}, {Key::Right, 0}, {Key::Left, 2}, {Key::Left, 1}};
    t.rt.focus().Set(t.rt.root().Find(tabs[0])->GetComponent<TopPanel_Tab>());
    for (const Step& step : steps) {
        t.rt.input().PressKey(step.key);
        t.Run(0.5f);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(t.rt.root().Find(pages[i])->activeSelf(), i == step.shown) << pages[i];
        ASSERT_NE(t.rt.focus().Current(), nullptr);
        EXPECT_EQ(t.rt.focus().Current()->gameObject().Path(), tabs[step.shown]);
    }
}

TEST(EscapeAndSettingsKeys, TabFollowsTheScreenLeftToRight) {
    {
        TestRuntime t{LUMINABEL_ASSET_DIR};
        OpenOn(t, Screens()[2]);
        GameObject* clockTab = t.rt.root().Find("SettingMenu/TopPanel/Frame/ClockTab");
        ASSERT_NE(clockTab, nullptr);
        t.Tap(clockTab->WorldCenter());
        t.Run(0.6f);
        const std::vector<std::string> order = TabOrder(t);
        SCOPED_TRACE(testing::PrintToString(order));
        // The alarm row: its ＋, its time, then its switch at the row's end; the birthday's the same.
        EXPECT_LT(PlaceOf(order, "SettingMenu/TopPanel/Frame/ClockPage/Alarm/More"),
                  PlaceOf(order, "SettingMenu/TopPanel/Frame/ClockPage/Alarm/Picker"));
        EXPECT_LT(PlaceOf(order, "SettingMenu/TopPanel/Frame/ClockPage/Birthday/Picker"),
                  PlaceOf(order, "SettingMenu/TopPanel/Frame/ClockPage/Birthday/Switch"));
        EXPECT_LT(PlaceOf(order, "SettingMenu/TopPanel/Frame/ClockPage/Alarm/Picker"),
                  PlaceOf(order, "SettingMenu/TopPanel/Frame/ClockPage/Alarm/Switch"));
    }
    {
        TestRuntime t{LUMINABEL_ASSET_DIR};
        OpenOn(t, Screens()[4]);  // 背景選択
        const std::vector<std::string> order = TabOrder(t);
        SCOPED_TRACE(testing::PrintToString(order));
        // The tiles, then the row under them: back, 写真を選ぶ, next.
        const size_t photo = PlaceOf(order, "SettingMenu/BGPanel/Sheet/ChoosePhoto");
        EXPECT_GT(PlaceOf(order, "SettingMenu/BGPanel/Sheet/Back"),
                  PlaceOf(order, "SettingMenu/BGPanel/Sheet/Tile3/Thumb"));
        EXPECT_GT(photo, PlaceOf(order, "SettingMenu/BGPanel/Sheet/Back"));
        EXPECT_LT(photo, PlaceOf(order, "SettingMenu/BGPanel/Sheet/Next"));
    }
}

}  // namespace

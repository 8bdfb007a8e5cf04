// Every label, button and panel text keeps inside its box, in Japanese and
// in the longer English, at the window sizes people use, from a phone-sized
// 360 x 640 to 1920 x 1080: measured with the real font on the texts as they
// are laid out (at the size they are drawn, the window's small text at least).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fortune/omikuji_manager.h"
#include "platform/render/font_library.h"
#include "scene/main_scene_at_clock.h"
#include "support/box_layout.h"
#include "support/language.h"
#include "support/test_runtime.h"

namespace {

struct FitStep {
    const char* tap;  // a path; null: only wait
    float wait;
};

struct FitScreen {
    const char* name;
    std::vector<FitStep> steps;
    bool mouse = false;  // the texts that name the pointer name a mouse
};

constexpr const char* kSideTab = "UIFadeGroup/SideMenu/Panel/Tab";
constexpr const char* kSettings = "UIFadeGroup/SideMenu/Panel/Buttons/Setting";

// The settings open on 画面設定, then `more`.
std::vector<FitStep> InSettings(std::vector<FitStep> more = {}) {
    std::vector<FitStep> steps = {{kSideTab, 0.5f}, {kSettings, 1}};
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}
// The settings on 時計設定, then a tap on its control `control` (a path under ClockPage).
std::vector<FitStep> OnTheClockPage(const char* control = nullptr, float wait = 0) {
    std::vector<FitStep> steps = InSettings({{"SettingMenu/TopPanel/Frame/ClockTab", 0.5f}});
    if (control) steps.push_back({control, wait});
    return steps;
}

const std::vector<FitScreen>& FitScreens() {
    static const std::vector<FitScreen> screens = {
        {"the clock", {}},
        {"the side menu", {{kSideTab, 0.5f}}},
        {"画面設定", InSettings()},
        {"時計設定", OnTheClockPage()},
        {"アプリ設定", InSettings({{"SettingMenu/TopPanel/Frame/AppTab", 0.5f}})},
        {"the time picker", OnTheClockPage("SettingMenu/TopPanel/Frame/ClockPage/Alarm/Picker", 0.5f)},
        {"the day picker", OnTheClockPage("SettingMenu/TopPanel/Frame/ClockPage/Birthday/Picker", 0.5f)},
        {"the added alarms", OnTheClockPage("SettingMenu/TopPanel/Frame/ClockPage/Alarm/More", 1)},
        {"how alarms ring", OnTheClockPage("SettingMenu/TopPanel/Frame/ClockPage/RingBtn", 1)},
        {"a message box", InSettings({{"SettingMenu/TopPanel/Frame/AppTab", 0.5f},
                                      {"SettingMenu/TopPanel/Frame/AppPage/PhotoResetBtn", 0.5f}})},
        {"背景選択", InSettings({{"SettingMenu/TopPanel/Frame/ScreenPage/BGBtn", 1}})},
        {"キャラクター選択", InSettings({{"SettingMenu/TopPanel/Frame/ScreenPage/CharaBtn", 1}})},
        {"photo mode", {{"UIFadeGroup/SwitchBtn", 2.5f}}},
        {"camera mode", {{kSideTab, 0.5f}, {"UIFadeGroup/SideMenu/Panel/Buttons/Camera", 3}}},
        {"photo mode with a mouse", {{"UIFadeGroup/SwitchBtn", 2.5f}}, true},
        {"camera mode with a mouse", {{kSideTab, 0.5f}, {"UIFadeGroup/SideMenu/Panel/Buttons/Camera", 3}}, true},
        {"the fortune's drawing", {{kSideTab, 0.5f}, {"UIFadeGroup/SideMenu/Panel/Buttons/Omikuji", 1.5f}}},
        {"the fortune", {{kSideTab, 0.5f}, {"UIFadeGroup/SideMenu/Panel/Buttons/Omikuji", 1}, {nullptr, 4.5f}}},
    };
    return screens;
}

struct FitWindow {
    const char* name;
    Vec2 size;
};
constexpr FitWindow kFitWindows[] = {
    {"360x640", {360, 640}}, {"540x960", {540, 960}}, {"1280x720", {1280, 720}}, {"1920x1080", {1920, 1080}}};

// The real font and its measures, opened once for the whole suite.
FontLibrary& Fonts() {
    static FontLibrary fonts;
    return fonts;
}
TtfFontMetrics& RealFont() {
    static TtfFontMetrics metrics(Fonts());
    return metrics;
}

// What of `text` does not fit its own box: its measured width and height at
// its drawn size against its rectangle on the canvas.
std::string Overflow(const Text& text) {
    const Rect box = CanvasRect(text.gameObject());
    const Rect local = text.gameObject().LocalRect();
    const float scale = local.w > 0 ? box.w / local.w : 1;
    const float w = text.PreferredWidth() * scale, h = text.PreferredHeight() * scale;
    constexpr float kSlack = 1;  // rounding of the measures
    if (w <= box.w + kSlack && h <= box.h + kSlack) return "";
    return "\"" + text.text + "\" (" + text.gameObject().Path() + ", size " + std::to_string(text.DrawnFontSize()) +
           ") measures " + std::to_string(int(w)) + " x " + std::to_string(int(h)) + " in a box of " +
           std::to_string(int(box.w)) + " x " + std::to_string(int(box.h));
}

void Follow(TestRuntime& t, const FitScreen& screen) {
    for (const FitStep& step : screen.steps) {
        if (step.tap) {
            GameObject* o = t.rt.root().Find(step.tap);
            ASSERT_NE(o, nullptr) << step.tap;
            t.Tap(o->WorldCenter());
        }
        t.rt.input().SetPointerIsMouse(screen.mouse);
        t.Run(step.wait);
    }
}

class TextFitTest : public ::testing::TestWithParam<Language> {};

TEST_P(TextFitTest, EveryTextKeepsInsideItsBoxOnEveryScreenAtEveryWindowSize) {
    ASSERT_TRUE(Fonts().ok()) << Fonts().error();
    ScopedLanguage language(GetParam());
    for (const FitWindow& window : kFitWindows) {
        for (const FitScreen& screen : FitScreens()) {
            SCOPED_TRACE(std::string(screen.name) + " at " + window.name);
            TestRuntime t{LUMINABEL_ASSET_DIR};
            t.fonts.real = &RealFont();
            t.rt.FitCanvasTo(window.size);
            OpenMainSceneAtClock(t);
            Follow(t, screen);
            t.Run(0.5f);
            std::vector<Text*> texts;
            t.rt.root().GetComponentsInChildren<Text>(texts, false);
            int shown = 0;
            for (const Text* text : texts) {
                if (text->text.empty() || text->color.a <= 0) continue;
                ++shown;
                if (std::string fault = Overflow(*text); !fault.empty()) ADD_FAILURE() << fault;
            }
            EXPECT_GT(shown, 0);
        }
    }
}

// The fortune card holds whichever sign, saying and lucky item the day draws.
TEST_P(TextFitTest, EverySignSayingAndLuckyItemFitsTheFortuneCard) {
    ASSERT_TRUE(Fonts().ok()) << Fonts().error();
    ScopedLanguage language(GetParam());
    for (const FitWindow& window : kFitWindows) {
        SCOPED_TRACE(window.name);
        TestRuntime t{LUMINABEL_ASSET_DIR};
        t.fonts.real = &RealFont();
        t.rt.FitCanvasTo(window.size);
        OpenMainSceneAtClock(t);
        Follow(t, FitScreens().back());
        OmikujiManager* m = OmikujiManager::Instance;
        ASSERT_NE(m, nullptr);
        ASSERT_TRUE(m->IsResult());
        auto check = [&](Text* text, const auto& table, const char* pattern) {
            ASSERT_NE(text, nullptr);
            for (const char* entry : table) {
                text->text = pattern ? FillIn(Tr(pattern), {Tr(entry)}) : Tr(entry);
                if (std::string fault = Overflow(*text); !fault.empty()) ADD_FAILURE() << fault;
            }
        };
        check(m->SignText, OmikujiManager::SignTexts, "{1}座");
        check(m->FlavorText, OmikujiManager::FlavorTexts, nullptr);
        check(m->LuckyItemText, OmikujiManager::LuckyItems, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(InEachLanguage, TextFitTest, ::testing::Values(Language::Japanese, Language::English),
                         [](const auto& info) { return std::string(CodeOf(info.param)); });

}  // namespace

// In the smallest window the app allows a person to read in, 360 x 640,
// no label on any screen is drawn smaller than a desktop's small text
// (9 pt at 96 dpi: 12 pixels).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scene/main_scene_at_clock.h"
#include "support/test_runtime.h"

namespace {

constexpr float kSmallTextPixels = 12;

struct LabelScreen {
    const char* name;
    std::vector<const char*> taps;
};

const std::vector<LabelScreen>& LabelScreens() {
    static const std::vector<LabelScreen> screens = {
        {"the clock", {}},
        {"the side menu", {"UIFadeGroup/SideMenu/Panel/Tab"}},
        {"画面設定", {"UIFadeGroup/SideMenu/Panel/Tab", "UIFadeGroup/SideMenu/Panel/Buttons/Setting"}},
        {"時計設定",
         {"UIFadeGroup/SideMenu/Panel/Tab", "UIFadeGroup/SideMenu/Panel/Buttons/Setting",
          "SettingMenu/TopPanel/Frame/ClockTab"}},
        {"アプリ設定",
         {"UIFadeGroup/SideMenu/Panel/Tab", "UIFadeGroup/SideMenu/Panel/Buttons/Setting",
          "SettingMenu/TopPanel/Frame/AppTab"}},
        {"背景選択",
         {"UIFadeGroup/SideMenu/Panel/Tab", "UIFadeGroup/SideMenu/Panel/Buttons/Setting",
          "SettingMenu/TopPanel/Frame/ScreenPage/BGBtn"}},
        {"キャラクター選択",
         {"UIFadeGroup/SideMenu/Panel/Tab", "UIFadeGroup/SideMenu/Panel/Buttons/Setting",
          "SettingMenu/TopPanel/Frame/ScreenPage/CharaBtn"}},
        {"photo mode", {"UIFadeGroup/SwitchBtn"}},
    };
    return screens;
}

// The label's letters in window pixels: its size, every scale above it, the window's.
float DrawnPixels(const Text& text, float windowPerCanvas) {
    Affine2 m = text.gameObject().LocalToWorld();
    return float(text.DrawnFontSize()) * std::sqrt(std::abs(m.a * m.d - m.b * m.c)) * windowPerCanvas;
}

TEST(LabelSize, NoLabelIsSmallerThanSmallTextIn360x640) {
    for (const LabelScreen& screen : LabelScreens()) {
        SCOPED_TRACE(screen.name);
        TestRuntime t{LUMINABEL_ASSET_DIR};
        t.rt.FitCanvasTo({360, 640});
        OpenMainSceneAtClock(t);
        for (const char* path : screen.taps) {
            GameObject* o = t.rt.root().Find(path);
            ASSERT_NE(o, nullptr) << path;
            t.Tap(o->WorldCenter());
            t.Run(0.8f);
        }
        t.Run(1);
        const float windowPerCanvas = 640 / t.rt.canvasSize().y;
        std::vector<Text*> texts;
        t.rt.root().GetComponentsInChildren<Text>(texts, false);
        for (const Text* text : texts) {
            if (text->text.empty() || text->color.a <= 0) continue;
            EXPECT_GE(DrawnPixels(*text, windowPerCanvas), kSmallTextPixels - 0.01f)
                << screen.name << ": \"" << text->text << "\" (" << text->gameObject().Path() << ", size "
                << text->DrawnFontSize() << ")";
        }
    }
}

}  // namespace

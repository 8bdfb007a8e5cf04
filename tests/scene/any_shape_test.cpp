// The main scene in windows of the shapes people give it, from a small
// portrait window to a full-screen landscape desktop: on every screen each
// control a tap can reach lies inside the window, no two overlap, and the
// picture behind covers every pixel; a portrait window shows exactly the
// reference canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/app_manager.h"
#include "platform/engine/canvas_shape.h"
#include "platform/engine/focus.h"
#include "scene/main_scene_at_clock.h"
#include "support/box_layout.h"
#include "support/pictures.h"
#include "support/test_runtime.h"
#include "ui/dialog.h"

namespace {

struct AnyShapeWindow {
    int width, height;
};
constexpr AnyShapeWindow kAnyShapeWindows[] = {{1280, 720}, {1920, 1080}, {720, 720}, {540, 960}, {360, 640}};

std::string ShapeName(const AnyShapeWindow& s) { return std::to_string(s.width) + " x " + std::to_string(s.height); }

bool InsideOf(const GameObject& o, const GameObject& other) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p == &other) return true;
    return false;
}

// A capture at the window's pixel size.
PicturePtr ShapeCapture(Runtime& rt, const AnyShapeWindow& s) { return rt.Capture(kAllLayers, s.width, s.height); }

// The share of the picture's pixels that are pure black: the window's own colour where nothing draws.
double BlackPixelShare(const Picture& p) {
    size_t black = 0;
    for (size_t i = 0; i + 3 < p.rgba.size(); i += 4)
        if (p.rgba[i] == 0 && p.rgba[i + 1] == 0 && p.rgba[i + 2] == 0) ++black;
    return double(black) / double(size_t(p.width) * size_t(p.height));
}

class AnyShapeTest : public ::testing::TestWithParam<AnyShapeWindow> {
protected:
    void SetUp() override {
        // The window gives the canvas its shape before the scene is built, as the desktop does.
        t.rt.FitCanvasTo({float(GetParam().width), float(GetParam().height)});
        OpenMainSceneAtClock(t);
    }
    void Tap(const std::string& path, float settle = 1.5f) {
        GameObject* o = t.rt.root().Find(path);
        ASSERT_NE(o, nullptr) << path;
        t.Tap(o->WorldCenter());
        t.Run(settle);
    }

    // Each control a tap can reach: on the canvas whole, clear of every other.
    void ControlsFit(const std::string& screen, size_t atLeast) {
        const Vec2 canvas = t.rt.canvasSize();
        const std::string where = screen + " at " + ShapeName(GetParam());
        std::vector<Component*> controls = t.rt.focus().Reachable();
        EXPECT_GE(controls.size(), atLeast) << where;
        for (Component* c : controls) {
            // All of it in the window; a tab on the edge may tuck its rim under it.
            Rect r = CanvasRect(c->gameObject());
            float inW = std::min(r.x + r.w, canvas.x) - std::max(r.x, 0.f);
            float inH = std::min(r.y + r.h, canvas.y) - std::max(r.y, 0.f);
            EXPECT_GE(std::max(inW, 0.f) * std::max(inH, 0.f), 0.88f * r.w * r.h)
                << where << ": " << c->gameObject().Path() << " reaches out of the window (" << r.x << ", " << r.y
                << ", " << r.w << " x " << r.h << " on a canvas of " << canvas.x << " x " << canvas.y << ")";
        }
        for (size_t i = 0; i < controls.size(); ++i)
            for (size_t j = i + 1; j < controls.size(); ++j) {
                const GameObject &a = controls[i]->gameObject(), &b = controls[j]->gameObject();
                if (InsideOf(a, b) || InsideOf(b, a)) continue;
                EXPECT_FALSE(Overlaps(CanvasRect(a), CanvasRect(b)))
                    << where << ": " << a.Path() << " overlaps " << b.Path();
            }
    }

    void BackgroundCovers(const std::string& screen) {
        PicturePtr picture = ShapeCapture(t.rt, GetParam());
        ASSERT_TRUE(picture && picture->Valid()) << screen;
        EXPECT_LT(BlackPixelShare(*picture), 0.002)
            << screen << " at " << ShapeName(GetParam()) << " leaves the window black";
    }

    void ScreenFits(const std::string& screen, size_t atLeast) {
        ControlsFit(screen, atLeast);
        BackgroundCovers(screen);
    }

    TestRuntime t{LUMINABEL_ASSET_DIR};
};

TEST_P(AnyShapeTest, TheCanvasTakesTheWindowsShapeAndKeepsTheReferenceWhole) {
    const Vec2 canvas = t.rt.canvasSize(), reference = t.rt.referenceResolution();
    EXPECT_NEAR(canvas.x / canvas.y, float(GetParam().width) / float(GetParam().height), 1e-4f);
    EXPECT_TRUE(canvas.x >= reference.x - 0.01f && canvas.y >= reference.y - 0.01f);
    EXPECT_TRUE(canvas.x == reference.x || canvas.y == reference.y) << "one side keeps the reference's length";
}

TEST_P(AnyShapeTest, TheClockScreen) {
    ScreenFits("the clock", 3);  // the tab, the switch and the share button at least
    // Her and the clock in the middle, the tab at the right edge, the buttons in the bottom corners.
    const Vec2 canvas = t.rt.canvasSize();
    auto centre = [&](const char* path) { return t.rt.root().Find(path)->WorldCenter(); };
    EXPECT_NEAR(centre("ClockObj/DateManager").x, canvas.x / 2, 1);
    EXPECT_NEAR(centre("GameBG/GameChar").x, canvas.x / 2, 1);
    Rect tab = CanvasRect(*t.rt.root().Find("UIFadeGroup/SideMenu/Panel/Tab"));
    EXPECT_NEAR(tab.x + tab.w, canvas.x + 14, 1);
    EXPECT_LT(centre("UIFadeGroup/SwitchBtn").x, canvas.x * 0.25f);
    EXPECT_GT(centre("UIFadeGroup/ShareBtn").x, canvas.x * 0.75f);
    EXPECT_LT(centre("UIFadeGroup/ShareBtn").y, canvas.y * 0.25f);
    // The background covers the window in its own shape, never stretched.
    for (const char* path : {"GameBG/bg_00", "SettingMenu/BGPreview/bg_00", "SettingMenu/CharPreview/BGBoke/boke_00",
                             "OmikujiObj/BGNormalObj"}) {
        Rect bg = CanvasRect(*t.rt.root().Find(path));
        EXPECT_TRUE(bg.x <= 0.5f && bg.y <= 0.5f && bg.x + bg.w >= canvas.x - 0.5f && bg.y + bg.h >= canvas.y - 0.5f)
            << path;
        EXPECT_NEAR(bg.w / bg.h, 1080.f / 1920.f, 1e-3f) << path;
    }
}

TEST_P(AnyShapeTest, TheSideMenuAndTheSettings) {
    Tap("UIFadeGroup/SideMenu/Panel/Tab");
    ScreenFits("the open side menu", 5);
    Tap("UIFadeGroup/SideMenu/Panel/Buttons/Setting");
    ScreenFits("the settings' screen page", 6);
    Tap("SettingMenu/TopPanel/Frame/ClockTab");
    ScreenFits("the settings' clock page", 10);
    Tap("SettingMenu/TopPanel/Frame/AppTab");
    ScreenFits("the settings' app page", 6);
    Tap("SettingMenu/TopPanel/Frame/ScreenTab");
    Tap("SettingMenu/TopPanel/Frame/ScreenPage/BGBtn");
    ScreenFits("the background panel", 6);
}

TEST_P(AnyShapeTest, PhotoModeAndTheFortune) {
    Tap("UIFadeGroup/SwitchBtn", 2);
    ASSERT_EQ(AppManager::Instance->CurMode(), AppMode::Photo);
    ScreenFits("photo mode", 2);
    Tap("UIFadeGroup/SwitchBtn", 2);
    Tap("UIFadeGroup/SideMenu/Panel/Tab");
    Tap("UIFadeGroup/SideMenu/Panel/Buttons/Omikuji", 12);
    ASSERT_EQ(AppManager::Instance->CurMode(), AppMode::Omikuji);
    ScreenFits("the fortune", 1);
}

TEST_P(AnyShapeTest, CameraModeAndAMessageBox) {
    Tap("UIFadeGroup/SideMenu/Panel/Tab");
    Tap("UIFadeGroup/SideMenu/Panel/Buttons/Camera", 4);
    ASSERT_EQ(AppManager::Instance->CurMode(), AppMode::Camera);
    ControlsFit("camera mode", 3);
    // The camera screen's own backing covers the window around the picture.
    Rect backing = CanvasRect(*t.rt.root().Find("CameraObj"));
    const Vec2 canvas = t.rt.canvasSize();
    EXPECT_TRUE(backing.x <= 0 && backing.y <= 0 && backing.x + backing.w >= canvas.x &&
                backing.y + backing.h >= canvas.y);
    Tap("CameraObj/CameraControls/BackArrowButton", 2.5f);
    ASSERT_EQ(AppManager::Instance->CurMode(), AppMode::Game);
    DialogManager::Instance->Create(t.rt.root(), {0, 0}, "写真を保存できませんでした。", "OK", {},
                                    TextAnchor::MiddleCenter, 54);
    t.Run(0.5f);
    ScreenFits("a message box", 1);
    GameObject* box = t.rt.root().Find("Dialog");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(BoxLayoutFaults(*box->GetComponent<Dialog>(), canvas), std::vector<std::string>{});
    EXPECT_NEAR(CanvasRect(*box).Center().x, canvas.x / 2, 1) << "centred";
}

INSTANTIATE_TEST_SUITE_P(Windows, AnyShapeTest, ::testing::ValuesIn(kAnyShapeWindows),
                         [](const ::testing::TestParamInfo<AnyShapeWindow>& info) {
                             return "W" + std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// A 9:16 window shows exactly today's picture: the same canvas, the same pixels.
TEST(AnyShapePortrait, APortraitWindowShowsTheReferenceCanvasUnchanged) {
    TestRuntime reference{LUMINABEL_ASSET_DIR};
    OpenMainSceneAtClock(reference);
    PicturePtr wanted = reference.rt.Capture(kAllLayers, 1080, 1920);
    ASSERT_TRUE(wanted);
    for (AnyShapeWindow s : {AnyShapeWindow{540, 960}, AnyShapeWindow{360, 640}, AnyShapeWindow{1080, 1920}}) {
        TestRuntime t{LUMINABEL_ASSET_DIR};
        t.rt.FitCanvasTo({float(s.width), float(s.height)});
        OpenMainSceneAtClock(t);
        EXPECT_EQ(t.rt.canvasSize().x, 1080) << ShapeName(s);
        EXPECT_EQ(t.rt.canvasSize().y, 1920) << ShapeName(s);
        PicturePtr got = t.rt.Capture(kAllLayers, 1080, 1920);
        ASSERT_TRUE(got);
        EXPECT_TRUE(got->rgba == wanted->rgba) << ShapeName(s);
    }
}

// A window turned from portrait to landscape and back: the backdrops follow
// at once and the picture comes back to the reference exactly.
TEST(AnyShapeResize, TheBackdropsFollowAResizeAndComeBack) {
    TestRuntime t{LUMINABEL_ASSET_DIR};
    OpenMainSceneAtClock(t);
    PicturePtr before = t.rt.Capture(kAllLayers, 1080, 1920);
    ASSERT_TRUE(before);
    t.rt.FitCanvasTo({1600, 900});
    t.Run(0.1f);
    PicturePtr wide = t.rt.Capture(kAllLayers, 1600, 900);
    ASSERT_TRUE(wide);
    EXPECT_LT(BlackPixelShare(*wide), 0.002);
    t.rt.FitCanvasTo({540, 960});
    t.Run(0.1f);
    PicturePtr back = t.rt.Capture(kAllLayers, 1080, 1920);
    ASSERT_TRUE(back);
    EXPECT_LT(MeanDifference(*back, *before, 0, 0, 1080, 1920), 0.5);
}

}  // namespace

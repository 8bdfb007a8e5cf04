// The window's kept frame, brought up to date frame by frame through a run
// of changes on the real clock screen (the seconds, a tap effect, the side
// menu sliding in, the settings and the time picker fading in, a step of
// the picker), must show what a full drawing of each frame the same way
// shows, wherever the frame is kept.
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/render/font_library.h"
#include "platform/render/frame_cache.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/visible_tree.h"
#include "scene/main_scene_at_clock.h"
#include "support/test_runtime.h"

namespace {

class PartialRedrawSequenceTest : public ::testing::TestWithParam<FrameCache::Keep> {
protected:
    static constexpr int kWidth = 518, kHeight = 921;  // the window on a 1280 x 1024 screen

    // A window: its renderer, the textures of its scene and its kept frame.
    struct Window {
        SDL_Surface* surface = nullptr;
        SDL_Renderer* renderer = nullptr;
        std::optional<SceneRenderer> scene;
        std::optional<FrameCache> frames;
        std::vector<uint8_t> shown = std::vector<uint8_t>(size_t(kWidth) * kHeight * 4);

        void Open(FontLibrary& fonts, FrameCache::Keep keep) {
            surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
            ASSERT_TRUE(surface);
            renderer = SDL_CreateSoftwareRenderer(surface);
            ASSERT_TRUE(renderer);
            scene.emplace(renderer, fonts);
            scene->SetScaleOnce(true);  // as the app's window does with this renderer
            frames.emplace(renderer, keep);
        }
        FrameCache::Drawn Show(const std::vector<VisibleItem>& items, Vec2 canvas) {
            FrameCache::Drawn drawn = frames->Update(*scene, items, {0, 0, kWidth, kHeight}, canvas);
            frames->Present();
            EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shown.data(), kWidth * 4), 0);
            return drawn;
        }
        ~Window() {
            frames.reset();
            scene.reset();
            if (renderer) SDL_DestroyRenderer(renderer);
            if (surface) SDL_FreeSurface(surface);
        }
    };

    void SetUp() override {
        ASSERT_TRUE(fonts.ok()) << fonts.error();
        OpenMainSceneAtClock(t);
        partial.Open(fonts, GetParam());
        whole.Open(fonts, GetParam());
    }

    // One frame of the app's loop, shown by a window that redraws what
    // changed and by one that redraws everything.
    void FrameAndCompare(const std::string& step) {
        t.rt.Frame(TestRuntime::kFrame);
        CollectVisible(t.rt.root(), kAllLayers, items);
        DropCovered(items, t.rt.referenceResolution(), covered);
        whole.frames->Invalidate();
        whole.Show(items, t.rt.referenceResolution());
        FrameCache::Drawn drawn = partial.Show(items, t.rt.referenceResolution());
        drawnFrames += drawn != FrameCache::Drawn::Nothing;
        partFrames += drawn == FrameCache::Drawn::Part;
        int differing = 0, worst = 0;
        for (size_t i = 0; i < partial.shown.size(); ++i) {
            int d = std::abs(int(partial.shown[i]) - int(whole.shown[i]));
            worst = std::max(worst, d);
            differing += d > 1;
        }
        EXPECT_EQ(differing, 0) << step << ": channels off by more than rounding, the worst by " << worst;
    }
    void Frames(const std::string& step, int n) {
        for (int i = 0; i < n; ++i) FrameAndCompare(step + " frame " + std::to_string(i));
    }
    void Tap(const std::string& path) {
        GameObject* o = t.rt.root().Find(path);
        ASSERT_NE(o, nullptr) << path;
        t.rt.input().SetFinger(0, o->WorldCenter());
        FrameAndCompare(path + " pressed");
        t.rt.input().ReleaseFinger(0);
    }

    TestRuntime t{LUMINABEL_ASSET_DIR};
    FontLibrary fonts;
    Window partial, whole;
    std::vector<VisibleItem> items, covered;
    int drawnFrames = 0, partFrames = 0;
};

TEST_P(PartialRedrawSequenceTest, EveryFrameLooksLikeAFreshFullDrawing) {
    Frames("first", 2);
    for (int s = 0; s < 2; ++s) {  // the seconds tick
        t.clock.now.second += 1;
        Frames("second " + std::to_string(s), 3);
    }
    ASSERT_GT(partFrames, 0) << "a ticking second redraws only its part";

    t.rt.input().SetFinger(0, {300, 1100});  // a tap on the empty screen shows its effect
    FrameAndCompare("tap pressed");
    t.rt.input().ReleaseFinger(0);
    Frames("tap effect", 20);

    Tap("UIFadeGroup/SideMenu/Panel/Tab");
    Frames("menu slide", 15);

    Tap("UIFadeGroup/SideMenu/Panel/Buttons/Setting");
    Frames("settings fading in", 40);
    Tap("SettingMenu/TopPanel/Frame/ClockTab");
    Frames("clock page", 5);
    Tap("SettingMenu/TopPanel/Frame/ClockPage/Alarm/Picker");
    Frames("time picker fading in", 40);
    Tap("SettingMenu/TopPanel/TimeSelector/Selector/LeftUp");  // a few controls change in the box
    Frames("hour up", 10);
    EXPECT_GT(drawnFrames, 80);
}

INSTANTIATE_TEST_SUITE_P(Keeps, PartialRedrawSequenceTest,
                         ::testing::Values(FrameCache::Keep::InTarget, FrameCache::Keep::InTexture),
                         [](const ::testing::TestParamInfo<FrameCache::Keep>& info) {
                             return std::string(info.param == FrameCache::Keep::InTarget ? "InTarget" : "InTexture");
                         });

}  // namespace

// The window's picture at the sizes users give it, drawn as the window draws
// it (pictures scaled once to their drawn size, through the kept frame):
// every label and picture of the screen changes its part of the window about
// as much as it changes its part of the canvas-size capture.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/app_manager.h"
#include "platform/engine/resources.h"
#include "platform/render/font_library.h"
#include "platform/render/frame_cache.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/visible_tree.h"
#include "scene/main_scene_at_clock.h"
#include "support/pictures.h"
#include "support/test_runtime.h"

namespace {

struct WindowSize {
    int width, height;
};
// The window on a 1280 x 1024 screen, a step larger, and odd ones (letterboxed).
constexpr WindowSize kWindowSizes[] = {{518, 921}, {520, 924}, {333, 593}, {601, 1069}, {777, 1301}, {640, 960}};

// The largest 9:16 rectangle centred in the window, as the window places the canvas.
SDL_Rect Letterbox(int width, int height, Vec2 canvas) {
    float scale = std::min(float(width) / canvas.x, float(height) / canvas.y);
    int w = std::max(1, int(std::lround(canvas.x * scale))), h = std::max(1, int(std::lround(canvas.y * scale)));
    return {(width - w) / 2, (height - h) / 2, w, h};
}

// A software renderer over pixels of its own, as the window's surface is.
struct Surface {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    Surface(int w, int h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
        if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~Surface() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    Picture Read() const {
        Picture p;
        p.width = surface->w;
        p.height = surface->h;
        p.rgba.resize(size_t(p.width) * p.height * 4);
        SDL_RenderFlush(renderer);
        EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, p.rgba.data(), p.width * 4), 0);
        return p;
    }
};

// How much one item changes the pixels of its area: the mean channel
// difference there between the drawing with and without it.
double Contribution(SceneRenderer& scene, Surface& on, const std::vector<VisibleItem>& items, size_t k,
                    const SDL_Rect& viewport, Vec2 canvas) {
    SDL_Rect bounds = scene.Bounds(items[k], viewport, canvas), area;
    if (!SDL_IntersectRect(&bounds, &viewport, &area)) return 0;
    scene.Draw(items, viewport, canvas);
    Picture with = on.Read();
    std::vector<VisibleItem> without = items;
    without.erase(without.begin() + std::ptrdiff_t(k));
    scene.Draw(without, viewport, canvas);
    return MeanDifference(with, on.Read(), area.x, area.y, area.w, area.h);
}

class WindowSizesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fonts.ok()) << fonts.error();
        OpenMainSceneAtClock(t);
    }
    void Tap(const std::string& path) {
        GameObject* o = t.rt.root().Find(path);
        ASSERT_NE(o, nullptr) << path;
        t.rt.input().SetFinger(0, o->WorldCenter());
        t.rt.Frame(kFrame);
        t.rt.input().ReleaseFinger(0);
        t.Run(1.5f);
    }

    void EachItemShowsAtEverySize(const std::string& screen) {
        const Vec2 canvas = t.rt.referenceResolution();
        CollectVisible(t.rt.root(), kAllLayers, items);
        DropCovered(items, canvas, covered);
        ASSERT_GT(items.size(), 5u) << screen;
        // At the canvas's own size, drawn as a headless screenshot is.
        std::vector<double> wanted;
        {
            Surface full(int(canvas.x), int(canvas.y));
            ASSERT_TRUE(full.renderer);
            SceneRenderer scene(full.renderer, fonts);
            for (size_t k = 0; k < items.size(); ++k)
                wanted.push_back(Contribution(scene, full, items, k, {0, 0, full.surface->w, full.surface->h}, canvas));
        }
        for (const WindowSize& size : kWindowSizes) {
            Surface window(size.width, size.height), fresh(size.width, size.height);
            ASSERT_TRUE(window.renderer && fresh.renderer);
            SceneRenderer scene(window.renderer, fonts), freshScene(fresh.renderer, fonts);
            scene.SetScaleOnce(true);  // as the window does with this renderer
            freshScene.SetScaleOnce(true);
            const SDL_Rect viewport = Letterbox(size.width, size.height, canvas);
            const std::string where =
                screen + " at " + std::to_string(size.width) + " x " + std::to_string(size.height);
            FrameCache frames(window.renderer, FrameCache::Keep::InTarget);
            frames.Update(scene, items, viewport, canvas);
            frames.Present();
            freshScene.Draw(items, viewport, canvas);
            Picture kept = window.Read();
            EXPECT_LT(MeanDifference(kept, fresh.Read(), 0, 0, size.width, size.height), 0.01) << where;
            for (size_t k = 0; k < items.size(); ++k) {
                if (wanted[k] < kVisible) continue;  // under others, or nearly clear
                double got = Contribution(freshScene, fresh, items, k, viewport, canvas);
                EXPECT_TRUE(got > wanted[k] * 0.4 && got < wanted[k] * 2.5 + 3)
                    << where << ": " << items[k].object->name()
                    << (items[k].text ? " \"" + items[k].text->text + "\"" : std::string()) << " changes its area by "
                    << got << ", at the canvas's size by " << wanted[k];
            }
        }
    }

    static constexpr double kVisible = 2;  // mean channel change of an item worth checking

    TestRuntime t{LUMINABEL_ASSET_DIR};
    FontLibrary fonts;
    std::vector<VisibleItem> items, covered;
};

TEST_F(WindowSizesTest, SettingsFirstPage) {
    Tap("UIFadeGroup/SideMenu/Panel/Tab");
    Tap("UIFadeGroup/SideMenu/Panel/Buttons/Setting");
    t.Run(1);
    EachItemShowsAtEverySize("the settings' first page");
}

TEST_F(WindowSizesTest, CameraStill) {
    std::string file = t.folder.path + "/still.png";
    WriteBytes(file, EncodePngRgb(Quarters(640, 480)));
    t.rt.input().DropFile(file);
    t.Run(3);
    ASSERT_EQ(AppManager::Instance->CurMode(), AppMode::Camera);
    EachItemShowsAtEverySize("a dropped still in camera mode");
}

}  // namespace

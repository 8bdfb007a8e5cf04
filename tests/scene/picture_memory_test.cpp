// What the window holds in memory once the title has ended: its loop run
// frame by frame from the start (drawn, what lies under the title prepared,
// unseen pictures let go) must keep no decoded whole-screen picture beside
// the textures it made from them, in either language (in English the title
// shown is another picture than the one its sky is drawn from).
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/resources.h"
#include "platform/render/font_library.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/visible_tree.h"
#include "scene/main_scene.h"
#include "support/char_fixture.h"
#include "support/language.h"
#include "support/test_runtime.h"

namespace {

class PictureMemory : public ::testing::TestWithParam<Language> {};

TEST_P(PictureMemory, NoWholeScreenPictureStaysDecodedAfterTheTitle) {
    ScopedLanguage language(GetParam());
    FontLibrary fonts;
    ASSERT_TRUE(fonts.ok()) << fonts.error();
    TestRuntime t{LUMINABEL_ASSET_DIR};
    t.clock.now = DateTime{2024, 3, 15, 7, 30, 5};
    RegisterFakeCharacterTexts(t.rt);
    RegisterTemplates(t.rt);
    BuildMainScene(t.rt);
    t.rt.Boot();

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_TRUE(surface);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(renderer);
    {
        SceneRenderer scene(renderer, fonts);
        scene.SetScaleOnce(true);  // as the window does with this renderer
        scene.SetReleasePixels(true);
        const Vec2 canvas = t.rt.referenceResolution();
        std::vector<VisibleItem> items, covered;
        double now = 0;
        for (int frame = 0; frame < 8 * 60; ++frame, now += TestRuntime::kFrame) {
            t.rt.Frame(TestRuntime::kFrame);
            CollectVisible(t.rt.root(), kAllLayers, items);
            DropCovered(items, canvas, covered);
            scene.Draw(items, {0, 0, surface->w, surface->h}, canvas);
            scene.Prepare(covered, 1.0);
            scene.ReleaseUnseen(items, covered, now);
        }
        const size_t wholeScreen = size_t(canvas.x) * size_t(canvas.y) * 4;
        EXPECT_LT(t.rt.resources().LoadedPictureBytes(), wholeScreen)
            << "a picture the size of the canvas is still decoded after the title";
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, PictureMemory, ::testing::Values(Language::Japanese, Language::English),
                         [](const auto& info) { return info.param == Language::English ? "English" : "Japanese"; });

}  // namespace

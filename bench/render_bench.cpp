// Drawing cost of the main scene: a full redraw on the software renderer (a
// worst case: a GPU renderer is faster) at the window's usual size and at the
// full canvas size, the redraw of the part a ticking second changes, and the
// per-frame change check that decides whether to draw at all (the cost of an
// idle frame).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "platform/headless/font_metrics.h"
#include "platform/headless/virtual_clock.h"
#include "platform/render/font_library.h"
#include "platform/render/frame_cache.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/visible_tree.h"
#include "platform/runtime.h"
#include "scene/main_scene.h"

namespace {

struct QuietLog : Log {
    void Line(std::string_view) override {}
};

// The main scene after its title has run, showing the clock.
struct MainScene {
    MainScene()
        : folder((std::filesystem::temp_directory_path() / "luminabel-bench").string()),
          storage(folder),
          clock(DateTime{2024, 3, 15, 7, 30, 5}, [this] { return runtime ? runtime->time().time : 0.0; }) {
        runtime = std::make_unique<Runtime>(Services{&clock, &log, nullptr, &storage, &notifications, &fonts},
                                            LUMINABEL_ASSET_DIR);
        RegisterTemplates(*runtime);
        BuildMainScene(*runtime);
        runtime->Boot();
        for (int i = 0; i < 60 * 6; ++i) runtime->Frame(1.0f / 60);
    }
    std::string folder;
    FileStorage storage;
    VirtualClock clock;
    QuietLog log;
    MemoryNotificationService notifications;
    HeadlessFontMetrics fonts;
    std::unique_ptr<Runtime> runtime;
};

MainScene& Scene() {
    static MainScene scene;
    return scene;
}

void BM_FullRedraw(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    MainScene& scene = Scene();
    FontLibrary fonts;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        SceneRenderer drawer(renderer, fonts);
        std::vector<VisibleItem> items;
        SDL_Rect all{0, 0, w, h};
        uint32_t pixel = 0;
        SDL_Rect one{0, 0, 1, 1};
        for (auto _ : state) {
            CollectVisible(scene.runtime->root(), kAllLayers, items);
            drawer.Draw(items, all, scene.runtime->referenceResolution());
            SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);  // waits for the drawing
            benchmark::DoNotOptimize(pixel);
        }
        state.counters["items"] = double(items.size());
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_FullRedraw)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

// One second later on the clock screen: the kept frame redraws the part the
// new second changed and is copied to the window, as the desktop loop does.
void BM_PartialRedraw(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    MainScene& scene = Scene();
    FontLibrary fonts;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        SceneRenderer drawer(renderer, fonts);
        FrameCache frames(renderer);
        std::vector<VisibleItem> items;
        const SDL_Rect all{0, 0, w, h};
        const Vec2 canvas = scene.runtime->referenceResolution();
        CollectVisible(scene.runtime->root(), kAllLayers, items);
        frames.Update(drawer, items, all, canvas);
        int parts = 0, wholes = 0;
        double area = 0;
        uint32_t pixel = 0;
        SDL_Rect one{0, 0, 1, 1};
        for (auto _ : state) {
            state.PauseTiming();
            for (int i = 0; i < 60; ++i) scene.runtime->Frame(1.0f / 60);
            state.ResumeTiming();
            CollectVisible(scene.runtime->root(), kAllLayers, items);
            FrameCache::Drawn drawn = frames.Update(drawer, items, all, canvas);
            frames.Present();
            SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);  // waits for the drawing
            benchmark::DoNotOptimize(pixel);
            if (drawn == FrameCache::Drawn::Part) {
                ++parts;
                area += double(frames.lastDrawn().w) * frames.lastDrawn().h / (double(w) * h);
            } else if (drawn == FrameCache::Drawn::All) {
                ++wholes;
            }
        }
        state.counters["partial"] = parts;
        state.counters["whole"] = wholes;
        state.counters["area%"] = parts ? 100 * area / parts : 0;
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_PartialRedraw)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

// What an unchanged frame costs besides the frame steps: collecting and hashing.
void BM_ChangeCheck(benchmark::State& state) {
    MainScene& scene = Scene();
    std::vector<VisibleItem> items;
    for (auto _ : state) {
        CollectVisible(scene.runtime->root(), kAllLayers, items);
        benchmark::DoNotOptimize(HashVisible(items));
    }
    state.counters["items"] = double(items.size());
}
BENCHMARK(BM_ChangeCheck)->Unit(benchmark::kMicrosecond);

// A whole idle frame: the frame steps and the change check.
void BM_IdleFrame(benchmark::State& state) {
    MainScene& scene = Scene();
    std::vector<VisibleItem> items;
    for (auto _ : state) {
        scene.runtime->Frame(1.0f / 60);
        CollectVisible(scene.runtime->root(), kAllLayers, items);
        benchmark::DoNotOptimize(HashVisible(items));
    }
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Drawing cost of the main scene: a full redraw on the software renderer (a
// worst case: a GPU renderer is faster) at the window's usual size and at the
// full canvas size, the redraw of the part a ticking second changes, and the
// per-frame change check that decides whether to draw at all (the cost of an
// idle frame).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "clock_screen.h"
#include "platform/render/frame_cache.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/visible_tree.h"

namespace {

// A window of w x h on the software renderer, the drawer of the scene on it.
struct SoftwareWindow {
    SoftwareWindow(int w, int h)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface),
          renderer(SDL_CreateSoftwareRenderer(surface.get()), SDL_DestroyRenderer),
          drawer(renderer.get(), bench::ClockScreen::Get().fonts()) {}
    // Reads a pixel, which waits for the drawing.
    void Finish() {
        SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(renderer.get(), &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
        benchmark::DoNotOptimize(pixel);
    }
    // In this order: the drawer's textures go before the renderer, the renderer before its surface.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface;
    std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> renderer;
    SceneRenderer drawer;
    uint32_t pixel = 0;
};

void BM_FullRedraw(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    Runtime& rt = bench::ClockScreen::Get().runtime();
    SoftwareWindow window(w, h);
    std::vector<VisibleItem> items;
    const SDL_Rect all{0, 0, w, h};
    for (auto _ : state) {
        CollectVisible(rt.root(), kAllLayers, items);
        window.drawer.Draw(items, all, rt.referenceResolution());
        window.Finish();
    }
    state.counters["items"] = double(items.size());
}
BENCHMARK(BM_FullRedraw)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

// One second later on the clock screen: the kept frame redraws the part the
// new second changed and is copied to the window, as the desktop loop does.
void BM_PartialRedraw(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    Runtime& rt = bench::ClockScreen::Get().runtime();
    SoftwareWindow window(w, h);
    FrameCache frames(window.renderer.get());
    std::vector<VisibleItem> items;
    const SDL_Rect all{0, 0, w, h};
    const Vec2 canvas = rt.referenceResolution();
    CollectVisible(rt.root(), kAllLayers, items);
    frames.Update(window.drawer, items, all, canvas);
    int parts = 0, wholes = 0;
    double area = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 60; ++i) rt.Frame(1.0f / 60);
        state.ResumeTiming();
        CollectVisible(rt.root(), kAllLayers, items);
        FrameCache::Drawn drawn = frames.Update(window.drawer, items, all, canvas);
        frames.Present();
        window.Finish();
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
BENCHMARK(BM_PartialRedraw)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

// What an unchanged frame costs besides the frame steps: collecting and hashing.
void BM_ChangeCheck(benchmark::State& state) {
    Runtime& rt = bench::ClockScreen::Get().runtime();
    std::vector<VisibleItem> items;
    for (auto _ : state) {
        CollectVisible(rt.root(), kAllLayers, items);
        benchmark::DoNotOptimize(HashVisible(items));
    }
    state.counters["items"] = double(items.size());
}
BENCHMARK(BM_ChangeCheck)->Unit(benchmark::kMicrosecond);

// A whole idle frame: the frame steps and the change check.
void BM_IdleFrame(benchmark::State& state) {
    Runtime& rt = bench::ClockScreen::Get().runtime();
    std::vector<VisibleItem> items;
    for (auto _ : state) {
        rt.Frame(1.0f / 60);
        CollectVisible(rt.root(), kAllLayers, items);
        benchmark::DoNotOptimize(HashVisible(items));
    }
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

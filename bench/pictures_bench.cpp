// One stored picture: the off-screen capture of the clock screen at
// 1080 x 1920 (layers "Screen" and "Camera"), its PNG encoding and the file
// write, as the share post and the gallery shot do it; and the capture alone.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "camera/screenshot_manager.h"
#include "platform/headless/font_metrics.h"
#include "platform/headless/virtual_clock.h"
#include "platform/render/capture.h"
#include "platform/render/font_library.h"
#include "platform/resources.h"
#include "platform/runtime.h"
#include "scene/main_scene.h"

namespace {

struct QuietLog : Log {
    void Line(std::string_view) override {}
};

struct ClockScreen {
    ClockScreen()
        : folder((std::filesystem::temp_directory_path() / "luminabel-bench-pictures").string()),
          storage(folder),
          clock(DateTime{2024, 3, 15, 7, 30, 5}, [this] { return runtime ? runtime->time().time : 0.0; }) {
        SceneCapture capture = [this](Runtime& rt, LayerMask layers, int w, int h) {
            return CaptureScene(rt, layers, w, h, &fontLibrary);
        };
        runtime = std::make_unique<Runtime>(Services{&clock, &log, nullptr, &storage, &notifications, &fonts, capture},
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
    FontLibrary fontLibrary;
    std::unique_ptr<Runtime> runtime;
};

ClockScreen& Screen() {
    static ClockScreen screen;
    return screen;
}

void BM_CaptureAndWritePng(benchmark::State& state) {
    ClockScreen& screen = Screen();
    ScreenshotManager* shots = ScreenshotManager::Instance;
    if (!shots) {
        state.SkipWithError("no ScreenshotManager in the scene");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(shots->SaveScreenShot());
    (void)screen;
}
BENCHMARK(BM_CaptureAndWritePng)->Unit(benchmark::kMillisecond);

void BM_CaptureOnly(benchmark::State& state) {
    ClockScreen& screen = Screen();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            screen.runtime->Capture(LayerBit(Layer::Screen) | LayerBit(Layer::Camera), 1080, 1920));
}
BENCHMARK(BM_CaptureOnly)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

void BM_EncodePng(benchmark::State& state) {
    ClockScreen& screen = Screen();
    PicturePtr picture = screen.runtime->Capture(LayerBit(Layer::Screen) | LayerBit(Layer::Camera), 1080, 1920);
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> png = EncodePngRgb(*picture);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMillisecond);

}  // namespace

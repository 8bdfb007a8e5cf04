// One stored picture: the off-screen capture of the clock screen at
// 1080 x 1920 (layers "Screen" and "Camera"), its PNG encoding and the file
// write, as the share post and the gallery shot do it; and each of the three
// steps alone.
#include <benchmark/benchmark.h>

#include <vector>

#include "camera/screenshot_manager.h"
#include "clock_screen.h"
#include "platform/engine/resources.h"

namespace {

constexpr LayerMask kPictureLayers = LayerBit(Layer::Screen) | LayerBit(Layer::Camera);

PicturePtr Capture() { return bench::ClockScreen::Get().runtime().Capture(kPictureLayers, 1080, 1920); }

void BM_CaptureAndWritePng(benchmark::State& state) {
    bench::ClockScreen::Get();
    ScreenshotManager* shots = ScreenshotManager::Instance;
    if (!shots) {
        state.SkipWithError("no ScreenshotManager in the scene");
        return;
    }
    for (auto _ : state)
        if (!shots->SaveScreenShot()) {
            state.SkipWithError("the picture was not saved");
            break;
        }
}
BENCHMARK(BM_CaptureAndWritePng)->Unit(benchmark::kMillisecond);

void BM_CaptureOnly(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Capture());
}
BENCHMARK(BM_CaptureOnly)->Unit(benchmark::kMillisecond);

void BM_EncodePng(benchmark::State& state) {
    PicturePtr picture = Capture();
    if (!picture) {
        state.SkipWithError("the capture failed");
        return;
    }
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> png = EncodePngRgb(*picture);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMillisecond);

// The atomic write: a temporary file, its fsync, the rename, the folder's fsync.
void BM_WritePng(benchmark::State& state) {
    bench::ClockScreen& screen = bench::ClockScreen::Get();
    PicturePtr picture = Capture();
    if (!picture) {
        state.SkipWithError("the capture failed");
        return;
    }
    const std::vector<uint8_t> png = EncodePngRgb(*picture);
    const std::string path = screen.folder() + "/written.png";
    std::string error;
    for (auto _ : state)
        if (!screen.runtime().storage().WriteFileAtomic(path, png, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
}
BENCHMARK(BM_WritePng)->Unit(benchmark::kMillisecond);

}  // namespace

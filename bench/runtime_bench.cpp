// The frame loop with the whole main scene: one idle frame on the clock
// screen, and one simulated day through the headless driver (the same code
// path as `luminabel --headless` with a script of `wait 86400`; its scene
// takes the managers over, so it runs last).
//
//   build/luminabel_bench --benchmark_filter='SceneIdleFrame|SimulatedDay'
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "clock_screen.h"
#include "platform/engine/runtime.h"
#include "platform/headless/headless_app.h"
#include "scene/main_scene.h"

namespace {

std::string AssetDir() {
    if (const char* env = std::getenv("LUMINABEL_ASSETS"); env && *env) return env;
    return LUMINABEL_ASSET_DIR;
}

std::string TempDir(const char* tag) {
    auto dir = std::filesystem::temp_directory_path() / (std::string("luminabel-bench-") + tag);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

void BM_SceneIdleFrame(benchmark::State& state) {
    Runtime& rt = bench::ClockScreen::Get().runtime();
    for (auto _ : state) rt.Frame(1 / 60.f);
    state.SetLabel("clock screen, nothing touched");
}
BENCHMARK(BM_SceneIdleFrame);

void BM_SimulatedDay(benchmark::State& state) {
    std::string dir = TempDir("day");
    std::string script = dir + "/day.txt";
    std::ofstream(script) << "wait 86400\n";
    for (auto _ : state) {
        HeadlessOptions options;
        options.app.scriptPath = script;
        options.app.dataDir = dir + "/data";
        options.app.clock = DateTime::Parse("2026-12-23 06:00:00");
        options.app.traceFile = "/dev/null";
        options.app.assetDir = AssetDir();
        options.buildScene = [](Runtime& rt) {
            RegisterTemplates(rt);
            BuildMainScene(rt);
        };
        if (RunHeadless(options) != 0) state.SkipWithError("headless run failed");
    }
    state.SetLabel("86400 virtual seconds at 60 frames per second");
}
BENCHMARK(BM_SimulatedDay)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

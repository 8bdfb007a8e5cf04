// The per-frame touch step of one character: resting, while a finger or
// tilt follow runs, and while a drag runs; and one accelerometer filter step.
//
//   build/luminabel_bench --benchmark_filter=CharUpdate\|Accel
#include <benchmark/benchmark.h>

#include "character/acceleration_manager.h"
#include "character/char_manager.h"
#include "platform/engine/runtime.h"

namespace {

struct QuietLog : Log {
    void Line(std::string_view) override {}
};
struct FixedClock : LocalClock {
    DateTime Now() const override { return {}; }
};

// One character object under a full-screen area, one frame run so that
// input and time are those of a running app.
struct Stage {
    Stage() : rt(Services{&clock, &log}) {
        GameObject& area = rt.root().AddChild("Area");
        area.rect.Stretch();
        chara = &area.AddChild("Char").AddComponent<CharManager>();
        accel = &rt.root().AddChild("Accel").AddComponent<AccelerationManager>();
        rt.Boot();
        rt.Frame(1 / 60.f);
    }
    void Hold(Vec2 at) {
        rt.input().SetFinger(0, at);
        rt.Frame(1 / 60.f);
    }
    FixedClock clock;
    QuietLog log;
    Runtime rt;
    CharManager* chara = nullptr;
    AccelerationManager* accel = nullptr;
};

void BM_CharUpdateResting(benchmark::State& state) {
    Stage stage;
    stage.chara->IsFollow = true;
    for (auto _ : state) {
        stage.chara->Update();
        benchmark::DoNotOptimize(stage.chara->bFollowing);
    }
}
BENCHMARK(BM_CharUpdateResting);

void BM_CharUpdateFingerFollow(benchmark::State& state) {
    Stage stage;
    stage.chara->IsFollow = true;
    stage.Hold({540, 960});
    stage.chara->bFollowing = true;
    stage.chara->followMode = 0;
    Vec2 step{1, 0};
    for (auto _ : state) {
        // A finger that keeps moving, so every step does the whole held branch.
        stage.chara->followStartPos = stage.chara->followStartPos - step;
        stage.chara->Update();
        benchmark::DoNotOptimize(stage.chara->followTarget);
    }
    if (!stage.chara->bFollowing) state.SkipWithError("the follow ended");
}
BENCHMARK(BM_CharUpdateFingerFollow);

void BM_CharUpdateTiltFollow(benchmark::State& state) {
    Stage stage;
    stage.chara->IsFollow = true;
    stage.accel->Step({0, 0, -1});
    stage.accel->Step({0.5f, 0, -1});  // Value holds a tilt for as long as no further step runs
    stage.chara->bFollowing = true;
    stage.chara->followMode = 1;
    for (auto _ : state) {
        stage.chara->Update();
        benchmark::DoNotOptimize(stage.chara->followVelocity);
    }
    if (!stage.chara->bFollowing) state.SkipWithError("the follow ended");
}
BENCHMARK(BM_CharUpdateTiltFollow);

void BM_CharUpdateDrag(benchmark::State& state) {
    Stage stage;
    stage.chara->IsDraggable = true;
    stage.Hold({540, 960});
    stage.rt.input().SetFinger(0, {700, 960});
    stage.rt.input().BeginFrame();  // one moved touch, read by every step below
    stage.chara->OnCharTouch();
    stage.chara->boundTime = 1e9f;  // the ease-back runs alongside
    for (auto _ : state) {
        stage.chara->Update();
        benchmark::DoNotOptimize(stage.chara->gameObject().rect.anchoredPosition);
    }
}
BENCHMARK(BM_CharUpdateDrag);

void BM_AccelerationStep(benchmark::State& state) {
    Stage stage;
    float x = 0;
    for (auto _ : state) {
        x = x > 0.5f ? 0 : x + 0.2f;
        stage.accel->Step({x, 0, -1});
        benchmark::DoNotOptimize(AccelerationManager::LowPassValue());
    }
}
BENCHMARK(BM_AccelerationStep);

}  // namespace

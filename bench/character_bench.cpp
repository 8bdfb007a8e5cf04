// Character loading: one template cold (the four data files read and parsed,
// one instance built) and warm (instance rebuilt from the cache), and the
// decoded picture memory once all four characters have been drawn.
//
//   build/luminabel_bench --benchmark_filter=Char
#include <cstdlib>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "character/char_manager.h"
#include "character/char_parts.h"
#include "character/character_template.h"
#include "platform/engine/graphics.h"
#include "platform/engine/runtime.h"

namespace {
std::string AssetDir() {
    if (const char* env = std::getenv("LUMINABEL_ASSETS"); env && *env) return env;
    return LUMINABEL_ASSET_DIR;
}

struct QuietLog : Log {
    void Line(std::string_view) override {}
};
struct FixedClock : LocalClock {
    DateTime Now() const override { return {}; }
};

// A runtime over the real asset build with one character object per slot.
struct Stage {
    explicit Stage(int characters) : rt(Services{&clock, &log}, AssetDir()) {
        RegisterCharacterTemplates(rt);
        for (int i = 0; i < characters; ++i) chars.push_back(&rt.root().AddChild("Char").AddComponent<CharManager>());
        rt.Boot();
    }
    FixedClock clock;
    QuietLog log;
    Runtime rt;
    std::vector<CharManager*> chars;
};

// What the renderer does with a shown character: decode the shown pictures.
void Draw(const GameObject& o) {
    if (!o.activeSelf()) return;
    if (const Image* image = o.GetComponent<Image>(); image && image->sprite) image->sprite->Pixels();
    for (const auto& child : o.children()) Draw(*child);
}

bool AssetsPresent(benchmark::State& state) {
    Stage probe(1);
    probe.rt.resources().LoadTemplate(std::string(CharManager::charPartsPath[0]));
    probe.chars[0]->LoadChar(0, false);
    bool ok = probe.chars[0]->charParts() != nullptr;
    if (!ok) state.SkipWithError(("no character templates under " + AssetDir()).c_str());
    return ok;
}

void BM_CharLoadCold(benchmark::State& state) {
    if (!AssetsPresent(state)) return;
    for (auto _ : state) {
        state.PauseTiming();
        auto stage = std::make_unique<Stage>(1);
        state.ResumeTiming();
        stage->chars[0]->LoadChar(0, false);
        benchmark::DoNotOptimize(stage->chars[0]->charParts());
        state.PauseTiming();
        stage.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CharLoadCold)->Unit(benchmark::kMillisecond);

void BM_CharLoadWarm(benchmark::State& state) {
    if (!AssetsPresent(state)) return;
    Stage stage(1);
    CharManager& chara = *stage.chars[0];
    for (int c = 0; c < CharManager::CharMax; ++c) chara.LoadChar(c, true);  // sprites looked up once
    int c = 0;
    for (auto _ : state) {
        chara.LoadChar(c, true);
        benchmark::DoNotOptimize(chara.charParts());
        c = (c + 1) % CharManager::CharMax;
        state.PauseTiming();
        stage.rt.Frame(0.016f);  // the replaced instance goes at the end of the frame
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CharLoadWarm)->Unit(benchmark::kMicrosecond);

// Picture memory: the four characters shown and drawn once each, and the
// worst case in which every part of every template has been drawn.
void BM_CharPictureBytesAllFour(benchmark::State& state) {
    if (!AssetsPresent(state)) return;
    size_t shown = 0, everything = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto stage = std::make_unique<Stage>(CharManager::CharMax);
        state.ResumeTiming();
        for (int c = 0; c < CharManager::CharMax; ++c) {
            stage->chars[size_t(c)]->SetChar({c, 0, 0, 0, 0, 0});
            Draw(*stage->chars[size_t(c)]->charInstance());
        }
        shown = stage->rt.resources().LoadedPictureBytes();
        state.PauseTiming();
        for (CharManager* chara : stage->chars) {
            const CharParts& p = *chara->charParts();
            for (const auto* list : {&p.shadows, &p.bases, &p.faces, &p.kabuses, &p.options})
                for (GameObject* part : *list)
                    if (const Image* image = part->GetComponent<Image>(); image && image->sprite)
                        image->sprite->Pixels();
        }
        everything = stage->rt.resources().LoadedPictureBytes();
        stage.reset();
        state.ResumeTiming();
    }
    state.counters["shown_MiB"] = double(shown) / (1024.0 * 1024.0);
    state.counters["all_parts_MiB"] = double(everything) / (1024.0 * 1024.0);
}
BENCHMARK(BM_CharPictureBytesAllFour)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

// One thumbnail of the app's own picture list: a camera-sized picture file
// read and fitted within a tile. The list reads one a frame, so this is what
// a frame costs while a page fills.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/resources.h"
#include "platform/services/picture_file.h"

namespace {

// A PNG of width x height with a gradient and grain, as a photo compresses.
std::string WritePhoto(int width, int height) {
    Picture p;
    p.width = width;
    p.height = height;
    p.rgba.resize(size_t(width) * size_t(height) * 4);
    uint32_t seed = 1;
    for (size_t i = 0; i < p.rgba.size(); i += 4) {
        seed = seed * 1664525u + 1013904223u;
        const size_t px = i / 4;
        const uint8_t grain = uint8_t(seed >> 28);
        p.rgba[i] = uint8_t(px % size_t(width) * 255 / size_t(width)) + grain;
        p.rgba[i + 1] = uint8_t(px / size_t(width) * 255 / size_t(height)) + grain;
        p.rgba[i + 2] = uint8_t(128 + grain);
        p.rgba[i + 3] = 255;
    }
    std::string path = (std::filesystem::temp_directory_path() /
                        ("luminabel_bench_photo_" + std::to_string(width) + "x" + std::to_string(height) + ".png"))
                           .string();
    std::vector<uint8_t> png = EncodePngRgb(p);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return path;
}

void ReadThumbnails(benchmark::State& state, const std::string& path) {
    ImagePictureFiles pictures;
    for (auto _ : state) {
        LoadedPicture loaded = pictures.Read(path, 266, 306);
        if (!loaded.ok()) {
            state.SkipWithError("the picture was not read");
            break;
        }
        benchmark::DoNotOptimize(loaded.picture);
    }
}

void BM_ChooserThumbnail(benchmark::State& state) {
    const std::string path = WritePhoto(int(state.range(0)), int(state.range(1)));
    ReadThumbnails(state, path);
    std::filesystem::remove(path);
}
BENCHMARK(BM_ChooserThumbnail)->Args({1920, 1080})->Args({4032, 3024})->Unit(benchmark::kMillisecond);

// A picture of one's own (a camera's JPEG, say): LUMINABEL_BENCH_PHOTO=FILE.
void BM_ChooserThumbnailOfFile(benchmark::State& state) {
    const char* path = std::getenv("LUMINABEL_BENCH_PHOTO");
    if (!path || !*path) {
        state.SkipWithError("LUMINABEL_BENCH_PHOTO is not set");
        return;
    }
    ReadThumbnails(state, path);
}
BENCHMARK(BM_ChooserThumbnailOfFile)->Unit(benchmark::kMillisecond);

}  // namespace

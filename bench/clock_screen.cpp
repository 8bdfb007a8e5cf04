/*
 * Boots the main scene once over headless services and steps it past the title, with the virtual
 * clock reading its elapsed seconds from the runtime that it also serves.
 */
#include "clock_screen.h"

#include <unistd.h>

#include <filesystem>

#include "platform/render/capture.h"
#include "scene/main_scene.h"

namespace bench {

namespace {
std::string FreshFolder() {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("luminabel-bench-" + std::to_string(::getpid()));
    // A process id can come round again, so a folder left by an earlier run is emptied first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}
}  // namespace

ClockScreen& ClockScreen::Get() {
    static ClockScreen screen;
    return screen;
}

ClockScreen::ClockScreen()
    : folder_(FreshFolder()),
      storage_(folder_),
      clock_(DateTime{2024, 3, 15, 7, 30, 5}, [this] { return runtime_ ? runtime_->time().time : 0.0; }) {
    SceneCapture capture = [this](Runtime& rt, LayerMask layers, int w, int h) {
        return CaptureScene(rt, layers, w, h, &fontLibrary_);
    };
    runtime_ = std::make_unique<Runtime>(
        Services{&clock_, &log_, nullptr, &storage_, &notifications_, &metrics_, capture}, LUMINABEL_ASSET_DIR);
    RegisterTemplates(*runtime_);
    BuildMainScene(*runtime_);
    runtime_->Boot();
    // 360 frames of 1/60 s make 6 s, which leaves 1.4 s to spare.
    for (int i = 0; i < 60 * 6; ++i) runtime_->Frame(1.0f / 60);  // the title is over after 4.6 s
}

ClockScreen::~ClockScreen() {
    runtime_.reset();
    std::error_code ignored;
    // The error_code overload does not throw on a filesystem error, which would end the program
    // from a destructor.
    std::filesystem::remove_all(folder_, ignored);
}

}  // namespace bench

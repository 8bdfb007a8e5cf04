// The one main scene of the drawing and picture benchmarks: headless
// services, the title over, the clock showing, and captures drawn off screen
// the way the headless app draws them. One for the whole program: the
// scene's managers are singletons, so a second scene would take them over
// from the first (a shot would then be taken of the wrong scene).
#pragma once
#include <memory>
#include <string>

#include "platform/engine/runtime.h"
#include "platform/headless/font_metrics.h"
#include "platform/headless/virtual_clock.h"
#include "platform/render/font_library.h"
#include "platform/services/file_storage.h"
#include "platform/services/memory_notifications.h"

namespace bench {

class ClockScreen {
public:
    // Built on first use: about six seconds of frames.
    static ClockScreen& Get();
    ~ClockScreen();
    ClockScreen(const ClockScreen&) = delete;
    ClockScreen& operator=(const ClockScreen&) = delete;

    Runtime& runtime() { return *runtime_; }
    FontLibrary& fonts() { return fontLibrary_; }
    const std::string& folder() const { return folder_; }

private:
    struct QuietLog : Log {
        void Line(std::string_view) override {}
    };
    ClockScreen();

    // First: the clock reads it while it is being constructed. Reset first
    // too, in the destructor, while the services it uses are still there.
    std::unique_ptr<Runtime> runtime_;
    std::string folder_;  // a fresh data folder of this process, removed at the end
    FileStorage storage_;
    VirtualClock clock_;
    QuietLog log_;
    MemoryNotificationService notifications_;
    HeadlessFontMetrics metrics_;
    FontLibrary fontLibrary_;
};

}  // namespace bench

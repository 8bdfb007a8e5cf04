/*
 * Runs the app against a script on virtual time, one fixed 1/60 s step per pass of the loop, and
 * turns the outcome into an exit code. The services live on the stack and reach the Runtime by
 * pointer, so they are declared before it and outlive it. One local variable, the time of the
 * coming frame, is read through a closure by the clock, the trace and the camera. Each pass sets
 * it first, then runs the script's commands, then the frame.
 */
#include "platform/headless/headless_app.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/engine/resources.h"
#include "platform/engine/runtime.h"
#include "platform/engine/script.h"
#include "platform/engine/trace_writer.h"
#include "platform/engine/utf8.h"
#include "platform/headless/font_metrics.h"
#include "platform/headless/virtual_clock.h"
#include "platform/services/file_storage.h"
#include "platform/services/folder_gallery.h"
#include "platform/services/memory_notifications.h"
#include "platform/services/picture_file.h"
#include "platform/services/recording_share_sheet.h"
#include "platform/services/share_link.h"
#include "platform/services/synthetic_camera.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;

}  // namespace

int RunHeadless(const HeadlessOptions& options) {
    const AppOptions& app = options.app;
    if (app.dataDir.empty()) {
        std::cerr << "no data folder given\n";
        return 2;
    }
    std::string parseError;
    auto script = Script::Load(app.scriptPath, &parseError);
    if (!script) {
        std::cerr << EscapeControls(parseError) << "\n";
        return 2;
    }

    // The trace may write to this stream, so it has to live as long as the TraceWriter below.
    std::ofstream traceFile;
    std::ostream* traceOut = TraceWriter::OpenOutput(app.traceFile, traceFile);
    if (!traceOut) return 1;

    // The time of the frame that is about to run or running: events and the
    // clock read it, so a command before a frame belongs to that frame.
    double frameTime = 0;
    // Captured by reference: the loop's later writes to frameTime reach every service that holds a
    // copy of this closure.
    auto now = [&frameTime] { return frameTime; };

    // Without a given clock the run starts at the machine's local time, so its dates differ
    // between runs.
    const DateTime start = app.clock.value_or(SystemLocalTime());
    VirtualClock clock(start, now);
    TraceWriter trace(*traceOut, now);
    TraceLog log(trace);
    FileStorage storage(app.dataDir);
    MemoryNotificationService notifications(&clock, &trace);
    notifications.launchedFrom = LaunchNotificationFor(app, start);
    HeadlessFontMetrics fonts;
    FolderGallery gallery(FolderGallery::DefaultPicturesFolder(), &log, &trace);
    RecordingShareSheet share(&trace);
    ConfigureShareLink(share, log);
    // Always the test camera, filming on virtual time, so runs repeat.
    SyntheticCameraService camera(640, 480, false, now);
    ImagePictureFiles pictures;

    Runtime runtime(Services{&clock, &log, &trace, &storage, &notifications, &fonts, options.capture, &gallery, &share,
                             &camera, &pictures},
                    app.assetDir);
    // Seeded before the scene is built and booted, so random draws made there follow the seed too.
    runtime.random().FixSeed(app.seed);
    runtime.resources().SetExtraVoicePack(app.voicesDir);
    if (options.buildScene) options.buildScene(runtime);
    runtime.Boot();

    ScriptRunner::Hooks hooks;
    hooks.setClock = [&clock](const DateTime& t) { clock.Set(t); };
    hooks.screenshot = ScriptRunner::CanvasScreenshot(runtime);
    ScriptRunner runner(*script, runtime, hooks);

    for (;;) {
        const FrameTime& t = runtime.time();
        // A negative frameCount means no frame has run yet and gives 0; after a frame at time 0
        // the next is at about 0.0167.
        frameTime = t.frameCount < 0 ? 0.0 : t.time + kFrameSeconds;  // as Frame will compute it
        runner.BeforeFrame();
        // Tested between the commands and the frame, so a script that has just finished gets no
        // extra frame.
        if (runner.finished()) break;
        runtime.Frame(kFrameSeconds);
        if (trace.failed()) break;
    }
    runtime.Quit();
    // Checked after Quit, to include what Quit may still write. A trace failure outranks a script
    // error: with both, the exit code is 1.
    if (!trace.CheckWritten(app.traceFile)) return 1;
    if (auto error = runner.error()) {
        std::cerr << EscapeControls(*error) << "\n";
        return 2;
    }
    return 0;
}

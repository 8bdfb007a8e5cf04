#include "platform/desktop/desktop_app.h"

#include <SDL.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string_view>

#include "platform/desktop/desktop_audio.h"
#include "platform/desktop/desktop_input.h"
#include "platform/desktop/desktop_loop.h"
#include "platform/desktop/desktop_services.h"
#include "platform/desktop/desktop_share.h"
#include "platform/desktop/desktop_window.h"
#include "platform/desktop/environment.h"
#include "platform/desktop/frame_pacer.h"
#include "platform/desktop/portal_picture_chooser.h"
#include "platform/desktop/raise_channel.h"
#include "platform/desktop/renderer_choice.h"
#include "platform/desktop/session_bus.h"
#include "platform/desktop/threaded_picture_files.h"
#include "platform/desktop/video_driver.h"
#include "platform/desktop/wayland_frame.h"
#include "platform/desktop/window_keep_awake.h"
#include "platform/desktop/window_placement.h"
#include "platform/engine/resources.h"
#include "platform/engine/runtime.h"
#include "platform/engine/script.h"
#include "platform/engine/trace_writer.h"
#include "platform/engine/translation.h"
#include "platform/engine/utf8.h"
#include "platform/render/capture.h"
#include "platform/render/font_library.h"
#include "platform/render/frame_cache.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/visible_tree.h"
#include "platform/services/file_storage.h"
#include "platform/services/folder_gallery.h"
#include "platform/services/memory_notifications.h"
#include "platform/services/picture_file.h"
#include "platform/services/share_link.h"
#include "platform/services/synthetic_camera.h"
#include "platform/services/v4l2_camera.h"

namespace {

// For another thread: wakes the main loop with an event of `type`.
std::function<void()> RingLoop(Uint32 type) {
    return [type] {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    };
}

constexpr double kPrepareSecondsPerFrame = 0.006;

// One event, or false when `seconds` pass without one. SDL waits on the
// display connection itself, unless a joystick must be polled: then wait in
// frame-long naps rather than SDL's millisecond ones.
bool WaitEvent(SDL_Event& e, double seconds) {
    if (SDL_NumJoysticks() > 0) {
        if (SDL_PollEvent(&e)) return true;
        SDL_Delay(Uint32(std::clamp(seconds, 0.001, FramePacer::kFrameSeconds) * 1000));
        return SDL_PollEvent(&e) != 0;
    }
    if (!(seconds < 1e6)) return SDL_WaitEvent(&e) != 0;
    return SDL_WaitEventTimeout(&e, int(std::ceil(seconds * 1000))) != 0;
}

struct SdlSession {
    bool ok = false;
    std::string error;  // why no window can open
    explicit SdlSession(Log& log) {
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches come as touches, not also as a mouse
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        // The screen saver runs as the desktop sets it; only a ringing alarm holds it off.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        VideoDriverChoice choice = ChooseVideoDriver(ReadVideoFacts());
        if (!choice.error.empty()) {
            error = choice.error;
            return;
        }
        if (!choice.note.empty()) log.Line(choice.note);
        ok = Start(choice.driver);
        if (!ok && choice.x11Fallback) {
            log.Line("SDL's " + choice.driver + " driver did not start (" + SDL_GetError() +
                     "); the window runs on X11 (XWayland)");
            ok = Start("x11");
        }
        if (!ok) error = std::string("cannot open a window: ") + SDL_GetError();
        else log.Line(std::string("video driver: ") + SDL_GetCurrentVideoDriver());
    }
    ~SdlSession() { SDL_Quit(); }

    // Over the user's SDL_VIDEODRIVER too: the choice has read it. A failed
    // start is tried again without SDL_Quit, which would drop the hints.
    static bool Start(const std::string& driver) {
        if (!driver.empty()) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
        return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    }
};

}  // namespace

namespace {

DesktopLoop::OwnEvents RegisterOwnEvents() {
    DesktopLoop::OwnEvents own;
    own.pictures = SDL_RegisterEvents(1);
    own.chooser = SDL_RegisterEvents(1);
    own.raise = SDL_RegisterEvents(1);
    return own;
}

std::unique_ptr<CameraService> MakeCamera(const std::string& preferred, Log& log) {
    if (preferred == "test") return std::make_unique<SyntheticCameraService>();
    // LUMINABEL_CAMERA_FORMATS ("YUYV,MJPG") keeps the camera to the formats named.
    auto cameras = std::make_unique<V4l2CameraService>(
        V4l2CameraService::Options{preferred, V4l2CameraService::ParseFormats(Env("LUMINABEL_CAMERA_FORMATS")), &log});
    // Said at once: camera mode itself only goes back to the clock.
    if (!cameras->FindsPreferred()) {
        std::vector<CameraDevice> found = cameras->Devices();
        log.Line("camera " + preferred + " not found; camera mode uses " +
                 (found.empty() ? "the first camera plugged in (none now, see --help)" : found[0].name));
    }
    return cameras;
}

// What the runtime is given on the desktop. The members are made in this
// order and let go of in the reverse one; the runtime, made after them,
// goes before any of them.
struct DesktopServices {
    DesktopServices(const DesktopOptions& options, const std::string& dataDir, Log& log, FontLibrary& fonts,
                    TraceWriter* trace, SDL_Window* window, bool scripted)
        : dataDir(dataDir),
          clock(options.app.clock),
          metrics(fonts),
          storage(dataDir),
          ownNotifications(
              options.makeNotifications
                  ? options.makeNotifications(storage, log, dataDir, LaunchNotificationFor(options.app, clock.Now()))
                  : nullptr),
          memoryNotifications(&clock),
          gallery(FolderGallery::DefaultPicturesFolder(), &log, trace),
          share(DesktopShareTargets(gallery)),
          camera(MakeCamera(options.app.camera, log)),
          events(RegisterOwnEvents()),
          threadedPictures(pictureFiles, RingLoop(events.pictures)),
          portalChooser(RingLoop(events.chooser), &log,
                        PortalPictureChooser::Options{{}, std::chrono::seconds(3), PortalParentWindow(window)}),
          scripted(scripted),
          keepAwake(log, trace) {
        ConfigureShareLink(share, log);
    }

    Services For(Log& log, TraceWriter* trace, SceneCapture capture) {
        NotificationService& notifications =
            ownNotifications ? *ownNotifications : static_cast<NotificationService&>(memoryNotifications);
        // Pictures and thumbnails are decoded on a thread of their own, which
        // rings the loop: a slow file never stalls the window.
        PictureFiles* pictures = events.pictures != DesktopLoop::kNoEvent
                                     ? static_cast<PictureFiles*>(&threadedPictures)
                                     : static_cast<PictureFiles*>(&pictureFiles);
        // The desktop's own file chooser answers on a thread of its own and
        // rings the loop; a scripted run repeats without it (the app's own list serves).
        PictureChooser* chooser = events.chooser != DesktopLoop::kNoEvent && !scripted ? &portalChooser : nullptr;
        return Services{&clock,   &log,   trace,        &storage, &notifications, &metrics,  std::move(capture),
                        &gallery, &share, camera.get(), pictures, chooser,        &keepAwake};
    }
    // The agent learns that the window is on screen once its first frame
    // shows: a write of the schedule file fewer before it.
    void SetOnScreen(bool onScreen) {
        if (ownNotifications) ownNotifications->SetAppOnScreen(onScreen);
    }

    const std::string dataDir;
    DesktopClock clock;
    TtfFontMetrics metrics;
    FileStorage storage;
    std::unique_ptr<WindowNotificationService> ownNotifications;
    MemoryNotificationService memoryNotifications;
    FolderGallery gallery;
    ModalShareSheet share;
    std::unique_ptr<CameraService> camera;
    DesktopLoop::OwnEvents events;
    ImagePictureFiles pictureFiles;
    ThreadedPictureFiles threadedPictures;
    PortalPictureChooser portalChooser;
    bool scripted;
    // Last: the scene lets go of it as it ends.
    WindowKeepAwake keepAwake;
};

// The running app in its window: the runtime over the desktop's services,
// the drawing, the input, and the loop that paces frames and hands events
// to DesktopLoop, whose effects it carries out.
class WindowSession final : public DesktopLoop::Effects {
public:
    WindowSession(const DesktopOptions& options, DesktopWindow& window, WindowPlacement& placement,
                  DesktopServices& services, FontLibrary& fonts, Log& log, TraceWriter* trace,
                  const std::optional<Script>& script, std::chrono::steady_clock::time_point started)
        : app_(options.app),
          window_(window),
          placement_(placement),
          services_(services),
          fonts_(fonts),
          log_(log),
          trace_(trace),
          started_(started),
          runtime_(services.For(log, trace,
                                [this](Runtime& rt, LayerMask layers, int width, int height) {
                                    return Capture(rt, layers, width, height);
                                }),
                   options.app.assetDir),
          audio_(runtime_.mixer(), log),
          frames_(window.renderer()),
          pacer_(runtime_),
          loop_(*this, services.events) {
        // A scripted run repeats; a normal start draws its voices afresh.
        if (script) runtime_.random().FixSeed(app_.seed);
        else runtime_.random().Seed(std::random_device{}());
        runtime_.SetAudioDevicePulls(audio_.available());
        runtime_.resources().SetExtraVoicePack(app_.voicesDir);
        int ow = 0, oh = 0;  // the scene is built for the window's shape
        if (SDL_GetRendererOutputSize(window.renderer(), &ow, &oh) == 0 && ow > 0 && oh > 0)
            runtime_.FitCanvasTo({float(ow), float(oh)});
        if (options.buildScene) options.buildScene(runtime_);
        services.share.Attach(&runtime_);
        runtime_.Boot();
        input_.emplace(runtime_);

        // A second start for this data folder rings here: the window comes to the front.
        std::string raiseError;
        if (services.events.raise != DesktopLoop::kNoEvent &&
            !raise_.Listen(services.dataDir, RingLoop(services.events.raise), &raiseError))
            log.Line(raiseError);
        StartDrawing();
        if (WaylandFrame* frame = window.waylandFrame())
            frames_.SetPresentArea([frame](const SDL_Rect& area) { frame->Present(area); });
        if (script) {
            ScriptRunner::Hooks hooks;
            hooks.setClock = [this](const DateTime& t) { services_.clock.Set(t); };
            hooks.screenshot = ScriptRunner::CanvasScreenshot(runtime_);
            runner_.emplace(*script, runtime_, hooks);
        }
        pacer_.SetAlwaysAnimate(runner_.has_value());
        FollowWindowSize();
        counterStart_ = SDL_GetPerformanceCounter();
    }

    // Until the window closes, the script ends or the trace cannot be written.
    void Run();
    // 0, or the exit code of a failed trace or script.
    int End();

    // DesktopLoop::Effects
    void SetFocus(bool focused) override { runtime_.SetFocus(focused); }
    void SetPaused(bool paused) override { runtime_.SetPaused(paused); }
    void SetOnScreen(bool onScreen) override { services_.SetOnScreen(onScreen); }
    void RedrawAll() override { frames_.Invalidate(); }
    void FollowWindowSize() override;
    void ComeToFront() override {
        log_.Line("a second start: the window comes to the front");
        window_.ComeToFront();
    }
    void DeliverChooserAnswers() override { services_.portalChooser.DeliverAnswers(); }
    void DeliverPictureReads() override { services_.threadedPictures.DeliverReads(); }
    void StartDrawingOver() override {
        StartDrawing();
        frames_.ForgetTexture();
    }
    bool WindowTakes(const SDL_Event& e) override { return placement_.Handle(e); }  // F11
    void Input(const SDL_Event& e) override { input_->Handle(e); }

private:
    PicturePtr Capture(Runtime& rt, LayerMask layers, int width, int height) {
        if (!scene_) return CaptureScene(rt, layers, width, height, &fonts_);
        return CaptureScene(window_.renderer(), *scene_, rt, layers, width, height, fonts_);
    }
    void StartDrawing() {
        scene_.emplace(window_.renderer(), fonts_);
        scene_->SetReleasePixels(true);
        // The software renderer redraws parts of the window under a clip, which
        // cuts a picture scaled as it is drawn differently from the whole.
        scene_->SetScaleOnce(FrameCache::KeepFor(window_.renderer()) == FrameCache::Keep::InTarget);
    }
    double Now() const { return double(SDL_GetPerformanceCounter() - counterStart_) / double(frequency_); }
    void WaitForFrame();
    void Draw();
    void FirstFrameShown();

    const AppOptions& app_;
    DesktopWindow& window_;
    WindowPlacement& placement_;
    DesktopServices& services_;
    FontLibrary& fonts_;
    Log& log_;
    TraceWriter* trace_;
    const std::chrono::steady_clock::time_point started_;
    // Captures share the window's textures: before the runtime, which may capture while it goes.
    std::optional<SceneRenderer> scene_;
    Runtime runtime_;
    DesktopAudio audio_;                 // after the runtime: the device stops first
    std::optional<DesktopInput> input_;  // once the scene is up
    RaiseChannel raise_;
    FrameCache frames_;
    std::optional<ScriptRunner> runner_;
    FramePacer pacer_;
    DesktopLoop loop_;
    const uint64_t frequency_ = SDL_GetPerformanceFrequency();
    uint64_t counterStart_ = 0;  // the loop's time starts once the scene is up
    SDL_Rect viewport_{};
    std::vector<VisibleItem> items_, covered_;
    bool drew_ = false, firstFrameShown_ = false;
};

void WindowSession::FollowWindowSize() {
    SDL_Window* window = window_.window();
    SDL_Renderer* renderer = window_.renderer();
    int ow = 0, oh = 0, ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    if (WaylandFrame* frame = window_.waylandFrame()) {
        SDL_GetWindowSizeInPixels(window, &ow, &oh);
        // The frame follows the window; the renderer's viewport follows the frame.
        if (frame->Resize(ow, oh, ww, wh)) SDL_RenderSetViewport(renderer, nullptr);
    }
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    // The canvas takes the drawable's shape and fills all of it.
    viewport_ = {0, 0, std::max(ow, 0), std::max(oh, 0)};
    if (ow > 0 && oh > 0) runtime_.FitCanvasTo({float(ow), float(oh)});
    input_->SetView({float(ww), float(wh)}, {float(ow), float(oh)}, viewport_);
}

// Waits for the next frame, handling events as they come. An event during a
// sleep brings the frame forward, but frames stay at least a display period apart.
void WindowSession::WaitForFrame() {
    const double due = pacer_.NextFrameAt(drew_);
    bool woke = false;
    double wakeAt = due;
    for (double t = Now(); loop_.running() && t < wakeAt; t = Now()) {
        SDL_Event e;
        if (!WaitEvent(e, wakeAt - t)) continue;
        if (!woke) {
            woke = true;
            wakeAt = std::min(due, pacer_.lastFrame() + FramePacer::kFrameSeconds);
            pacer_.Woke(Now());  // time catches up before the event is handled
        }
        loop_.Handle(e);
        while (loop_.running() && SDL_PollEvent(&e)) loop_.Handle(e);
    }
}

void WindowSession::Run() {
    while (loop_.running()) {
        WaitForFrame();
        if (!loop_.running()) break;
        if (runner_) {
            runner_->BeforeFrame();
            if (runner_->finished()) break;
        }
        if (trace_ && trace_->failed()) break;

        // Minimised or hidden, the app delivers no frames, like a phone app in
        // the background: its clock stands still and the alarm agent rings instead.
        if (loop_.minimized() && !runner_) {
            SDL_Event e;
            if (WaitEvent(e, Runtime::kNoTimedWork)) loop_.Handle(e);
            pacer_.StandStill(Now());
            continue;
        }

        pacer_.Frame(Now());
        input_->AfterFrame();
        window_.Follow(runtime_.windowState());
        runtime_.WakeAfter(audio_.FollowMixer(Now()));
        // A device that failed to open leaves the mixer to frame time.
        runtime_.SetAudioDevicePulls(audio_.available());
        drew_ = false;
        if (!loop_.minimized()) Draw();
    }
}

// An unchanged frame draws nothing; a small change redraws its part of the kept frame.
// What lies under a full-screen cover (the title) is not drawn; its
// pictures are put into textures a few milliseconds a frame, so
// that the screen behind shows without a stall when uncovered.
void WindowSession::Draw() {
    CollectVisible(runtime_.root(), kAllLayers, items_);
    DropCovered(items_, runtime_.canvasSize(), covered_);
    drew_ = frames_.Update(*scene_, items_, viewport_, runtime_.canvasSize()) != FrameCache::Drawn::Nothing;
    if (drew_) {
        frames_.Present();
        if (!firstFrameShown_) FirstFrameShown();
    }
    // A picture is not begun that would hold up a frame due with work (the
    // title's first fade after its wait): the wait would end late.
    const double untilWork = runtime_.NextTimedWork();
    const double room =
        untilWork > FramePacer::kFrameSeconds ? untilWork - FramePacer::kFrameSeconds : Runtime::kNoTimedWork;
    if (firstFrameShown_ && !scene_->Prepare(covered_, kPrepareSecondsPerFrame, room)) runtime_.RequestFrame();
    // Freed pictures are whole pages in the heap: they go back to the system.
    if (scene_->ReleaseUnseen(items_, covered_, Now())) malloc_trim(0);
}

void WindowSession::FirstFrameShown() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_);
    log_.Line("first frame drawn after " + std::to_string(ms.count()) + " ms");
    firstFrameShown_ = true;
    SetOnScreen(true);
    // A few milliseconds each that the first frame need not wait for.
    window_.SetIcon(app_.assetDir);
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int WindowSession::End() {
    runtime_.Quit();
    SetOnScreen(false);
    if (std::string error; !placement_.Save(&error)) log_.Line("the window's place is not kept: " + error);
    if (trace_ && !trace_->CheckWritten(app_.traceFile)) return 1;
    if (runner_ && runner_->error()) {
        std::cerr << EscapeControls(*runner_->error()) << "\n";
        return 2;
    }
    return 0;
}

}  // namespace

int RunDesktopApp(const DesktopOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    const AppOptions& app = options.app;
    const std::string& dataDir = app.dataDir;
    if (dataDir.empty()) {
        std::cerr << "no data folder given\n";
        return 2;
    }

    // One writer per settings file: a second start for the same folder steps aside.
    InstanceLock lock;
    std::string lockError;
    auto alreadyRunning = [&dataDir](bool raised) {
        std::cout << Tr(DesktopWindow::kTitle) << " is already running for this data folder (" << dataDir << ")"
                  << (raised ? "; its window is brought to the front" : "") << "\n";
        return 0;
    };
    switch (lock.Acquire(dataDir, &lockError)) {
    case InstanceLock::Result::Acquired: break;
    case InstanceLock::Result::HeldByOther: return alreadyRunning(RaiseChannel::Ring(dataDir));
    case InstanceLock::Result::Failed: std::cerr << "luminabel: " << EscapeControls(lockError) << "\n"; return 1;
    }
    // The folder (and the lock in it) may have been removed under a running
    // app: its channel, kept elsewhere, still answers.
    if (RaiseChannel::Ring(dataDir)) return alreadyRunning(true);

    std::optional<Script> script;
    if (!app.scriptPath.empty()) {
        std::string parseError;
        script = Script::Load(app.scriptPath, &parseError);
        if (!script) {
            std::cerr << EscapeControls(parseError) << "\n";
            return 2;
        }
    }
    std::ofstream traceFile;
    if (!TraceWriter::OpenFile(app.traceFile, traceFile)) return 1;

    FileLog log(DefaultLogPath());
    if (!lock.note().empty()) log.Line(lock.note());
    UseOwnComposeCache();
    if (KeepDBusFromLaunching()) log.Line("no session bus: the desktop's chooser and notifications are not used");
    SdlSession sdl(log);
    if (!sdl.ok) {
        std::cerr << "luminabel: " << sdl.error << "\n";
        log.Line(sdl.error);
        return 1;
    }
    const std::string cacheDir = DefaultCacheDir();
    FontLibrary fonts(cacheDir.empty() ? "" : cacheDir + "/font-file");
    if (!fonts.ok()) {
        std::cerr << "luminabel: " << fonts.error() << "\n";
        return 1;
    }

    RendererChoice choice = ChooseRenderer(ReadRendererFacts());
    if (!choice.error.empty()) log.Line(choice.error);
    // The size and place the window had when it last closed, else a portrait window in the middle.
    WindowPlacement placement(dataDir);
    DesktopWindow::Place place;
    place.size = DesktopWindow::PortraitSize();
    if (const std::optional<WindowGeometry> kept = placement.Kept()) {
        place.at = {kept->normal.x, kept->normal.y};
        place.size = {kept->normal.width, kept->normal.height};
        place.fullScreen = kept->fullScreen;
    }
    std::string windowError;
    std::unique_ptr<DesktopWindow> window = DesktopWindow::Open(place, choice, &windowError);
    if (!window) {
        std::cerr << "luminabel: " << windowError << "\n";
        return 1;
    }
    SDL_SetWindowMinimumSize(window->window(), window_geometry::kMinWidth, window_geometry::kMinHeight);
    placement.Attach(window->window(), place.fullScreen);
    log.Line(std::string("drawing with ") +
             (choice.kind == RendererKind::Gl ? "OpenGL" : "the software renderer" + window->softwarePath()) + ": " +
             choice.reason);

    const uint64_t startTicks = SDL_GetTicks64();
    std::unique_ptr<TraceWriter> trace;
    if (traceFile.is_open())
        trace = std::make_unique<TraceWriter>(traceFile,
                                              [startTicks] { return double(SDL_GetTicks64() - startTicks) / 1000.0; });
    DesktopServices services(options, dataDir, log, fonts, trace.get(), window->window(), script.has_value());
    WindowSession session(options, *window, placement, services, fonts, log, trace.get(), script, started);
    session.Run();
    return session.End();
}

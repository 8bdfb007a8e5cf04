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
#include "platform/desktop/desktop_services.h"
#include "platform/desktop/desktop_share.h"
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

constexpr const char* kWindowTitle = "ルミナベル";

// For another thread: wakes the main loop with an event of `type`.
std::function<void()> RingLoop(Uint32 type) {
    return [type] {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    };
}

// The title and the urgency hint follow what the app asks for (a ringing alarm).
void FollowWindowState(SDL_Window* window, const Runtime::WindowState& want, Runtime::WindowState& shown) {
    if (want == shown) return;
    if (want.title != shown.title) SDL_SetWindowTitle(window, want.title.empty() ? kWindowTitle : want.title.c_str());
    const bool inFront = (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
    if (want.wantsAttention && !shown.wantsAttention && !inFront) SDL_FlashWindow(window, SDL_FLASH_UNTIL_FOCUSED);
    if (!want.wantsAttention && shown.wantsAttention) SDL_FlashWindow(window, SDL_FLASH_CANCEL);
    shown = want;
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

// A 9:16 window that fits the usable area of the first display: exactly
// that shape, so that it shows the reference canvas as it is.
SDL_Point InitialWindowSize() {
    SDL_Rect usable{0, 0, 1920, 1080};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) usable = {0, 0, 1920, 1080};
    int steps = std::min(int(usable.h * 0.9) / 16, 60);  // 16 x 60 = 960 points at most
    steps = std::min(steps, int(usable.w * 0.9) / 9);
    steps = std::max(steps, 20);
    return {9 * steps, 16 * steps};
}

void SetWindowIcon(SDL_Window* window, const std::string& assetDir) {
    auto bytes = ReadRegularFile(assetDir + "/icon/luminabel.png", MaxPngFileBytes(kMaxAssetPictureSide), nullptr);
    if (!bytes) return;
    PicturePtr icon = DecodePng(*bytes, nullptr);
    if (!icon || !icon->Valid()) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(icon->rgba.data()), icon->width,
                                                        icon->height, 32, icon->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    SDL_SetWindowIcon(window, s);
    SDL_FreeSurface(s);
}

// SDL backs a window surface with a GL texture when it can; for the
// software renderer that would bring the GL rasteriser back. SDL's Wayland
// driver has no window framebuffer of its own: there the software renderer
// draws into a `WaylandFrame` instead, and only if that cannot be had does
// the picture reach the window through that texture.
bool OnWayland() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::string_view(driver) == "wayland";
}

void UseSoftwareFramebuffer() {
    if (!OnWayland()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// The GL renderer, unless its GL turns out to be a software rasteriser
// after all (then null, and `choice` says why). No vsync: the loop paces
// itself and draws only changed frames.
SDL_Renderer* CreateGlRenderer(SDL_Window* window, RendererChoice& choice) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) {
        choice = {RendererKind::Software, std::string("no GL renderer (") + SDL_GetError() + ")", ""};
        return nullptr;
    }
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    std::string glName = name ? reinterpret_cast<const char*>(name) : "unknown";
    if (IsSoftwareRasterizer(glName) && choice.reason.rfind("LUMINABEL_RENDERER", 0) != 0) {
        SDL_DestroyRenderer(renderer);
        choice = {RendererKind::Software, "the only GL is a software rasteriser (" + glName + ")", ""};
        return nullptr;
    }
    choice.reason += ", GL renderer " + glName;
    return renderer;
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
        std::cout << kWindowTitle << " is already running for this data folder (" << dataDir << ")"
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

    // The window is made once with the flags of its renderer: a renderer
    // that needs other flags would make SDL map a throw-away window first.
    RendererChoice choice = ChooseRenderer(ReadRendererFacts());
    if (!choice.error.empty()) log.Line(choice.error);
    if (choice.kind == RendererKind::Software) UseSoftwareFramebuffer();
    // The size and place the window had when it last closed, else a portrait window in the middle.
    WindowPlacement placement(dataDir);
    const std::optional<WindowGeometry> kept = placement.Kept();
    SDL_Point size = kept ? SDL_Point{kept->normal.width, kept->normal.height} : InitialWindowSize();
    SDL_Point at = kept ? SDL_Point{kept->normal.x, kept->normal.y}
                        : SDL_Point{int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED)};
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE |
                   (choice.kind == RendererKind::Gl ? SDL_WINDOW_OPENGL : 0) |
                   (kept && kept->fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_Window* window = nullptr;
    if (choice.kind == RendererKind::Software) {
        WindowWithoutGl withoutGl;
        if (withoutGl.flags())
            window = SDL_CreateWindow(kWindowTitle, at.x, at.y, size.x, size.y, flags | withoutGl.flags());
    }
    if (!window) window = SDL_CreateWindow(kWindowTitle, at.x, at.y, size.x, size.y, flags);
    if (!window && choice.kind == RendererKind::Gl) {
        choice = {RendererKind::Software, std::string("no GL window (") + SDL_GetError() + ")", ""};
        UseSoftwareFramebuffer();
        window = SDL_CreateWindow(kWindowTitle, at.x, at.y, size.x, size.y, flags & ~Uint32(SDL_WINDOW_OPENGL));
    }
    if (!window) {
        std::cerr << "luminabel: cannot open a window: " << SDL_GetError() << "\n";
        return 1;
    }
    SDL_SetWindowMinimumSize(window, window_geometry::kMinWidth, window_geometry::kMinHeight);
    placement.Attach(window, (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0);
    SDL_Renderer* renderer = choice.kind == RendererKind::Gl ? CreateGlRenderer(window, choice) : nullptr;
    std::unique_ptr<WaylandFrame> waylandFrame;
    std::string softwarePath;
    if (!renderer) {
        std::string noFrame;
        if (OnWayland()) waylandFrame = WaylandFrame::Open(window, &noFrame);
        if (waylandFrame) renderer = SDL_CreateSoftwareRenderer(waylandFrame->frame());
        if (renderer) {
            softwarePath = " into shared-memory buffers of its own (wl_shm), damaged only where they change";
        } else {
            if (waylandFrame) noFrame = std::string("no renderer on its frame (") + SDL_GetError() + ")";
            waylandFrame.reset();
            if (OnWayland())
                softwarePath = " through SDL's window texture (GL), the whole window each frame, as " + noFrame;
            UseSoftwareFramebuffer();
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    if (!renderer) {
        std::cerr << "luminabel: cannot draw into the window: " << SDL_GetError() << "\n";
        SDL_DestroyWindow(window);
        return 1;
    }
    log.Line(std::string("drawing with ") +
             (choice.kind == RendererKind::Gl ? "OpenGL" : "the software renderer" + softwarePath) + ": " +
             choice.reason);

    int exitCode = 0;
    {
        DesktopClock clock(app.clock);
        TtfFontMetrics metrics(fonts);
        FileStorage storage(dataDir);
        std::unique_ptr<WindowNotificationService> ownNotifications =
            options.makeNotifications
                ? options.makeNotifications(storage, log, dataDir, LaunchNotificationFor(app, clock.Now()))
                : nullptr;
        MemoryNotificationService memoryNotifications(&clock);
        NotificationService& notifications =
            ownNotifications ? *ownNotifications : static_cast<NotificationService&>(memoryNotifications);
        // The agent learns that the window is on screen once its first frame
        // shows: a write of the schedule file fewer before it.
        auto setOnScreen = [&](bool onScreen) {
            if (ownNotifications) ownNotifications->SetAppOnScreen(onScreen);
        };
        const uint64_t startTicks = SDL_GetTicks64();
        auto seconds = [startTicks] { return double(SDL_GetTicks64() - startTicks) / 1000.0; };
        std::unique_ptr<TraceWriter> trace;
        if (traceFile.is_open()) trace = std::make_unique<TraceWriter>(traceFile, seconds);

        FolderGallery gallery(FolderGallery::DefaultPicturesFolder(), &log, trace.get());
        ModalShareSheet share(DesktopShareTargets(gallery));
        ConfigureShareLink(share, log);
        // Captures share the window's textures (declared before the runtime,
        // which may capture while it goes).
        std::optional<SceneRenderer> scene;
        SceneCapture capture = [&](Runtime& rt, LayerMask layers, int width, int height) {
            if (!scene) return CaptureScene(rt, layers, width, height, &fonts);
            return CaptureScene(renderer, *scene, rt, layers, width, height, fonts);
        };
        std::unique_ptr<CameraService> camera;
        if (app.camera == "test") {
            camera = std::make_unique<SyntheticCameraService>();
        } else {
            // LUMINABEL_CAMERA_FORMATS ("YUYV,MJPG") keeps the camera to the formats named.
            auto cameras = std::make_unique<V4l2CameraService>(V4l2CameraService::Options{
                app.camera, V4l2CameraService::ParseFormats(Env("LUMINABEL_CAMERA_FORMATS")), &log});
            // Said at once: camera mode itself only goes back to the clock.
            if (!cameras->FindsPreferred()) {
                std::vector<CameraDevice> found = cameras->Devices();
                log.Line("camera " + app.camera + " not found; camera mode uses " +
                         (found.empty() ? "the first camera plugged in (none now, see --help)" : found[0].name));
            }
            camera = std::move(cameras);
        }
        // Pictures and thumbnails are decoded on a thread of their own, which
        // rings the loop: a slow file never stalls the window.
        ImagePictureFiles pictureFiles;
        const Uint32 picturesEvent = SDL_RegisterEvents(1);
        ThreadedPictureFiles threadedPictures(pictureFiles, RingLoop(picturesEvent));
        PictureFiles* pictures = picturesEvent != Uint32(-1) ? static_cast<PictureFiles*>(&threadedPictures)
                                                             : static_cast<PictureFiles*>(&pictureFiles);
        // The desktop's own file chooser answers on a thread of its own and
        // rings the loop; a scripted run repeats without it (the app's own list serves).
        const Uint32 chooserEvent = SDL_RegisterEvents(1);
        PortalPictureChooser portalChooser(
            RingLoop(chooserEvent), &log,
            PortalPictureChooser::Options{{}, std::chrono::seconds(3), PortalParentWindow(window)});
        PictureChooser* chooser = chooserEvent != Uint32(-1) && !script ? &portalChooser : nullptr;
        // Declared before the runtime: the scene lets go of it as it ends.
        WindowKeepAwake keepAwake(log, trace.get());
        Runtime runtime(Services{&clock, &log, trace.get(), &storage, &notifications, &metrics, capture, &gallery,
                                 &share, camera.get(), pictures, chooser, &keepAwake},
                        app.assetDir);
        // A scripted run repeats; a normal start draws its voices afresh.
        if (script) runtime.random().FixSeed(app.seed);
        else runtime.random().Seed(std::random_device{}());
        DesktopAudio audio(runtime.mixer(), log);  // declared after the runtime: the device stops first
        runtime.SetAudioDevicePulls(audio.available());
        runtime.resources().SetExtraVoicePack(app.voicesDir);
        {
            int ow = 0, oh = 0;  // the scene is built for the window's shape
            if (SDL_GetRendererOutputSize(renderer, &ow, &oh) == 0 && ow > 0 && oh > 0)
                runtime.FitCanvasTo({float(ow), float(oh)});
        }
        if (options.buildScene) options.buildScene(runtime);
        share.Attach(&runtime);
        runtime.Boot();

        DesktopInput input(runtime);
        // A second start for this data folder rings here: the window comes to the front.
        const Uint32 raiseEvent = SDL_RegisterEvents(1);
        RaiseChannel raise;
        std::string raiseError;
        if (raiseEvent != Uint32(-1) && !raise.Listen(dataDir, RingLoop(raiseEvent), &raiseError)) log.Line(raiseError);
        // The software renderer redraws parts of the window under a clip, which
        // cuts a picture scaled as it is drawn differently from the whole.
        const bool scaleOnce = FrameCache::KeepFor(renderer) == FrameCache::Keep::InTarget;
        auto newScene = [&] {
            scene.emplace(renderer, fonts);
            scene->SetReleasePixels(true);
            scene->SetScaleOnce(scaleOnce);
        };
        newScene();
        FrameCache frames(renderer);
        if (waylandFrame) frames.SetPresentArea([&](const SDL_Rect& area) { waylandFrame->Present(area); });
        std::optional<ScriptRunner> runner;
        if (script) {
            ScriptRunner::Hooks hooks;
            hooks.setClock = [&clock](const DateTime& t) { clock.Set(t); };
            hooks.screenshot = ScriptRunner::CanvasScreenshot(runtime);
            runner.emplace(*script, runtime, hooks);
        }

        SDL_Rect viewport{};
        auto updateView = [&] {
            int ow = 0, oh = 0, ww = 0, wh = 0;
            SDL_GetWindowSize(window, &ww, &wh);
            if (waylandFrame) {
                SDL_GetWindowSizeInPixels(window, &ow, &oh);
                // The frame follows the window; the renderer's viewport follows the frame.
                if (waylandFrame->Resize(ow, oh, ww, wh)) SDL_RenderSetViewport(renderer, nullptr);
            }
            SDL_GetRendererOutputSize(renderer, &ow, &oh);
            // The canvas takes the drawable's shape and fills all of it.
            viewport = {0, 0, std::max(ow, 0), std::max(oh, 0)};
            if (ow > 0 && oh > 0) runtime.FitCanvasTo({float(ow), float(oh)});
            input.SetView({float(ww), float(wh)}, {float(ow), float(oh)}, viewport);
        };
        updateView();

        std::vector<VisibleItem> items, covered;
        bool minimized = false, running = true, firstFrameLogged = false;
        auto handle = [&](const SDL_Event& e) {
            if (placement.Handle(e)) return;  // F11
            if (e.type == SDL_QUIT) {
                running = false;
            } else if (e.type == SDL_WINDOWEVENT) {
                switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: runtime.SetFocus(true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: runtime.SetFocus(false); break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    if (!minimized) {
                        runtime.SetPaused(true);
                        setOnScreen(false);
                    }
                    minimized = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    if (minimized) {
                        setOnScreen(true);
                        runtime.SetPaused(false);
                    }
                    minimized = false;
                    frames.Invalidate();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    updateView();  // a new size makes a new kept frame
                    break;
                case SDL_WINDOWEVENT_EXPOSED: frames.Invalidate(); break;
                default: break;
                }
            } else if (e.type == raiseEvent) {
                log.Line("a second start: the window comes to the front");
                if (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window);
                SDL_ShowWindow(window);
                SDL_RaiseWindow(window);
            } else if (chooser && e.type == chooserEvent) {
                portalChooser.DeliverAnswers();
            } else if (picturesEvent != Uint32(-1) && e.type == picturesEvent) {
                threadedPictures.DeliverReads();
            } else if (e.type == SDL_RENDER_TARGETS_RESET) {
                frames.Invalidate();
            } else if (e.type == SDL_RENDER_DEVICE_RESET) {
                // Every texture is gone: the drawing starts over.
                newScene();
                frames.ForgetTexture();
            } else {
                input.Handle(e);
            }
        };

        const uint64_t freq = SDL_GetPerformanceFrequency();
        const uint64_t counterStart = SDL_GetPerformanceCounter();
        auto now = [&] { return double(SDL_GetPerformanceCounter() - counterStart) / double(freq); };
        FramePacer pacer(runtime);
        pacer.SetAlwaysAnimate(runner.has_value());
        bool drew = false;
        Runtime::WindowState shownWindowState;
        while (running) {
            // Wait for the next frame, handling events as they come. An event
            // during a sleep brings the frame forward, but frames stay at
            // least a display period apart.
            const double due = pacer.NextFrameAt(drew);
            bool woke = false;
            double wakeAt = due;
            for (double t = now(); running && t < wakeAt; t = now()) {
                SDL_Event e;
                if (!WaitEvent(e, wakeAt - t)) continue;
                if (!woke) {
                    woke = true;
                    wakeAt = std::min(due, pacer.lastFrame() + FramePacer::kFrameSeconds);
                    pacer.Woke(now());  // time catches up before the event is handled
                }
                handle(e);
                while (running && SDL_PollEvent(&e)) handle(e);
            }
            if (!running) break;
            if (runner) {
                runner->BeforeFrame();
                if (runner->finished()) break;
            }
            if (trace && trace->failed()) break;

            // Minimised or hidden, the app delivers no frames, like a phone app in
            // the background: its clock stands still and the alarm agent rings instead.
            if (minimized && !runner) {
                SDL_Event e;
                if (WaitEvent(e, Runtime::kNoTimedWork)) handle(e);
                pacer.StandStill(now());
                continue;
            }

            pacer.Frame(now());
            input.AfterFrame();
            FollowWindowState(window, runtime.windowState(), shownWindowState);
            runtime.WakeAfter(audio.FollowMixer(now()));
            runtime.SetAudioDevicePulls(
                audio.available());  // a device that failed to open leaves the mixer to frame time

            // An unchanged frame draws nothing; a small change redraws its part of the kept frame.
            // What lies under a full-screen cover (the title) is not drawn; its
            // pictures are put into textures a few milliseconds a frame, so
            // that the screen behind shows without a stall when uncovered.
            drew = false;
            if (!minimized) {
                CollectVisible(runtime.root(), kAllLayers, items);
                DropCovered(items, runtime.canvasSize(), covered);
                drew = frames.Update(*scene, items, viewport, runtime.canvasSize()) != FrameCache::Drawn::Nothing;
                if (drew) {
                    frames.Present();
                    if (!firstFrameLogged) {
                        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - started);
                        log.Line("first frame drawn after " + std::to_string(ms.count()) + " ms");
                        firstFrameLogged = true;
                        setOnScreen(true);
                        // A few milliseconds each that the first frame need not wait for.
                        SetWindowIcon(window, app.assetDir);
                        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
                    }
                }
                // A picture is not begun that would hold up a frame due with work (the
                // title's first fade after its wait): the wait would end late.
                const double untilWork = runtime.NextTimedWork();
                const double room = untilWork > FramePacer::kFrameSeconds ? untilWork - FramePacer::kFrameSeconds
                                                                          : Runtime::kNoTimedWork;
                if (firstFrameLogged && !scene->Prepare(covered, kPrepareSecondsPerFrame, room)) runtime.RequestFrame();
                // Freed pictures are whole pages in the heap: they go back to the system.
                if (scene->ReleaseUnseen(items, covered, now())) malloc_trim(0);
            }
        }
        runtime.Quit();
        setOnScreen(false);
        if (std::string error; !placement.Save(&error)) log.Line("the window's place is not kept: " + error);
        if (trace && !trace->CheckWritten(app.traceFile)) {
            exitCode = 1;
        } else if (runner && runner->error()) {
            std::cerr << EscapeControls(*runner->error()) << "\n";
            exitCode = 2;
        }
    }
    SDL_DestroyRenderer(renderer);
    waylandFrame.reset();  // after the renderer that draws into it, before the window it shows in
    SDL_DestroyWindow(window);
    return exitCode;
}

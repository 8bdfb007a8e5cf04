// The engine: owns the scene tree and the per-frame machinery (input,
// tweens, routines, animators, sound positions) and reaches the backend's
// services. One Runtime per app run; backends create it and drive Frame().
//
// Frame order:
//   1. time advances; input builds this frame's touches
//   2. Start for components that have not started
//   3. pointer press / release / click to the control under the pointer,
//      then keys: to a running text edit, else the keyboard focus, else
//      the topmost key handler
//   4. Update of every active component, in tree order
//   5. tweens, then routines (so a routine waiting on a tween resumes in
//      the frame the tween ends)
//   6. deferred destroys; the mixer advances when no device pulls it; the
//      focus ring follows the focus
//
// Between frames a backend may sleep until NextTimedWork() says a frame has
// something to do, or an event comes; the headless backend never sleeps.
#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/audio.h"
#include "platform/engine/camera.h"
#include "platform/engine/focus.h"
#include "platform/engine/graphics.h"
#include "platform/engine/input.h"
#include "platform/engine/keep_awake.h"
#include "platform/engine/object.h"
#include "platform/engine/picture_chooser.h"
#include "platform/engine/picture_files.h"
#include "platform/engine/resources.h"
#include "platform/engine/services.h"
#include "platform/engine/text_edit.h"
#include "platform/engine/tween.h"

struct FrameTime {
    double time = 0;      // frame time, seconds since the first frame
    double realtime = 0;  // wall time of the loop, seconds since the first frame
    float deltaTime = 0;  // duration of this frame
    float realDeltaTime = 0;
    int64_t frameCount = -1;  // 0 during the first frame
};

// Frame durations are floats and add up with rounding: twelve frames of
// 1/60 s come to a little more than 0.2 s. A span that has run exactly its
// length is therefore not yet over; every "more than `span` has passed" test
// of frame time goes through this one rule.
constexpr double kFrameTimeEpsilon = 1e-5;
constexpr bool HasPassed(double elapsed, double span) { return elapsed > span + kFrameTimeEpsilon; }

class Runtime;
// Draws the chosen layers of the canvas off screen into an opaque picture of
// width x height; null when it cannot.
using SceneCapture = std::function<PicturePtr(Runtime&, LayerMask layers, int width, int height)>;

// What the backend lends the runtime; it outlives the runtime.
struct Services {
    LocalClock* clock = nullptr;
    Log* log = nullptr;
    Trace* trace = nullptr;  // may stay null: events are dropped
    Storage* storage = nullptr;
    NotificationService* notifications = nullptr;
    FontMetrics* fonts = nullptr;
    SceneCapture capture = nullptr;     // may stay empty: captures fail
    Gallery* gallery = nullptr;         // may stay null: nothing is saved
    ShareSheet* share = nullptr;        // may stay null: nothing is shared
    CameraService* camera = nullptr;    // may stay null: a machine without a camera
    PictureFiles* pictures = nullptr;   // may stay null: no picture can be brought in or kept
    PictureChooser* chooser = nullptr;  // may stay null: the app's own list of pictures serves
    KeepAwake* keepAwake = nullptr;     // may stay null: nothing keeps the machine awake for a ring
};

class Runtime {
public:
    explicit Runtime(Services services, std::string assetRoot = "");
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The top canvas, origin lower left. Everything is laid out for its
    // reference size, 1080 x 1920; in a window of another shape it takes the
    // window's shape (CanvasShapeFor) and is as large as `canvasSize`.
    GameObject& root() { return *root_; }
    Vec2 referenceResolution() const { return {1080, 1920}; }
    Vec2 canvasSize() const { return root_->rect.sizeDelta; }
    // The canvas takes the shape of a window of this size; on a change every
    // awoken component hears OnCanvasResized.
    void FitCanvasTo(Vec2 window);
    // In a window, no text is drawn smaller than a desktop's small text (9 pt
    // at 96 dpi); this is that size in canvas units, 0 before a window fitted
    // the canvas (headless captures keep their sizes).
    static constexpr float kSmallestTextPixels = 12;
    int SmallestFontSize() const { return smallestFontSize_; }

    // Creation steps for everything built so far; call once after building the scene.
    void Boot();
    bool booted() const { return booted_; }
    // Builds the template under `parent` and runs the creation steps of the new subtree at once.
    GameObject* Instantiate(const ObjectTemplate& tmpl, GameObject& parent);
    // Removed at the end of the frame (OnDisable, OnDestroy, tweens killed).
    void Destroy(GameObject& object);
    void Destroy(GameObject& object, float delaySeconds);

    // One frame of `dt` frame seconds and `realDt` wall seconds.
    void Frame(float dt, float realDt);
    void Frame(float dt) { Frame(dt, dt); }
    void SetPaused(bool paused);  // OnApplicationPause to every component
    void SetFocus(bool focused);  // OnApplicationFocus
    void Quit();                  // OnApplicationQuit to every component, once the loop ended

    // Hit test: the handler that a press at this canvas point reaches, if any.
    PointerHandler* HandlerAt(Vec2 canvasPoint) const;
    // The topmost graphic that takes touches at this point (maybe a blocker without handler).
    const Graphic* TopGraphicAt(Vec2 canvasPoint) const;

    // Timed work. Tweens, routine waits, playing one-shots and fingers on the
    // screen are known here; a component whose Update counts time or moves
    // things by itself says so during that Update, every frame it needs.
    static constexpr double kNoTimedWork = std::numeric_limits<double>::infinity();
    void RequestFrame() { WakeAfter(0); }  // the next frame, at the display rate
    void WakeAfter(double seconds);        // a frame at the latest this long after this one
    // After a frame: seconds until the next frame has work (0: at the
    // display rate; kNoTimedWork: not before an event).
    double NextTimedWork() const;

    // What the window shows beside the picture: a title for the moment (empty:
    // the app's own name) and a wish for the user's attention while the
    // window is not in front. The desktop backend follows it after each frame.
    struct WindowState {
        std::string title;
        bool wantsAttention = false;
        friend bool operator==(const WindowState&, const WindowState&) = default;
    };
    void SetWindowState(WindowState state) { window_ = std::move(state); }
    const WindowState& windowState() const { return window_; }

    // The mixer is pulled by an audio device; otherwise it advances with frame time.
    void SetAudioDevicePulls(bool pulls) { audioDevicePulls_ = pulls; }

    // Services.
    const FrameTime& time() const { return time_; }
    Input& input() { return input_; }
    // The keyboard edit of a text field and the keyboard focus, one each for the run.
    TextEditSession& textEdit() { return textEdit_; }
    KeyboardFocus& focus() { return focus_; }
    TweenSystem& tweens() { return tweens_; }
    Resources& resources() { return resources_; }
    AudioMixer& mixer() { return mixer_; }
    Random& random() { return random_; }
    const LocalClock& clock() const { return *services_.clock; }
    Log& log() { return *services_.log; }
    Trace& trace() { return services_.trace ? *services_.trace : nullTrace_; }
    Storage& storage() { return *services_.storage; }
    NotificationService& notifications() { return *services_.notifications; }
    const FontMetrics& fonts() const { return *services_.fonts; }
    bool HasFonts() const { return services_.fonts != nullptr; }
    PicturePtr Capture(LayerMask layers, int width, int height);  // null without a capture service
    bool CanCapture() const { return bool(services_.capture); }
    Gallery* gallery() { return services_.gallery; }
    ShareSheet* share() { return services_.share; }
    CameraService* camera() { return services_.camera; }
    PictureFiles* pictures() { return services_.pictures; }
    PictureChooser* chooser() { return services_.chooser; }
    KeepAwake* keepAwake() { return services_.keepAwake; }

    // Incremented whenever the tree's make-up changes (an object or component
    // added, an object shown, hidden or destroyed), so the frame's list of
    // components and a renderer can notice it cheaply.
    uint64_t structureVersion() const { return structureVersion_; }

    // Called by GameObject and Component; not for the subsystems.
    void OnComponentAdded(Component& c);
    void OnActiveChanged(GameObject& object, bool wasActive);
    void OnObjectCreated() { ++structureVersion_; }
    bool InFrame() const { return inFrame_; }

private:
    void Awaken(GameObject& subtree);
    void EnableTree(GameObject& object, bool enable);
    void CollectActive(GameObject& o, std::vector<Component*>& out);
    void DispatchPointer();
    void DispatchWheel();
    void DispatchKeys();
    void FlushDestroys();
    void DestroyNow(GameObject& object);

    Services services_;
    Trace nullTrace_;
    FrameTime time_;
    Input input_;
    TextEditSession textEdit_{*this};
    KeyboardFocus focus_{*this};
    TweenSystem tweens_;
    Resources resources_;
    AudioMixer mixer_;
    Random random_;
    std::unique_ptr<GameObject> root_;
    bool booted_ = false;
    int smallestFontSize_ = 0;
    int buildDepth_ = 0;  // > 0 while a template builds: creation steps wait for the whole subtree
    bool inFrame_ = false;
    bool audioDevicePulls_ = false;
    uint64_t structureVersion_ = 0;
    WindowState window_;
    double wakeAfter_ = kNoTimedWork;  // asked for during this frame
    std::vector<GameObject*> pendingDestroy_;
    PointerHandler* pressed_ = nullptr;
    Component* pressedComponent_ = nullptr;
    std::vector<Component*> frameList_;  // active components in tree order, rebuilt when the tree changes
    uint64_t frameListVersion_ = ~0ull;
};

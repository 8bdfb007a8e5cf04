/*
 * Translates SDL events into calls on the runtime's input, with positions first converted to
 * canvas coordinates. Handle sorts the events: mouse and touch share one set of finger ids, so a
 * new touch takes the lowest id that is free, and keys pass through the shortcuts, then a running
 * text edit, then the controls. Key tilt and a controller's sensor both end in SetAcceleration,
 * the sensor taking precedence while controllerAccel_ is set. Positions depend on the geometry
 * last given to SetView, and AfterFrame has to follow the frame because the leftover arrows are
 * known only then.
 */
#include "platform/desktop/desktop_input.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/runtime.h"

namespace {

// The pinch centre lies this far right of the mouse and the second finger as far again beyond it,
// so a pinch starts with the fingers 2 * 120 = 240 canvas pixels apart.
constexpr float kMirrorOffset = 120;  // canvas pixels from the press to the mirror point
constexpr float kWheelStep = 20;      // canvas pixels of finger spread per wheel notch

}  // namespace

DesktopInput::DesktopInput(Runtime& runtime) : runtime_(runtime) { runtime_.input().SetPointerIsMouse(true); }

DesktopInput::~DesktopInput() {
    if (textInput_) SDL_StopTextInput();
    if (controller_) SDL_GameControllerClose(controller_);
}

void DesktopInput::SetView(Vec2 windowPoints, Vec2 drawablePixels, SDL_Rect viewport) {
    drawable_ = drawablePixels;
    // SDL gives the mouse in window points while the viewport is in drawable pixels: 800 points
    // across 1600 pixels make a factor of 2. A window size of zero falls back to 1 instead of
    // dividing by zero.
    pixelsPerPoint_ = {windowPoints.x > 0 ? drawablePixels.x / windowPoints.x : 1,
                       windowPoints.y > 0 ? drawablePixels.y / windowPoints.y : 1};
    viewport_ = viewport;
}

Vec2 DesktopInput::WindowToCanvas(Vec2 p) const {
    return PixelToCanvas({p.x * pixelsPerPoint_.x, p.y * pixelsPerPoint_.y});
}

Vec2 DesktopInput::PixelToCanvas(Vec2 px) const {
    Vec2 canvas = runtime_.canvasSize();
    float w = std::max(1, viewport_.w), h = std::max(1, viewport_.h);
    // Window y grows downwards and canvas y upwards, hence the subtraction from the canvas height.
    // With a viewport at x = 100 that is 400 wide and a canvas 800 wide, pixel 300 becomes (300 -
    // 100) / 400 * 800 = 400. Nothing is clamped, so a point beside the viewport lands outside the
    // canvas.
    return {(px.x - float(viewport_.x)) / w * canvas.x, canvas.y - (px.y - float(viewport_.y)) / h * canvas.y};
}

// A touch comes as a share of the window, which the drawable fills.
Vec2 DesktopInput::FingerToCanvas(const SDL_TouchFingerEvent& f) const {
    return PixelToCanvas({f.x * drawable_.x, f.y * drawable_.y});
}

void DesktopInput::Handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // SDL also makes mouse events out of touches. They are dropped because the finger events
        // below report the same touch, which would otherwise press twice.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        runtime_.input().SetPointerIsMouse(true);
        MouseDown(WindowToCanvas({float(e.button.x), float(e.button.y)}), (SDL_GetModState() & KMOD_CTRL) != 0);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        MouseMove(WindowToCanvas({float(e.motion.x), float(e.motion.y)}));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        MouseUp(WindowToCanvas({float(e.button.x), float(e.button.y)}));
        break;
    case SDL_MOUSEWHEEL:
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        // A flipped wheel reports its steps with the opposite sign; turning them back gives steps
        // one meaning under either system setting.
        Wheel(e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f),
              WindowToCanvas({float(e.wheel.mouseX), float(e.wheel.mouseY)}));
        break;
    case SDL_FINGERDOWN: {
        Vec2 p = FingerToCanvas(e.tfinger);
        runtime_.input().SetPointerIsMouse(false);
        int id = FreeTouchId();
        touchIds_[e.tfinger.fingerId] = id;
        // A press by the primary finger commits a running edit before the runtime sees the press,
        // as MouseDown does for the mouse.
        if (id == 0 && edit().Active()) EndEdit(true);
        runtime_.input().SetFinger(id, p);
        break;
    }
    case SDL_FINGERMOTION: {
        auto it = touchIds_.find(e.tfinger.fingerId);
        if (it == touchIds_.end()) break;
        Vec2 p = FingerToCanvas(e.tfinger);
        runtime_.input().SetFinger(it->second, p);
        break;
    }
    case SDL_FINGERUP: {
        auto it = touchIds_.find(e.tfinger.fingerId);
        if (it == touchIds_.end()) break;
        int id = it->second;
        touchIds_.erase(it);
        runtime_.input().ReleaseFinger(id);
        // A text field opens on release, after the runtime has been told the finger is up, and
        // only for the primary finger.
        if (id == 0) BeginEdit(FingerToCanvas(e.tfinger));
        break;
    }
    case SDL_KEYDOWN:
        if (Shortcut(e.key)) break;
        // An active edit takes all remaining keys, so a typed s or space, which also arrives as
        // SDL_TEXTINPUT, does not act on the controls as well.
        if (edit().Active()) {
            HandleTextKey(e.key);
            break;
        }
        switch (e.key.keysym.sym) {
        // The arrows go to the controls first (a slider, a check group, a
        // picker); the tilt gets those no control took.
        case SDLK_LEFT: runtime_.input().PressKey(Key::Left); break;
        case SDLK_RIGHT: runtime_.input().PressKey(Key::Right); break;
        case SDLK_UP: runtime_.input().PressKey(Key::Up); break;
        case SDLK_DOWN: runtime_.input().PressKey(Key::Down); break;
        case SDLK_TAB: runtime_.input().PressKey((e.key.keysym.mod & KMOD_SHIFT) ? Key::BackTab : Key::Tab); break;
        case SDLK_SPACE:
            // Space, like S, Return and Escape below, acts once per physical press, while the
            // arrows and Tab pass the repeats of a held key on.
            if (!e.key.repeat) runtime_.input().PressKey(Key::Space);
            break;
        case SDLK_HOME: Tilt(-tiltX_, -tiltY_); break;
        case SDLK_s:
            if (!e.key.repeat && !(e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)))
                runtime_.input().PressKey(Key::S);
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (!e.key.repeat) runtime_.input().PressKey(Key::Return);
            break;
        case SDLK_ESCAPE:
            if (!e.key.repeat) runtime_.input().PressKey(Key::Escape);
            break;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            // Ctrl pressed in mid-drag starts the pinch from where the mouse is now. The check on
            // pinching_ keeps a repeat of the held key from moving the centre.
            if (mouseDown_ && !pinching_) StartMirror(mouse_);
            break;
        default:
            // A modifier alone is no key press.
            if (!e.key.repeat && !(e.key.keysym.sym >= SDLK_LCTRL && e.key.keysym.sym <= SDLK_RGUI) &&
                e.key.keysym.sym != SDLK_CAPSLOCK && e.key.keysym.sym != SDLK_NUMLOCKCLEAR)
                runtime_.input().PressKey(Key::Other);
            break;
        }
        break;
    case SDL_TEXTINPUT:
        edit().Type(e.text.text);
        FollowEdit();
        break;
    case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED:
        // The removal event carries an instance id, whereas the added event carries a device
        // index, so the open controller's instance id is what has to be compared.
        if (controller_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) == e.cdevice.which) {
            SDL_GameControllerClose(controller_);
            controller_ = nullptr;
            controllerAccel_ = false;
            // The reading returns to the key steps. controllerAccel_ must be cleared before this,
            // or ApplyKeyTilt would return at once.
            ApplyKeyTilt();
        }
        break;
    case SDL_CONTROLLERSENSORUPDATE: ControllerSensor(e.csensor); break;
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
        // SDL hands over the string; dropped text is no file.
        if (e.drop.file && e.type == SDL_DROPFILE) runtime_.input().DropFile(e.drop.file);
        SDL_free(e.drop.file);
        break;
    default: break;
    }
}

void DesktopInput::AfterFrame() {
    for (Key key : runtime_.input().unhandledKeys()) {
        if (key == Key::Up) Tilt(0, 1);
        if (key == Key::Down) Tilt(0, -1);
        if (key == Key::Left) Tilt(-1, 0);
        if (key == Key::Right) Tilt(1, 0);
    }
    FollowEdit();
}

// --- mouse --------------------------------------------------------------------

void DesktopInput::MouseDown(Vec2 p, bool ctrl) {
    // A press commits the edit even when it is then ignored because a finger is down.
    if (edit().Active()) EndEdit(true);
    if (touchIds_.size() > 0) return;  // a finger on the touchscreen owns finger 0 now
    mouseDown_ = true;
    mouse_ = p;
    wheelSpread_ = 0;
    runtime_.input().SetFinger(0, p);
    if (ctrl) StartMirror(p);
}

void DesktopInput::MouseMove(Vec2 p) {
    if (!mouseDown_) return;  // hovering is not a touch
    mouse_ = p;
    PlaceMouseFingers();
}

void DesktopInput::MouseUp(Vec2 p) {
    if (!mouseDown_) return;
    mouse_ = p;
    // The fingers move to the final position before they are lifted, so the release happens where
    // the button came up.
    PlaceMouseFingers();
    runtime_.input().ReleaseFinger(0);
    if (pinching_) runtime_.input().ReleaseFinger(kPinchFinger);
    mouseDown_ = pinching_ = false;
    BeginEdit(p);
}

void DesktopInput::Wheel(float steps, Vec2 at) {
    if (steps == 0) return;
    if (!mouseDown_) {
        // A bare wheel presses nothing: it steps the control under the pointer (a picker's field).
        runtime_.input().TurnWheel(steps, at);
        return;
    }
    if (!pinching_) StartMirror(mouse_);
    wheelSpread_ += steps * kWheelStep;
    float base = 2 * kMirrorOffset;
    // With the mouse unmoved since the pinch began, the gap is 240 plus the spread: one notch
    // gives 260, and the lower bound of 10 - 240 = -230 leaves 10 pixels, so the wheel cannot push
    // the fingers past each other.
    wheelSpread_ = std::clamp(wheelSpread_, 10 - base, 3000.0f);
    PlaceMouseFingers();
}

void DesktopInput::StartMirror(Vec2 p) {
    pinchCentre_ = p + Vec2{kMirrorOffset, 0};
    pinching_ = true;
    wheelSpread_ = 0;
    PlaceMouseFingers();
}

// Finger 0 follows the mouse; the second finger mirrors it around the
// pinch centre. The wheel pushes both apart along the line between them.
void DesktopInput::PlaceMouseFingers() {
    if (!pinching_) {
        runtime_.input().SetFinger(0, mouse_);
        return;
    }
    // A point reflection: with the centre at (220, 100) and the mouse at (100, 100) the mirror is
    // (340, 100). Moving the mouse 20 to the right moves the mirror 20 to the left, and the gap
    // shrinks from 240 to 200.
    Vec2 mirror = pinchCentre_ * 2 - mouse_;
    Vec2 d = mirror - mouse_;
    float len = d.Length();
    // With the mouse on the centre both points coincide and have no direction between them; the x
    // axis stands in, which avoids a division by zero.
    Vec2 u = len > 1e-3f ? d * (1 / len) : Vec2{1, 0};
    // Each finger takes half the spread, so the midpoint stays where it is.
    runtime_.input().SetFinger(0, mouse_ - u * (wheelSpread_ / 2));
    runtime_.input().SetFinger(kPinchFinger, mirror + u * (wheelSpread_ / 2));
}

// Counts up from 0 to the first id that neither the mouse fingers nor a touch holds: with touches
// 0 and 2 down and no pinch the result is 1. While the mouse button is held, 0 is passed over, so
// a touch cannot take the primary finger from it.
int DesktopInput::FreeTouchId() const {
    for (int id = 0;; ++id) {
        if (id == 0 && mouseDown_) continue;
        if (id == kPinchFinger && pinching_) continue;
        bool used = std::any_of(touchIds_.begin(), touchIds_.end(), [id](auto& kv) { return kv.second == id; });
        if (!used) return id;
    }
}

// --- tilt ---------------------------------------------------------------------

void DesktopInput::Tilt(int dx, int dy) {
    // With kTiltStep at 1 this is one step, so each axis is -1, 0 or 1 and a second press the same
    // way changes nothing. The steps are counted even while the controller's sensor is in charge
    // and show once it is gone.
    const int maxSteps = int(std::lround(1 / kTiltStep));
    tiltX_ = std::clamp(tiltX_ + dx, -maxSteps, maxSteps);
    tiltY_ = std::clamp(tiltY_ + dy, -maxSteps, maxSteps);
    ApplyKeyTilt();
}

void DesktopInput::ApplyKeyTilt() {
    if (controllerAccel_) return;
    float x = float(tiltX_) * kTiltStep, y = float(tiltY_) * kTiltStep;
    // Gravity keeps its length, so lying flat screen up reads (0, 0, -1).
    float z = -std::sqrt(std::max(0.0f, 1 - x * x - y * y));
    runtime_.input().SetAcceleration({x, y, z});
}

void DesktopInput::OpenController(int index) {
    // One controller is open at a time. One without an accelerometer is kept too and leaves the
    // keys in charge.
    if (controller_) return;
    controller_ = SDL_GameControllerOpen(index);
    if (!controller_) return;
    if (SDL_GameControllerHasSensor(controller_, SDL_SENSOR_ACCEL) &&
        SDL_GameControllerSetSensorEnabled(controller_, SDL_SENSOR_ACCEL, SDL_TRUE) == 0)
        controllerAccel_ = true;
}

void DesktopInput::ControllerSensor(const SDL_ControllerSensorEvent& e) {
    if (!controllerAccel_ || e.sensor != SDL_SENSOR_ACCEL) return;
    // The controller reads +g on its y axis lying flat; the app expects a
    // phone lying flat screen up to read (0, 0, -1).
    float g = SDL_STANDARD_GRAVITY;
    // SDL reports metres per second squared, so dividing by gravity gives units of g. A reading of
    // (0, g, 0) becomes (0, 0, -1).
    runtime_.input().SetAcceleration({e.data[0] / g, e.data[2] / g, -e.data[1] / g});
}

// --- text fields ----------------------------------------------------------------

TextEditSession& DesktopInput::edit() { return runtime_.textEdit(); }

// The desktop's shortcuts, also during an edit: Ctrl+, the settings, Ctrl+Q
// quits as closing the window does (the alarm agent rings on without it).
bool DesktopInput::Shortcut(const SDL_KeyboardEvent& e) {
    // A held shortcut fires once: its repeats return false and go on as ordinary keys.
    if (!(e.keysym.mod & KMOD_CTRL) || e.repeat) return false;
    if (e.keysym.sym == SDLK_q) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        return true;
    }
    if (e.keysym.sym == SDLK_COMMA) {
        if (edit().Active()) EndEdit(true);
        runtime_.input().PressKey(Key::Preferences);
        return true;
    }
    return false;
}

void DesktopInput::HandleTextKey(const SDL_KeyboardEvent& e) {
    switch (e.keysym.sym) {
    case SDLK_BACKSPACE: edit().Backspace(); break;
    case SDLK_DELETE: edit().Delete(); break;
    case SDLK_LEFT: edit().KeyDown(Key::Left); break;
    case SDLK_RIGHT: edit().KeyDown(Key::Right); break;
    case SDLK_HOME: edit().KeyDown(Key::Home); break;
    case SDLK_END: edit().KeyDown(Key::End); break;
    case SDLK_TAB: edit().KeyDown((e.keysym.mod & KMOD_SHIFT) ? Key::BackTab : Key::Tab); break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: edit().KeyDown(Key::Return); break;
    case SDLK_ESCAPE: edit().KeyDown(Key::Escape); break;
    case SDLK_UP: edit().KeyDown(Key::Up); break;
    case SDLK_DOWN: edit().KeyDown(Key::Down); break;
    default: break;  // keys belong to the edit while it lasts
    }
    FollowEdit();
}

void DesktopInput::BeginEdit(Vec2 canvasPoint) {
    edit().BeginAt(canvasPoint);
    FollowEdit();
}

void DesktopInput::EndEdit(bool commit) {
    edit().End(commit);
    FollowEdit();
}

// The system's text input (and its input method) is on exactly while an edit runs.
void DesktopInput::FollowEdit() {
    // textInput_ holds the state last given to SDL, so this can be called after every key and
    // frame and reaches SDL only on a change.
    if (edit().Active() == textInput_) return;
    textInput_ = edit().Active();
    if (textInput_) SDL_StartTextInput();
    else SDL_StopTextInput();
}

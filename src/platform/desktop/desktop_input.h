// Turns SDL events into the runtime's input: the mouse is finger 0 (the
// primary pointer); touchscreen fingers are touches (the first one on an
// empty screen is finger 0 too, so taps press buttons); Ctrl+drag, or the
// wheel while the button is held, adds a mirrored second finger for
// pinching; arrow keys tilt the accelerometer reading (Home levels it)
// when no control takes them (a number picker, a slider, a check group); a
// game controller's accelerometer replaces the keys while one reports.
// A click on a text field starts a keyboard edit (the runtime's
// TextEditSession); keys and typed text go to it while it lasts. Outside an
// edit, Tab, Shift+Tab, Space, Return, Escape and the arrows go to the
// controls (KeyboardFocus, then the key handlers: a dialog's answers);
// Ctrl+, opens the settings and Ctrl+Q quits.
#pragma once
#include <SDL.h>

#include <map>
#include <string>

#include "platform/engine/math.h"
#include "platform/engine/text_edit.h"

class Runtime;

class DesktopInput {
public:
    // A desktop has a mouse: the pointer is one until a touch screen is used.
    explicit DesktopInput(Runtime& runtime);
    ~DesktopInput();
    DesktopInput(const DesktopInput&) = delete;
    DesktopInput& operator=(const DesktopInput&) = delete;

    // Where the canvas sits: window size in points, the drawable's size in
    // pixels and the canvas viewport in pixels.
    void SetView(Vec2 windowPoints, Vec2 drawablePixels, SDL_Rect viewport);
    void Handle(const SDL_Event& e);
    // Once per frame right after Runtime::Frame: the tilt takes the arrows
    // no control took, and the system's text input follows the edit.
    void AfterFrame();

    Vec2 WindowToCanvas(Vec2 windowPoint) const;
    // Tilt by the keyboard: each arrow press turns the device a quarter turn
    // that way (to its side, at most), a jolt big enough to read as a shake;
    // left, right, left shakes her.
    static constexpr float kTiltStep = 1.0f;
    static constexpr int kPinchFinger = 1;

private:
    Vec2 PixelToCanvas(Vec2 drawablePixel) const;
    Vec2 FingerToCanvas(const SDL_TouchFingerEvent& f) const;
    void MouseDown(Vec2 p, bool ctrl);
    void MouseMove(Vec2 p);
    void MouseUp(Vec2 p);
    void Wheel(float steps, Vec2 at);  // `at`: the pointer, on the canvas
    void StartMirror(Vec2 p);
    void PlaceMouseFingers();
    int FreeTouchId() const;
    void Tilt(int dx, int dy);
    void ApplyKeyTilt();
    void OpenController(int index);
    void ControllerSensor(const SDL_ControllerSensorEvent& e);
    bool Shortcut(const SDL_KeyboardEvent& e);
    void HandleTextKey(const SDL_KeyboardEvent& e);
    TextEditSession& edit();
    void BeginEdit(Vec2 canvasPoint);
    void EndEdit(bool commit);
    void FollowEdit();

    Runtime& runtime_;
    Vec2 pixelsPerPoint_{1, 1};
    Vec2 drawable_{540, 960};
    SDL_Rect viewport_{0, 0, 540, 960};

    // Mouse.
    bool mouseDown_ = false;
    Vec2 mouse_;             // canvas
    bool pinching_ = false;  // the mirrored second finger is down
    Vec2 pinchCentre_;       // the mirror point (Ctrl+drag)
    float wheelSpread_ = 0;  // extra distance from the wheel, canvas pixels

    // Touchscreen fingers -> our finger ids.
    std::map<SDL_FingerID, int> touchIds_;

    // Tilt.
    int tiltX_ = 0, tiltY_ = 0;  // key steps
    SDL_GameController* controller_ = nullptr;
    bool controllerAccel_ = false;

    bool textInput_ = false;  // SDL text input is on
};

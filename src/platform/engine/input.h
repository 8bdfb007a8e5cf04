// Input as the per-frame steps see it: touches with phases, the primary
// pointer, the accelerometer. Backends feed raw finger positions; the
// runtime turns them into phases at the start of each frame.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/engine/math.h"

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;  // canvas pixels, y up
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

struct PointerEventData {
    Vec2 position;  // canvas pixels, y up
    int pointerId = 0;
};

// Keys that controls answer to; the backends map their own keys to these.
// BackTab is Shift+Tab; Preferences is the desktop's Ctrl+, (the settings);
// S is the letter key (snoozes a ringing alarm); Other is any other key (a
// letter, a function key), which only the title takes, to give way.
enum class Key { Return, Escape, Up, Down, Tab, BackTab, Space, Left, Right, Preferences, S, Home, End, Other };

// Components that take keys implement this. A pressed key goes to the
// topmost handler first (the last in tree order, drawn over the others)
// and stops at the first that returns true.
class KeyHandler {
public:
    virtual ~KeyHandler() = default;
    virtual bool OnKeyDown(Key key) = 0;
};

// Controls that Tab can reach implement this (KeyboardFocus moves among
// them). Space activates the focused one; Return does too, unless the
// control leaves Return to its box (a check box in a picker: Return
// confirms the picker); Left and Right nudge it.
class Focusable {
public:
    virtual ~Focusable() = default;
    virtual bool TakesFocus() const { return true; }
    // Tab stops here; a choice group is one stop (its chosen mark), the arrows move within it.
    virtual bool TabStop() const { return true; }
    virtual void Activate() = 0;
    virtual bool TakesReturn() const { return true; }
    // step -1 (Left) or +1 (Right); true when the control took it.
    virtual bool Nudge(int /*step*/) { return false; }
};

// Components that the mouse wheel steps implement this: the wheel turned
// over the object (or one inside it) reaches the nearest handler above.
class WheelHandler {
public:
    virtual ~WheelHandler() = default;
    // `steps`: positive away from the user (up); true when taken.
    virtual bool OnWheel(float steps) = 0;
};

// Components that want press, release and click implement this.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
};

class Input {
public:
    // --- read by the subsystems -------------------------------------------
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return int(touches_.size()); }
    // Primary pointer: finger 0 (the mouse on the desktop).
    bool primaryDown() const { return primaryDown_; }  // went down this frame
    bool primaryUp() const { return primaryUp_; }      // went up this frame
    bool primaryHeld() const { return primaryHeld_; }  // is pressed
    Vec2 primaryPosition() const { return primaryPosition_; }
    Vec3 acceleration() const { return acceleration_; }                   // in g; lying flat, screen up: (0, 0, -1)
    const std::vector<Key>& keysDown() const { return keys_; }            // pressed since the last frame, in order
    const std::vector<Key>& unhandledKeys() const { return unhandled_; }  // of those, the ones no control took
    // The pointer is a mouse (the desktop's, until a touch screen is used),
    // not a finger: hints name the mouse's gestures.
    bool pointerIsMouse() const { return pointerIsMouse_; }
    // The wheel turned since the last frame with no button held, and where the pointer was.
    float wheelSteps() const { return wheel_; }
    Vec2 wheelPosition() const { return wheelAt_; }
    // Files dropped on the window since the last frame (paths as the desktop gave them).
    const std::vector<std::string>& droppedFiles() const { return drops_; }
    // A finger is down, or one went up this frame: the next frame has work.
    bool Busy() const { return !fingers_.empty() || !touches_.empty() || !deferred_.empty() || pendingWheel_ != 0; }

    // --- fed by the backends ----------------------------------------------
    void SetFinger(int id, Vec2 position);  // begins or moves finger id
    void ReleaseFinger(int id);
    void CancelAll();
    void SetAcceleration(Vec3 a) { acceleration_ = a; }
    void SetPointerIsMouse(bool mouse) { pointerIsMouse_ = mouse; }
    void PressKey(Key key) { pendingKeys_.push_back(key); }
    void KeyUnhandled(Key key) { unhandled_.push_back(key); }  // by the runtime's key dispatch
    void DropFile(std::string path) { pendingDrops_.push_back(std::move(path)); }
    void TurnWheel(float steps, Vec2 position) {
        pendingWheel_ += steps;
        pendingWheelAt_ = position;
    }
    // Builds this frame's touches from the fingers set since the last frame.
    void BeginFrame();

private:
    struct Finger {
        Vec2 position;
        Vec2 lastPosition;
        bool down = false;      // currently touching
        bool isNew = true;      // began since the last frame
        bool released = false;  // lifted since the last frame
        bool canceled = false;
    };
    // A press of a finger whose earlier press and release no frame has seen
    // yet (quick clicks in one batch of events) waits for the next frame, and
    // everything after it with it, so that every click is one touch.
    struct FingerEvent {
        int id;
        bool release;
        Vec2 position;
    };
    void _apply(const FingerEvent& e);
    std::vector<FingerEvent> deferred_;
    std::map<int, Finger> fingers_;
    std::vector<Touch> touches_;
    bool primaryDown_ = false, primaryUp_ = false, primaryHeld_ = false;
    Vec2 primaryPosition_;
    Vec3 acceleration_{0, 0, -1};
    bool pointerIsMouse_ = false;
    std::vector<Key> keys_, pendingKeys_, unhandled_;
    std::vector<std::string> drops_, pendingDrops_;
    float wheel_ = 0, pendingWheel_ = 0;
    Vec2 wheelAt_, pendingWheelAt_;
};

// Keyboard navigation over the controls, one rule for every screen: Tab and
// Shift+Tab move the focus through the Focusable controls a tap could reach
// now, in tree order; so whatever covers the screen (a message box, a
// picker, the settings menu over the clock) is the only part Tab visits.
// Space activates the focused control, Return too where the control takes
// it, Left and Right nudge it; a focused text field is being edited. The
// ring around the focus is drawn only after a key was used, and a press of
// the pointer takes it (and the focus) away.
#pragma once
#include <vector>

#include "platform/engine/input.h"
#include "platform/engine/math.h"

class Runtime;
class Component;
class GameObject;

class KeyboardFocus {
public:
    explicit KeyboardFocus(Runtime& runtime) : runtime_(runtime) {}

    // The focused control while it lives (maybe out of reach now).
    Component* Current() const { return current_; }
    bool RingShown() const { return ringShown_ && current_; }
    // Focuses a control (a key put it there: the ring shows).
    void Set(Component* control);
    // The runtime's key dispatch asks here before the key handlers; true when the key was taken.
    bool OnKey(Key key);
    // An edit left for a step (Up, Down) begins again once the keys of the frame are through.
    void ResumeEditAfterKeys() { resumeEdit_ = true; }
    void AfterKeys();
    void PointerPressed();
    // From the runtime, before an object and its subtree go away.
    void Forget(const GameObject& going);
    // Once per frame, at its end: the ring follows the focus while it shows.
    void PlaceRing();

    // The controls Tab visits now, in order.
    std::vector<Component*> Reachable() const;
    bool IsReachable(const Component& control) const;

    static constexpr float kRingWidth = 6, kRingMargin = 8;

private:
    bool Move(int step);
    void Activate(Component& control);
    void HideRing();

    Runtime& runtime_;
    Component* current_ = nullptr;
    bool ringShown_ = false;
    bool resumeEdit_ = false;
    GameObject* ring_ = nullptr;  // made at the first use of the keyboard
};

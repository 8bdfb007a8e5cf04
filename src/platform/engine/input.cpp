/*
 * Gathers finger, key, wheel and file events between frames and turns them into one frame's view
 * in BeginFrame. Finger events are applied at once unless that would hide an unseen click; then
 * they wait in a queue, in order. A lifted finger stays in the map until a frame has reported it.
 */
#include "platform/engine/input.h"

void Input::SetFinger(int id, Vec2 position) {
    auto it = fingers_.find(id);
    // Pressing again now would reset the finger and lose its unseen release. Once anything waits,
    // later events of other fingers queue too, which keeps their order.
    if (!deferred_.empty() || (it != fingers_.end() && it->second.released && !it->second.down)) {
        deferred_.push_back({id, false, position});
        return;
    }
    _apply({id, false, position});
}

void Input::ReleaseFinger(int id) {
    if (!deferred_.empty()) {
        deferred_.push_back({id, true, {}});
        return;
    }
    _apply({id, true, {}});
}

void Input::_apply(const FingerEvent& e) {
    if (e.release) {
        auto it = fingers_.find(e.id);
        // Releasing an unknown or already lifted finger does nothing.
        if (it != fingers_.end() && it->second.down) {
            it->second.down = false;
            it->second.released = true;
        }
        return;
    }
    auto [it, inserted] = fingers_.try_emplace(e.id);
    Finger& f = it->second;
    if (inserted || !f.down) {
        f = Finger{};
        f.lastPosition = e.position;
    }
    f.position = e.position;
    f.down = true;
}

void Input::CancelAll() {
    // Waiting presses are dropped, while held fingers stay for the next BeginFrame to report as
    // Canceled.
    deferred_.clear();
    for (auto& [id, f] : fingers_)
        if (f.down) {
            f.down = false;
            f.released = true;
            f.canceled = true;
        }
}

void Input::BeginFrame() {
    keys_.swap(pendingKeys_);
    pendingKeys_.clear();
    drops_.swap(pendingDrops_);
    pendingDrops_.clear();
    wheel_ = pendingWheel_;
    wheelAt_ = pendingWheelAt_;
    pendingWheel_ = 0;
    unhandled_.clear();
    touches_.clear();
    primaryDown_ = primaryUp_ = false;
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        Finger& f = it->second;
        Touch t;
        t.fingerId = it->first;
        t.position = f.position;
        t.deltaPosition = f.position - f.lastPosition;
        // Release wins over new: a press and release within one frame is a single Ended touch, yet
        // primaryDown and primaryUp are both set.
        if (f.released) {
            t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        } else if (f.isNew) {
            t.phase = TouchPhase::Began;
            t.deltaPosition = {};
        } else {
            t.phase = (t.deltaPosition == Vec2{}) ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        touches_.push_back(t);
        if (it->first == 0) {
            primaryPosition_ = f.position;
            if (f.isNew) primaryDown_ = true;
            if (f.released) primaryUp_ = true;
        }
        f.lastPosition = f.position;
        f.isNew = false;
        if (f.released) {
            it = fingers_.erase(it);
        } else {
            ++it;
        }
    }
    auto primary = fingers_.find(0);
    primaryHeld_ = primary != fingers_.end() && primary->second.down;
    // What waited comes in now, for the next frame (a further quick click waits again).
    std::vector<FingerEvent> waiting;
    // Emptied first, since both calls below queue again while anything waits. Of two quick clicks,
    // the first is reported now and the second next frame.
    waiting.swap(deferred_);
    for (const FingerEvent& e : waiting) e.release ? ReleaseFinger(e.id) : SetFinger(e.id, e.position);
}

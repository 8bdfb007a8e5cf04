/*
 * Gathers finger, key and drop events between frames and turns them into what one frame sees. The
 * feeding calls change only finger records and pending lists; BeginFrame then swaps the lists in,
 * gives each finger one touch with a phase and forgets the lifted ones.
 */
#include "platform/engine/input.h"

void Input::SetFinger(int id, Vec2 position) {
    auto [it, inserted] = fingers_.try_emplace(id);
    Finger& f = it->second;
    if (inserted || !f.down) {
        // A finger lifted and put down again before the frame counts as a new touch.
        f = Finger{};
        f.lastPosition = position;
    }
    f.position = position;
    f.down = true;
}

void Input::ReleaseFinger(int id) {
    auto it = fingers_.find(id);
    if (it != fingers_.end() && it->second.down) {
        it->second.down = false;
        it->second.released = true;
    }
}

void Input::CancelAll() {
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
    unhandled_.clear();
    touches_.clear();
    primaryDown_ = primaryUp_ = false;
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        Finger& f = it->second;
        Touch t;
        t.fingerId = it->first;
        t.position = f.position;
        // Several moves between frames merge: 10 to 14 to 19 is one delta of 9.
        t.deltaPosition = f.position - f.lastPosition;
        // Tested before `isNew`, so a tap that begins and ends between two frames is reported
        // once, as Ended, while `primaryDown_` and `primaryUp_` both become true for finger 0.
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
        // A lifted finger stays in the map until its end has been reported once.
        if (f.released) {
            it = fingers_.erase(it);
        } else {
            ++it;
        }
    }
    auto primary = fingers_.find(0);
    primaryHeld_ = primary != fingers_.end() && primary->second.down;
}

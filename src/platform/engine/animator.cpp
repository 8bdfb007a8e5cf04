/*
 * Plays keyframed states on an object's rectangle as changes from a rest pose saved in Awake. Play
 * picks a state and resets the clock, Update advances the clock, and both end in Apply, which
 * samples the tracks and writes the pose. Awake has to run before the first Play, because Apply
 * and OnDisable write back the saved pose.
 */
#include "platform/engine/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/runtime.h"

float AnimTrack::Sample(float t) const {
    // A track without keys gives the neutral value: factor 1 for scale, offset 0 for the rest.
    if (keys.empty()) return property == AnimProperty::ScaleX || property == AnimProperty::ScaleY ? 1.0f : 0.0f;
    if (t <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const AnimKey& a = keys[i - 1];
        const AnimKey& b = keys[i];
        // A time equal to a key's moves on to the next segment, so of two keys at the same time
        // the later one wins from that moment.
        if (t >= b.time) continue;
        float span = b.time - a.time;
        if (span <= 0) return b.value;
        return Lerp(a.value, b.value, EaseValue(b.ease, (t - a.time) / span));
    }
    return keys.back().value;
}

const AnimState* Animator::Find(const std::string& name) const {
    if (!states) return nullptr;
    for (const AnimState& s : *states)
        if (s.name == name) return &s;
    return nullptr;
}

void Animator::Awake() {
    const RectTransform& r = gameObject().rect;
    restPosition_ = r.anchoredPosition;
    restScale_ = r.localScale;
    restRotation_ = r.localEulerAngles;
}

void Animator::Play(const std::string& stateName) {
    time_ = 0;
    current_ = Find(stateName) ? stateName : std::string();
    Apply();
}

void Animator::PlayDelayed(const std::string& stateName, float delay) {
    // The name is captured by value and looked up only when the delay is over. Calls already
    // waiting are not cancelled by a newer one.
    runtime().tweens().DelayedCall(delay, [this, stateName] { Play(stateName); })->SetRealTime().SetLink(gameObject());
}

void Animator::Update() {
    const AnimState* state = Find(current_);
    if (!state) return;
    time_ += runtime().time().deltaTime * speed;
    if (state->length <= 0) {
        time_ = 0;
    } else if (state->loop) {
        // fmod keeps the sign: with length 2, a time of -0.25 stays -0.25 and the next line makes
        // it 1.75.
        time_ = std::fmod(time_, state->length);
        if (time_ < 0) time_ += state->length;  // negative speed plays backwards
    } else {
        time_ = std::clamp(time_, 0.0f, state->length);
    }
    Apply();
    // A state that has not reached its end (or loops) moves again next frame.
    bool atEnd = !state->loop && (speed >= 0 ? time_ >= state->length : time_ <= 0);
    if (state->length > 0 && speed != 0 && !atEnd) runtime().RequestFrame();
}

void Animator::OnDisable() {
    RectTransform& r = gameObject().rect;
    r.anchoredPosition = restPosition_;
    r.localScale = restScale_;
    r.localEulerAngles = restRotation_;
}

void Animator::Apply() {
    RectTransform& r = gameObject().rect;
    // Starting from rest each time clears what an earlier state moved and this one has no track
    // for, and keeps offsets from adding up frame after frame.
    r.anchoredPosition = restPosition_;
    r.localScale = restScale_;
    r.localEulerAngles = restRotation_;
    const AnimState* state = Find(current_);
    if (!state) return;
    for (const AnimTrack& track : state->tracks) {
        float v = track.Sample(time_);
        switch (track.property) {
        case AnimProperty::PosX: r.anchoredPosition.x = restPosition_.x + v; break;
        case AnimProperty::PosY: r.anchoredPosition.y = restPosition_.y + v; break;
        case AnimProperty::ScaleX: r.localScale.x = restScale_.x * v; break;
        case AnimProperty::ScaleY: r.localScale.y = restScale_.y * v; break;
        case AnimProperty::RotZ: r.localEulerAngles.z = restRotation_.z + v; break;
        }
    }
}

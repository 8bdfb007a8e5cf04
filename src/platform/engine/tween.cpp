/*
 * Animates values over time: the factory calls wrap a start, an end and a setter in a tween, stamp
 * it with both clocks of the current frame and queue it. BeginFrame has to set those clocks before
 * Update, which turns elapsed time into a position within a cycle, eases it and hands the result
 * to the setter. Killing raises a flag, so callbacks may kill or create tweens while the list is
 * being walked; the list itself is tidied afterwards.
 */
#include "platform/engine/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/engine/graphics.h"
#include "platform/engine/object.h"

namespace {
// Frame times are sums of float deltas; they miss exact boundaries by far less.
constexpr double kTimeEpsilon = 1e-6;
constexpr float kPi = std::numbers::pi_v<float>;
}  // namespace

// The result may leave 0..1 although t is clamped: OutBack at t = 0.5 has u = -0.5 and gives 1 -
// 0.338 + 0.425, about 1.09, before settling at 1.
float EaseValue(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::OutBack: {
        constexpr float c1 = 1.70158f, c3 = c1 + 1;
        float u = t - 1;
        return 1 + c3 * u * u * u + c1 * u * u;
    }
    }
    return t;
}

// Does not clamp t. With the default keys and flat tangents, t = 0.25 gives 0.1875 - 0.03125 =
// 0.15625.
float HermiteCurve::Evaluate(float t) const {
    float t2 = t * t, t3 = t2 * t;
    return (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * (v1 - v0) + v0 + (t3 - t2) * m1;
}

// --- Tween ---------------------------------------------------------------------

Tween::Tween(float duration, std::function<void(float)> apply)
    : apply_(std::move(apply)), duration_(std::max(0.0f, duration)) {}

Tween& Tween::SetEase(Ease e) {
    ease_ = e;
    useCurve_ = false;
    return *this;
}

Tween& Tween::SetEase(HermiteCurve curve) {
    curve_ = curve;
    useCurve_ = true;
    return *this;
}

// Leaves the start time alone; Advance and DueIn subtract the delay, so it can still be set after
// the tween was queued, as DelayedCall does.
Tween& Tween::SetDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    return *this;
}

// Any negative count becomes -1 (endless), and 0 becomes 1.
Tween& Tween::SetLoops(int loops, LoopType type) {
    loops_ = loops < 0 ? -1 : std::max(1, loops);
    loopType_ = type;
    return *this;
}

Tween& Tween::SetRealTime(bool realTime) {
    realTime_ = realTime;
    return *this;
}

// Keeps a plain pointer that Update follows, so the object's memory must last until Update has
// seen it destroyed or KillLinked was called for it.
Tween& Tween::SetLink(GameObject& object) {
    link_ = &object;
    return *this;
}

Tween& Tween::OnStart(std::function<void()> f) {
    onStart_ = std::move(f);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> f) {
    onUpdate_ = std::move(f);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> f) {
    onComplete_ = std::move(f);
    return *this;
}

void Tween::Kill() { killed_ = true; }

float Tween::Progress(float cycleT) const { return useCurve_ ? curve_.Evaluate(cycleT) : EaseValue(ease_, cycleT); }

// The callbacks run in the order start, apply, update, complete, with the kill flag checked in
// between, since one of them may kill this tween.
void Tween::Advance(double now) {
    if (!IsActive() || !begun_) return;
    double elapsed = now - (realTime_ ? realStartTime_ : startTime_) - delay_;
    if (elapsed < -kTimeEpsilon) return;  // still waiting out the delay
    elapsed = std::max(0.0, elapsed);

    if (!started_) {
        started_ = true;
        if (onStart_) onStart_();
        if (killed_) return;
    }

    // A zero-length tween has nothing to loop over: it ends at once, even when set to loop forever.
    bool finished = duration_ <= 0 || (loops_ > 0 && elapsed >= double(duration_) * loops_ - kTimeEpsilon);
    int cycle;
    float cycleT;
    // However late the frame is, the last step is pinned to the end of the final cycle.
    if (finished) {
        cycle = duration_ <= 0 ? 0 : loops_ - 1;
        cycleT = 1;
    } else {
        // With a duration of 0.5 and 1.2 elapsed, two cycles are done and cycleT is (1.2 - 1.0) /
        // 0.5 = 0.4. The epsilon counts a frame that lands a hair before a boundary as the next
        // cycle; the remainder is then slightly negative, and the clamp below makes it 0.
        double cycles = std::floor((elapsed + kTimeEpsilon) / duration_);
        // Capped before the cast, as an endless tween with a tiny duration could exceed the range
        // of int.
        cycle = int(std::min(cycles, 1e9));
        cycleT = float(std::clamp((elapsed - cycles * duration_) / duration_, 0.0, 1.0));
    }
    // Odd cycles run back under Yoyo, so with 2 loops the last cycle is number 1 and the tween
    // ends on Progress(0).
    bool backwards = loopType_ == LoopType::Yoyo && cycle % 2 == 1;
    if (apply_) apply_(Progress(backwards ? 1 - cycleT : cycleT));
    if (killed_) return;
    if (onUpdate_) onUpdate_();
    if (killed_ || !finished) return;
    completed_ = true;
    if (onComplete_) {
        // Moved out first: the callback may drop the last reference to what it captured.
        auto complete = std::move(onComplete_);
        complete();
    }
}

// With a delay of 2 and 0.5 seconds gone, elapsed is -1.5 and the answer 1.5.
double Tween::DueIn(double frameNow, double realNow) const {
    if (!IsActive()) return std::numeric_limits<double>::infinity();
    if (!begun_) return 0;
    double elapsed = (realTime_ ? realNow - realStartTime_ : frameNow - startTime_) - delay_;
    return std::max(0.0, -elapsed);
}

// --- TweenSystem ------------------------------------------------------------------

TweenPtr TweenSystem::Add(TweenPtr t) {
    // During Update the tween goes to pending_, because the loop there rereads the size of tweens_
    // and would otherwise reach it in the same pass.
    t->Begin(frameTime_, realTime_);
    (updating_ ? pending_ : tweens_).push_back(t);
    return t;
}

namespace {
// One tween that eases a value of any kind from `from` to `to`.
template<class T> std::shared_ptr<Tween> Between(T from, T to, float duration, std::function<void(T)> setter) {
    return std::make_shared<Tween>(duration, [from, to, setter = std::move(setter)](float p) {
        if (setter) setter(Lerp(from, to, p));
    });
}
}  // namespace

TweenPtr TweenSystem::To(float from, float to, float duration, std::function<void(float)> setter) {
    return Add(Between(from, to, duration, std::move(setter)));
}

TweenPtr TweenSystem::To(Vec2 from, Vec2 to, float duration, std::function<void(Vec2)> setter) {
    return Add(Between(from, to, duration, std::move(setter)));
}

TweenPtr TweenSystem::To(Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> setter) {
    return Add(Between(from, to, duration, std::move(setter)));
}

TweenPtr TweenSystem::To(Color from, Color to, float duration, std::function<void(Color)> setter) {
    return Add(Between(from, to, duration, std::move(setter)));
}

// A zero-length tween completes on the first Update after its delay, so even a delay of 0 does not
// call f right away.
TweenPtr TweenSystem::DelayedCall(float delay, std::function<void()> f) {
    auto t = Add(std::make_shared<Tween>(0.0f, nullptr));
    t->SetDelay(delay).OnComplete(std::move(f));
    return t;
}

// The object helpers capture the component or object by reference; the link
// kills the tween before the object goes away.
namespace {
TweenPtr Linked(TweenPtr t, GameObject& object) {
    t->SetLink(object);
    return t;
}
}  // namespace

// As in the helpers below, the start is read at the call, not when a delay runs out. Earlier
// tweens on the same value are not stopped; both keep writing, and the one later in the list wins.
TweenPtr TweenSystem::Fade(CanvasGroup& group, float to, float duration) {
    return Linked(To(group.alpha, to, duration, [&group](float a) { group.alpha = a; }), group.gameObject());
}

TweenPtr TweenSystem::Fade(Image& image, float to, float duration) {
    return Linked(To(image.color.a, to, duration, [&image](float a) { image.color.a = a; }), image.gameObject());
}

TweenPtr TweenSystem::ColorTo(Image& image, Color to, float duration) {
    return Linked(To(image.color, to, duration, [&image](Color c) { image.color = c; }), image.gameObject());
}

TweenPtr TweenSystem::FillTo(Image& image, float to, float duration) {
    return Linked(To(image.fillAmount, to, duration, [&image](float f) { image.fillAmount = f; }), image.gameObject());
}

TweenPtr TweenSystem::ScaleTo(GameObject& object, Vec3 to, float duration) {
    return Linked(To(object.rect.localScale, to, duration, [&object](Vec3 v) { object.rect.localScale = v; }), object);
}

TweenPtr TweenSystem::MoveTo(GameObject& object, Vec2 anchoredTo, float duration) {
    return Linked(
        To(object.rect.anchoredPosition, anchoredTo, duration, [&object](Vec2 p) { object.rect.anchoredPosition = p; }),
        object);
}

TweenPtr TweenSystem::RotateTo(GameObject& object, Vec3 eulerTo, float duration) {
    return Linked(
        To(object.rect.localEulerAngles, eulerTo, duration, [&object](Vec3 r) { object.rect.localEulerAngles = r; }),
        object);
}

void TweenSystem::BeginFrame(double frameTime, double realTime) {
    frameTime_ = frameTime;
    realTime_ = realTime;
}

void TweenSystem::Update() {
    updating_ = true;
    // Index loop with a held reference: callbacks may add (to pending_) or kill tweens.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        TweenPtr t = tweens_[i];
        if (!t->IsActive()) continue;
        // Tested before Advance, because the setters of the object helpers write through
        // references into that object.
        if (t->link() && t->link()->IsDestroyed()) {
            t->Kill();
            continue;
        }
        t->Advance(t->realTime() ? realTime_ : frameTime_);
    }
    updating_ = false;
    std::erase_if(tweens_, [](const TweenPtr& t) { return !t->IsActive(); });
    // A tween killed in the same pass that created it is dropped here without having run.
    for (auto& t : pending_)
        if (t->IsActive()) tweens_.push_back(std::move(t));
    pending_.clear();
}

// Measured from the times of the last BeginFrame, not from the moment of the call.
double TweenSystem::DueIn() const {
    double due = std::numeric_limits<double>::infinity();
    for (const auto* list : {&tweens_, &pending_})
        for (const TweenPtr& t : *list) due = std::min(due, t->DueIn(frameTime_, realTime_));
    return due;
}

void TweenSystem::KillLinked(const GameObject* object) {
    if (!object) return;
    auto kill = [object](const TweenPtr& t) {
        if (t->link() != object) return false;
        t->Kill();
        return true;
    };
    // Erasing now would shift entries under Update's index and make it skip some, so they are just
    // flagged.
    if (updating_) {
        // Removed at the end of Update.
        for (auto& t : tweens_) kill(t);
        for (auto& t : pending_) kill(t);
        return;
    }
    // The predicate also sets the kill flag, so a caller still holding the TweenPtr sees the tween
    // as inactive.
    std::erase_if(tweens_, kill);
    std::erase_if(pending_, kill);
}

void TweenSystem::KillAll() {
    for (auto& t : tweens_) t->Kill();
    for (auto& t : pending_) t->Kill();
    if (updating_) return;
    tweens_.clear();
    pending_.clear();
}

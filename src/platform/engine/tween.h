// Tweens: animate a value through a setter over a duration with an easing,
// on frame time or real time. Killing a tween never runs its completion
// callback. A tween linked to an object dies with that object.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/math.h"

class GameObject;
class CanvasGroup;
class Image;

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    OutBack,
};
float EaseValue(Ease ease, float t);  // t in [0, 1]

// Two-key cubic Hermite curve with keys at t = 0 and t = 1 (non-weighted).
struct HermiteCurve {
    float v0 = 0, v1 = 1;  // key values
    float m0 = 0, m1 = 0;  // out tangent of key 0, in tangent of key 1
    float Evaluate(float t) const;
};

enum class LoopType { Restart, Yoyo };

class Tween {
public:
    // Builder calls; each returns the tween for chaining.
    Tween& SetEase(Ease e);
    Tween& SetEase(HermiteCurve curve);
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: forever; counts cycles
    Tween& SetRealTime(bool realTime = true);                       // ignore time scaling
    Tween& SetLink(GameObject& object);                             // killed when it is destroyed
    Tween& OnStart(std::function<void()> f);
    Tween& OnUpdate(std::function<void()> f);
    Tween& OnComplete(std::function<void()> f);

    void Kill();
    bool IsActive() const { return !killed_ && !completed_; }
    bool IsComplete() const { return completed_; }
    float duration() const { return duration_; }

    // Internal, used by TweenSystem.
    Tween(float duration, std::function<void(float)> apply);
    void Advance(double now);  // now: the clock the tween runs on
    bool realTime() const { return realTime_; }
    GameObject* link() const { return link_; }
    // Both clocks at creation; Advance reads the one the tween runs on.
    void Begin(double frameNow, double realNow) {
        startTime_ = frameNow;
        realStartTime_ = realNow;
        begun_ = true;
    }
    bool begun() const { return begun_; }
    // Seconds until it next changes anything: what is left of its delay, else 0.
    double DueIn(double frameNow, double realNow) const;

private:
    float Progress(float cycleT) const;
    std::function<void(float)> apply_;  // receives the eased progress (may overshoot 0..1)
    float duration_;
    float delay_ = 0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool realTime_ = false;
    Ease ease_ = Ease::OutQuad;
    bool useCurve_ = false;
    HermiteCurve curve_;
    GameObject* link_ = nullptr;
    std::function<void()> onStart_, onUpdate_, onComplete_;
    double startTime_ = 0;
    double realStartTime_ = 0;
    bool begun_ = false;
    bool started_ = false;
    bool killed_ = false;
    bool completed_ = false;
};
using TweenPtr = std::shared_ptr<Tween>;

class TweenSystem {
public:
    // Value tweens from `from` to `to`; the setter gets the interpolated value.
    TweenPtr To(float from, float to, float duration, std::function<void(float)> setter);
    TweenPtr To(Vec2 from, Vec2 to, float duration, std::function<void(Vec2)> setter);
    TweenPtr To(Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> setter);
    TweenPtr To(Color from, Color to, float duration, std::function<void(Color)> setter);
    // Calls f once after `delay` seconds.
    TweenPtr DelayedCall(float delay, std::function<void()> f);

    // Object helpers: read the current value as the start and link the tween to the object.
    TweenPtr Fade(CanvasGroup& group, float to, float duration);
    TweenPtr Fade(Image& image, float to, float duration);
    TweenPtr ColorTo(Image& image, Color to, float duration);
    TweenPtr FillTo(Image& image, float to, float duration);
    TweenPtr ScaleTo(GameObject& object, Vec3 to, float duration);
    TweenPtr MoveTo(GameObject& object, Vec2 anchoredTo, float duration);
    TweenPtr RotateTo(GameObject& object, Vec3 eulerTo, float duration);

    // Frame loop: BeginFrame at the start of each frame (new tweens start at
    // that time), Update once per frame after the per-frame steps.
    void BeginFrame(double frameTime, double realTime);
    void Update();
    void KillLinked(const GameObject* object);
    void KillAll();
    size_t ActiveCount() const { return tweens_.size(); }
    // Seconds until the first tween changes anything (0: one runs now;
    // infinity: none is active).
    double DueIn() const;

private:
    TweenPtr Add(TweenPtr t);
    std::vector<TweenPtr> tweens_;
    std::vector<TweenPtr> pending_;  // created during this frame's update; start next frame
    bool updating_ = false;
    double frameTime_ = 0, realTime_ = 0;
};

#include "character/yubi_button.h"

#include <cmath>

#include "platform/engine/runtime.h"

namespace {
// The finger turns at 35 degrees per second throughout.
constexpr float kDegreesPerSecond = 35;
constexpr float kArrowPulseTime = 0.5f;  // one half-cycle of the arrow
constexpr int kArrowHalfCycles = 4;
constexpr float kArrowWidth = 1.25f;

// Turns `o` to the absolute angle `toZ` about the screen normal by the shortest way.
TweenPtr TurnTo(TweenSystem& tweens, GameObject& o, float toZ, float duration) {
    float from = o.rect.localEulerAngles.z;
    float delta = std::remainder(toZ - from, 360.0f);  // -180..180
    TweenPtr t = tweens.To(from, from + delta, duration, [&o](float z) { o.rect.localEulerAngles.z = z; });
    t->SetLink(o);
    t->SetEase(Ease::InOutSine);
    return t;
}

struct FingerStep {
    float angle;
    float from;  // the angle the previous step ends on, for the duration
};
// Steps 1 to 5: the finger's target angles, each reached from the previous one.
constexpr FingerStep kFingerSteps[] = {{15, 0}, {-20, 15}, {15, -20}, {-20, 15}, {0, -20}};
}  // namespace

void YubiButton::Awake() {
    if (yajirushiIcon) yajirushiIcon->SetActive(false);
}

void YubiButton::Update() {
    if (bEnd) return;
    bEnd = true;
    _startStep();
}

void YubiButton::_startStep() {
    TweenSystem& tweens = runtime().tweens();
    auto next = [this](int following) {
        return [this, following] {
            step = following;
            bEnd = false;
            runtime().RequestFrame();  // the next step starts in the coming frame
        };
    };
    if (step >= 1 && step <= 5) {
        const FingerStep& s = kFingerSteps[step - 1];
        float duration = std::fabs(s.angle - s.from) / kDegreesPerSecond;
        if (!yubiIcon) {
            // Without the picture the cycle still keeps its time.
            tweens.DelayedCall(duration, next(step + 1))->SetLink(gameObject());
            return;
        }
        TurnTo(tweens, *yubiIcon, s.angle, duration)->OnComplete(next(step + 1));
        return;
    }
    // Step 6, and any stray value: the arrow pulses, then the cycle starts over.
    step = 6;
    if (!yajirushiIcon) {
        tweens.DelayedCall(kArrowPulseTime * kArrowHalfCycles, next(1))->SetLink(gameObject());
        return;
    }
    GameObject& arrow = *yajirushiIcon;
    arrow.SetActive(true);
    Vec3 rest = arrow.rect.localScale;
    TweenPtr pulse =
        tweens.To(rest.x, kArrowWidth, kArrowPulseTime, [&arrow](float x) { arrow.rect.localScale.x = x; });
    pulse->SetLink(arrow);
    pulse->SetEase(Ease::InOutSine);
    pulse->SetLoops(kArrowHalfCycles, LoopType::Yoyo);
    pulse->OnComplete([&arrow, finish = next(1)] {
        arrow.SetActive(false);
        finish();
    });
}

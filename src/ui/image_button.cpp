/*
 * Animates a button's scale on press and release through the runtime's tweens and decides when a
 * click becomes an Exec call. Awake caches the object, its rest x scale, and the image and group
 * the fades choose between. A plain button runs Exec from OnClick, while the repeating one runs it
 * from Update during the hold, or once from OnUp if no frame got there first.
 */
#include "ui/image_button.h"

#include <algorithm>

#include "platform/engine/runtime.h"
#include "ui/click_gate.h"
#include "util/guarded_access.h"

void ImageButton::Awake() {
    targetTransform = &gameObject();
    baseScale = gameObject().rect.localScale.x;
    myImage = GetComponent<Image>();
    myGroup = GetComponent<CanvasGroup>();
}

void ImageButton::OnClick() {
    if (ClickGate::Holds(runtime())) return;
    double now = runtime().time().time;
    // Clicks at 10.0, 10.15 and 10.3 s with the 0.2 s spacing run Exec only for the first, since
    // each is measured from the click before it.
    if (HasPassed(now - execTime, intarval)) Exec();
    // A click that came too soon still restarts the spacing.
    execTime = now;
}

void ImageButton::Activate() {
    OnDown();
    OnUp();
    OnClick();
}

void ImageButton::OnDown() {
    if (!targetTransform) return;
    float s = baseScale * downScale;
    runtime().tweens().ScaleTo(*targetTransform, {s, s, s}, 0.025f)->SetEase(Ease::OutSine);
}

void ImageButton::OnUp() {
    if (!targetTransform) return;
    HermiteCurve curve = ArrayExtension::SafeGet(upCurves, curveIdx, upCurves[0]);
    runtime().tweens().ScaleTo(*targetTransform, {baseScale, baseScale, baseScale}, 0.15f)->SetEase(curve);
}

void ImageButton::SetCurveIdx(int val) {
    if (ArrayExtension::IsAccess(upCurves, val)) curveIdx = val;
}

void ImageButton::_fade(float from, float to, float time) {
    if (myGroup) {
        myGroup->alpha = from;
        runtime().tweens().Fade(*myGroup, to, time);
    } else if (myImage) {
        myImage->color.a = from;
        runtime().tweens().Fade(*myImage, to, time);
    }
}

void ImageButton::FadeOut(float time) { _fade(1, 0, time); }
void ImageButton::FadeIn(float time) { _fade(0, 1, time); }

// --- RepeatButton ------------------------------------------------------------------

void RepeatButton::OnDown() {
    isDown = true;
    execSinceDown = false;
    ImageButton::OnDown();
    // Zero makes the first Update after the press step at once; the 0.3 s gap comes after it.
    timer = 0;
    interval = firstInterval;
}

void RepeatButton::OnUp() {
    const bool stepped = execSinceDown;
    isDown = false;
    ImageButton::OnUp();
    // Pressed and released before a frame could step it: the click still counts.
    if (!stepped) {
        execSinceDown = true;
        Exec();
    }
}

void RepeatButton::Reset() {
    isDown = false;
    execSinceDown = true;  // a release still to come steps nothing
    timer = 0;
}

void RepeatButton::Update() {
    if (!isDown) return;
    timer -= runtime().time().deltaTime;
    if (!HasPassed(-timer, 0)) return;
    execSinceDown = true;
    Exec();
    timer = interval;
    // With the defaults the gaps run 0.3, 0.24, 0.192 s and on down to the 0.06 s floor.
    interval = std::max(lastInterval, interval * decay);
}

// The bases of every touchable control.
//
// ImageButtonBase turns the pointer notifications into three overridable
// steps. ImageButton adds the press feedback (shrink while held, spring back
// past the rest size on release), a minimum spacing of clicks, fades and the
// action Exec. RepeatButton turns a held press into a stream of Exec calls
// that come faster the longer the press lasts.
#pragma once
#include <array>

#include "platform/engine/graphics.h"
#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/engine/tween.h"

class ImageButtonBase : public Component, public PointerHandler {
public:
    void OnPointerClick(const PointerEventData&) override { OnClick(); }
    void OnPointerDown(const PointerEventData&) override { OnDown(); }
    void OnPointerUp(const PointerEventData&) override { OnUp(); }

protected:
    virtual void OnClick() {}
    virtual void OnDown() {}
    virtual void OnUp() {}
};

class ImageButton : public ImageButtonBase, public Focusable {
public:
    // Release easings, strongest spring-back first; all end at exactly 1.
    static constexpr std::array<HermiteCurve, 4> kUpCurves = {{
        {0, 1, 4.296947f, -6.384261f},
        {0, 1, 4.296947f, -4.983299f},
        {0, 1, 4.296947f, -2.963723f},
        {0, 1, 4.296947f, -1.639653f},
    }};

    GameObject* targetTransform = nullptr;  // the element whose scale is animated
    float baseScale = 1;
    Image* myImage = nullptr;
    CanvasGroup* myGroup = nullptr;  // preferred over the image for fades
    double execTime = 0;             // frame time of the last click that reached the spacing test
    float intarval = 0.2f;
    float downScale = 0.8f;
    int curveIdx = 0;
    std::array<HermiteCurve, 4> upCurves = kUpCurves;

    // A subclass with its own creation step calls this one first.
    void Awake() override;

    virtual void Exec() {}

    // The keyboard presses it as a tap would: feedback, then the click.
    void Activate() override;

    void FadeOut(float time);
    void FadeIn(float time);
    void SetTarget(GameObject* trans) { targetTransform = trans; }
    void SetBaseScale(float scale) { baseScale = scale; }
    void SetIntarval(float val) { intarval = val; }
    void SetDownScale(float val) { downScale = val; }
    // Only 0-3 select a curve; anything else leaves the choice alone.
    void SetCurveIdx(int val);

protected:
    void OnClick() override;
    void OnDown() override;
    void OnUp() override;

private:
    void _fade(float from, float to, float time);
};

class RepeatButton : public ImageButton {
public:
    bool isDown = false;
    bool execSinceDown = false;  // the press stepped already: a quick click steps once on release
    float timer = 0;             // time left until the next repeat
    float interval = 0;          // gap the next repeat will wait
    float firstInterval = 0.3f;
    float lastInterval = 0.06f;
    float decay = 0.8f;

    void Reset();
    // Tab passes it by: the keyboard steps with Up and Down.
    bool TakesFocus() const override { return false; }
    void SetFirstInterval(float val) { firstInterval = val; }
    void SetLastInterval(float val) { lastInterval = val; }
    void SetDecay(float val) { decay = val; }

    void Update() override;

protected:
    void OnClick() override {}  // acts only through holding
    void OnDown() override;
    void OnUp() override;
};

/*
 * Moves a panel horizontally between its rest place at x 0 and one of two hidden places, fading it
 * along the way, and keeps one button of its row marked. Entering activates and places the panel,
 * then slides and fades it; leaving slides it from wherever it is and deactivates it at the end.
 * The stored slide and fade are shared by these paths, and an old tween is killed before its
 * successor starts. A button's Exec reports its number to the panel found from its parents.
 */
#include "ui/panel_base.h"

#include "platform/engine/runtime.h"
#include "util/get_parent_component.h"
#include "util/guarded_access.h"

// --- PanelBase ----------------------------------------------------------------------------

void PanelBase::Awake() {
    myTransform = &gameObject();
    myInitPos = initPos;
    myGroup = GetComponent<CanvasGroup>();
    if (myGroup) {
        myGroup->alpha = 0;
        myGroup->blocksRaycasts = false;
    }
    for (size_t i = 0; i < Selects.size(); ++i)
        if (Selects[i]) Selects[i]->SetNum(int(i));
}

void PanelBase::In(float moveTime, int /*from*/) { InToLeft(moveTime); }
void PanelBase::Out(float moveTime, int /*to*/) { OutToLeft(moveTime); }

void PanelBase::_setTouchable(bool touchable) {
    if (myGroup) myGroup->blocksRaycasts = touchable;
}

void PanelBase::_placeHidden(Vec2 pos) {
    // A tween left running would go on moving or fading the panel after it is put here, and an old
    // leaving fade would still deactivate it.
    if (slide_) slide_->Kill();
    if (fade_) fade_->Kill();
    myTransform->rect.anchoredPosition = pos;
    if (myGroup) {
        myGroup->alpha = 0;
        _setTouchable(false);
    }
}

void PanelBase::SetStartPos() { _placeHidden(myInitPos); }
void PanelBase::SetEndPos() { _placeHidden({-myInitPos.x, -myInitPos.y}); }

TweenPtr PanelBase::_slideIn(float moveTime) {
    // Needs the panel placed first by SetStartPos or SetEndPos, which also kill the old slide.
    // Only x moves, so y stays as placed.
    slide_ = runtime().tweens().MoveTo(*myTransform, {0, myTransform->rect.anchoredPosition.y}, moveTime);
    slide_->SetEase(inEase);
    FadeIn(moveTime);
    return slide_;
}

TweenPtr PanelBase::_slideOut(float moveTime, float toX) {
    if (slide_) slide_->Kill();
    slide_ = runtime().tweens().MoveTo(*myTransform, {toX, myTransform->rect.anchoredPosition.y}, moveTime);
    slide_->SetEase(outEase);
    GameObject* self = &gameObject();
    // Hidden when the fade ends; a panel without a group hides with the slide.
    if (TweenPtr fade = FadeOut(moveTime)) fade->OnComplete([self] { self->SetActive(false); });
    else slide_->OnComplete([self] { self->SetActive(false); });
    return slide_;
}

TweenPtr PanelBase::InToLeft(float moveTime) {
    gameObject().SetActive(true);
    SetStartPos();
    return _slideIn(moveTime);
}

TweenPtr PanelBase::InToRight(float moveTime) {
    gameObject().SetActive(true);
    SetEndPos();
    return _slideIn(moveTime);
}

// With the default offset of 1000, InToLeft runs from 1000 to 0 and OutToLeft on from 0 to -1000;
// the ToRight pair is the mirror image.
TweenPtr PanelBase::OutToLeft(float moveTime) { return _slideOut(moveTime, -myInitPos.x); }
TweenPtr PanelBase::OutToRight(float moveTime) { return _slideOut(moveTime, myInitPos.x); }

TweenPtr PanelBase::FadeIn(float moveTime) {
    if (!myGroup) return nullptr;
    if (fade_) fade_->Kill();
    _setTouchable(false);
    fade_ = runtime().tweens().Fade(*myGroup, 1, moveTime);
    fade_->SetEase(inEase).OnComplete([this] { _setTouchable(true); });
    return fade_;
}

TweenPtr PanelBase::FadeOut(float moveTime) {
    if (!myGroup) return nullptr;
    if (fade_) fade_->Kill();
    _setTouchable(false);
    fade_ = runtime().tweens().Fade(*myGroup, 0, moveTime);
    fade_->SetEase(outEase);
    return fade_;
}

int PanelBase::_btnSelect(int idx) {
    // An empty row also yields 0, so the result alone does not prove that Selects has such an
    // entry.
    if (!ArrayExtension::IsAccess(Selects, idx)) idx = 0;
    for (size_t i = 0; i < Selects.size(); ++i)
        if (Selects[i]) Selects[i]->SetSelect(int(i) == idx);
    return idx;
}

// --- PanelSelectBtn -----------------------------------------------------------------------

namespace {
constexpr float kBlinkFrom = 0.2f;
constexpr float kBlinkTime = 0.5f;
}  // namespace

void PanelSelectBtn::Start() {
    panel = GetParentComponent<PanelBase>(&gameObject());
    // The whole tile gives the press feedback; the rest scale stays the button's own.
    if (GameObject* tile = gameObject().parent()) SetTarget(tile);
    SetDownScale(0.9f);
    SetCurveIdx(2);
}

void PanelSelectBtn::SetSelect(bool bActive) {
    selected_ = bActive;
    if (SelectImage) SelectImage->gameObject().SetActive(bActive);
    if (bActive) {
        // A hidden button blinks once it is shown (OnEnable).
        if (gameObject().activeInHierarchy()) _startBlink();
    } else if (blink) {
        blink->Kill();
        blink = nullptr;
    }
}

void PanelSelectBtn::_startBlink() {
    if (!SelectImage) return;
    if (blink) blink->Kill();
    // The fade starts from the current alpha, so this sets the low end: the yoyo runs 0.2 to 1 and
    // back, a full second per cycle, until killed.
    SelectImage->color.a = kBlinkFrom;
    blink = runtime().tweens().Fade(*SelectImage, 1, kBlinkTime);
    blink->SetEase(Ease::OutSine).SetLoops(-1, LoopType::Yoyo);
}

// A blink behind a closed menu would keep the app awake; it starts over when shown.
void PanelSelectBtn::OnDisable() {
    if (blink) blink->Kill();
    blink = nullptr;
}

void PanelSelectBtn::OnEnable() {
    // The blink test avoids restarting one that SetSelect already began.
    if (selected_ && !blink) _startBlink();
}

void PanelSelectBtn::Exec() {
    if (panel) panel->OnChildBtnClick(num);
}

// The base of every settings panel: a horizontal slide with a cross-fade,
// no touches while the panel is not fully shown, and a row of selection
// buttons of which one is highlighted with a blinking frame.
//
// A panel is hidden (inactive, alpha 0, untouchable), entering (untouchable
// until its fade completes), shown, or leaving (untouchable from the start
// of its fade, hidden at its end). A new slide or fade replaces the one
// still running, so a panel sent back while it enters never turns touchable.
#pragma once
#include <vector>

#include "platform/engine/graphics.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/tween.h"
#include "ui/image_button.h"

class PanelSelectBtn;

class PanelBase : public Component {
public:
    static constexpr Ease inEase = Ease::OutSine;
    static constexpr Ease outEase = Ease::OutSine;

    std::vector<PanelSelectBtn*> Selects;  // set by the scene, in display order
    GameObject* myTransform = nullptr;
    Vec2 myInitPos;
    CanvasGroup* myGroup = nullptr;
    Vec2 initPos{1000, 0};  // off-screen offset

    // A subclass with its own creation step calls this one first.
    void Awake() override;

    virtual void OnInit() { SetStartPos(); }
    // `from`: the panel shown before; `to`: the panel shown next, -1 when the menu closes.
    virtual void In(float moveTime, int from);
    virtual void Out(float moveTime, int to);
    virtual void OnChildBtnClick(int num) { (void)num; }

    void SetStartPos();  // at +myInitPos, transparent, untouchable
    void SetEndPos();    // at -myInitPos, transparent, untouchable
    // Each returns the slide; the fades go with it.
    TweenPtr InToLeft(float moveTime);
    TweenPtr OutToLeft(float moveTime);
    TweenPtr InToRight(float moveTime);
    TweenPtr OutToRight(float moveTime);
    // Null when the panel has no alpha group.
    TweenPtr FadeIn(float moveTime);
    TweenPtr FadeOut(float moveTime);
    // Highlights button idx (0 when idx is out of range); returns the index used.
    int _btnSelect(int idx);

private:
    void _placeHidden(Vec2 pos);
    void _setTouchable(bool touchable);
    TweenPtr _slideIn(float moveTime);
    TweenPtr _slideOut(float moveTime, float toX);
    TweenPtr slide_, fade_;
};

class PanelSelectBtn : public ImageButton {
public:
    Image* SelectImage = nullptr;  // the highlight frame (scene)
    int num = 0;                   // position in the panel's Selects
    PanelBase* panel = nullptr;
    TweenPtr blink;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetNum(int _num) { num = _num; }
    void SetSelect(bool bActive);
    void Exec() override;

private:
    void _startBlink();
    bool selected_ = false;
};

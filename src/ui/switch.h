// A sliding on/off switch: the knob moves to the other side (its off place
// mirrored about the switch's centre) and changes colour, and the off-state
// artwork fades. Every change animates over SwitchTime; a tap during one
// turns all three back towards the new side.
#pragma once
#include <functional>

#include "platform/engine/graphics.h"
#include "platform/engine/math.h"
#include "platform/engine/tween.h"
#include "ui/image_button.h"

class Switch : public ImageButtonBase, public Focusable {
public:
    static constexpr float SwitchTime = 0.2f;

    // --- set by the scene -------------------------------------------------
    CanvasGroup* OffGroup = nullptr;  // shown only when off
    Image* BtnImage = nullptr;        // the knob
    Color OffColor{0.3137255f, 0.7176471f, 0.8901961f, 1};
    Color OnColor{1, 0.2784314f, 0.6470588f, 1};
    int ID = 0;  // the setting it stands for (top panel numbers)
    // Where a sent change goes (the scene: the top panel, or a panel of its
    // own); none: nowhere.
    std::function<void(int ID, bool bOn)> onSend;

    GameObject* btnTrans = nullptr;  // the knob's rectangle, on first use
    float btnBasePos = 0;            // the knob's x as laid out: the off place
    bool IsOn = false;               // writing it changes no display

    void Awake() override { _initTrans(); }
    void _initTrans();
    // Shows the state; with bSend it goes to onSend as well.
    void Select(bool bOn, bool bSend);

    void Activate() override { OnClick(); }

protected:
    void OnClick() override { Select(!IsOn, true); }

private:
    TweenPtr move_, colour_, fade_;
};

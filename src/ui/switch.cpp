/*
 * Sets a switch's state and starts the knob, colour and artwork tweens towards it, then reports
 * the change if asked.
 */
#include "ui/switch.h"

#include "platform/engine/runtime.h"

void Switch::_initTrans() {
    // The knob's x is read just once, before any move; a later reading could catch it mid-slide
    // and shift both places.
    if (btnTrans || !BtnImage) return;
    btnTrans = &BtnImage->gameObject();
    btnBasePos = btnTrans->rect.anchoredPosition.x;
}

void Switch::Select(bool bOn, bool bSend) {
    _initTrans();
    IsOn = bOn;
    TweenSystem& tweens = runtime().tweens();
    for (TweenPtr* t : {&move_, &colour_, &fade_})
        if (*t) (*t)->Kill();
    if (btnTrans) {
        float x = bOn ? -btnBasePos : btnBasePos;
        move_ = tweens.MoveTo(*btnTrans, {x, btnTrans->rect.anchoredPosition.y}, SwitchTime);
    }
    if (BtnImage) colour_ = tweens.ColorTo(*BtnImage, bOn ? OnColor : OffColor, SwitchTime);
    if (OffGroup) fade_ = tweens.Fade(*OffGroup, bOn ? 0.f : 1.f, SwitchTime);
    if (bSend && onSend) onSend(ID, bOn);
}

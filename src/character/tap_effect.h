// A short-lived effect at every point where the screen is pressed: one
// instance of the effect template per press (not per frame of a held
// press), under this object, destroyed after `deleteTime` seconds.
#pragma once
#include "platform/engine/object.h"
#include "platform/engine/resources.h"

class TapEffect : public Component {
public:
    TemplatePtr effect;  // set by the scene; none: no effect
    float deleteTime = 1;

    void Update() override;
};

// The app's effect: a ring that widens and fades with twinkles flying out,
// all over within half a second. Sprites "Effect/tap_ring", "Effect/tap_star".
TemplatePtr MakeTapEffectTemplate();

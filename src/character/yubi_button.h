// The animated help hint of the camera mode: a finger that rocks to and
// fro, then an arrow that pulses, over and over while the hint is shown.
// Each step's animation starts in the frame after the previous one ended;
// hiding the hint pauses the cycle where it is.
#pragma once
#include "platform/engine/object.h"

class YubiButton : public Component {
public:
    GameObject* yubiIcon = nullptr;       // the finger
    GameObject* yajirushiIcon = nullptr;  // the arrow
    int step = 1;
    bool bEnd = false;  // this step's animation is running

    void Awake() override;
    void Update() override;

private:
    void _startStep();
};

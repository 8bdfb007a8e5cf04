// The clock/photo switch of the clock and photo screens.
#pragma once
#include "ui/image_button.h"

class SwitchButton : public ImageButton {
public:
    void Exec() override;
};

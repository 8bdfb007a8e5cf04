// The next alarm under the clock ("月 7:05"): a tap opens the alarm settings.
#pragma once
#include "ui/image_button.h"

class NextAlarmButton : public ImageButton {
public:
    void Exec() override;
};

// The clock/photo switch of the clock and photo screens. Its picture names
// the screen a tap leads to: photo from the clock, the clock from photo.
#pragma once
#include "platform/engine/graphics.h"
#include "ui/image_button.h"

class SwitchButton : public ImageButton {
public:
    SpritePtr toPhotoPicture;  // shown in the clock screen
    SpritePtr toClockPicture;  // shown in photo mode

    void Exec() override;
    void Update() override;
};

// The clock/photo switch of the clock and photo screens. Its picture names
// the screen a tap leads to: photo from the clock, the clock from photo.
#pragma once
#include "platform/engine/graphics.h"
#include "ui/image_button.h"

class Resources;

class SwitchButton : public ImageButton {
public:
    static constexpr const char* TO_PHOTO_PATH = "UI/btn_switch_photo";
    static constexpr const char* TO_CLOCK_PATH = "UI/btn_switch_clock";
    SpritePtr toPhotoPicture;  // shown in the clock screen
    SpritePtr toClockPicture;  // shown in photo mode

    // Both pictures in the current language (their words are drawn in).
    void LoadPictures(Resources& resources);

    void Exec() override;
    void Update() override;
};

// The share button of the clock screen: posts the screen with the active
// character's time comment ("ただ今、7時5分だぞ。").
#pragma once
#include "ui/image_button.h"

class HomeUploadButton : public ImageButton {
public:
    void Exec() override;
};

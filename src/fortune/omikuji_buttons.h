// The two buttons of the fortune result: back to the clock, and share.
// Both act only while the result is shown.
#pragma once
#include "ui/image_button.h"

class BackFromOmikujiButton : public ImageButton, public KeyHandler {
public:
    void Exec() override;
    // Escape goes back as the button does.
    bool OnKeyDown(Key key) override;
};

class OmikujiUploadButton : public ImageButton {
public:
    void Exec() override;
};

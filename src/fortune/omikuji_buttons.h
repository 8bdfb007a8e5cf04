// The two buttons of the fortune result: back to the clock, and share.
// Both act only while the result is shown.
#pragma once
#include "ui/image_button.h"

class BackFromOmikujiButton : public ImageButton {
public:
    void Exec() override;
};

class OmikujiUploadButton : public ImageButton {
public:
    void Exec() override;
};

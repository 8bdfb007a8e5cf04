// The share button of camera mode: posts the taken picture, with her over
// it, and the hashtags alone.
#pragma once
#include "ui/image_button.h"

class UploadButton : public ImageButton {
public:
    void Exec() override;
};

// The three buttons of the side menu: camera mode, the daily fortune and
// the settings menu. Each closes the side menu behind it.
#pragma once
#include "ui/image_button.h"

class SideMenuButtons : public ImageButton {
public:
    enum class Type { カメラ = 0, 占い = 1, 設定 = 2 };

    Type type = Type::カメラ;  // set by the scene

    void Exec() override;
};

// Photo mode without a kept picture shows only a small figure: this hint
// says how to bring a picture in, and a press on it asks for one. It goes
// once a picture is kept, and names the pointer in use (click or tap).
#pragma once
#include "platform/engine/graphics.h"
#include "platform/engine/object.h"
#include "platform/engine/translation.h"

class PhotoHint : public Component {
public:
    static constexpr const char* TEXT_MOUSE =
        TrNoop("自分の写真を背景にできます\nここをクリックして選ぶか、\n画像をウィンドウにドロップ");
    static constexpr const char* TEXT_TOUCH =
        TrNoop("自分の写真を背景にできます\nここをタップして選ぶか、\n画像をウィンドウにドロップ");

    // --- set by the scene ---------------------------------------------------
    GameObject* Hint = nullptr;  // the button that shows it
    Text* Label = nullptr;

    // Photo mode while no picture is kept.
    static bool Wanted();
    void Update() override;

private:
    const char* shown_ = nullptr;  // which of the two texts the label shows, in the current language
};

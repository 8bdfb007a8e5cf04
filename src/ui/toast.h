// A short notice at the top of the screen that goes by itself
// ("7時間5分後に鳴ります"): over everything but the boxes, taking no touches.
#pragma once
#include <string>

#include "platform/engine/graphics.h"
#include "platform/engine/object.h"
#include "platform/engine/tween.h"

class Toast : public Component {
public:
    static inline Toast* Instance = nullptr;
    static constexpr float kShowSeconds = 2.5f, kFadeSeconds = 0.3f;

    // --- set by the scene ---------------------------------------------------
    CanvasGroup* Group = nullptr;
    Text* Label = nullptr;

    // Shows `text` in place of any notice still showing.
    static void Say(const std::string& text);

    void Awake() override;
    void OnDestroy() override;

private:
    void _show(const std::string& text);
    TweenPtr fade_;
};

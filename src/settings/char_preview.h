// The preview of the character customisation panels: a character over a
// blurred background, behind the panels.
#pragma once
#include "platform/graphics.h"
#include "platform/object.h"

class BGManager;
class CharManager;

class CharPreview : public Component {
public:
    static inline CharPreview* Instance = nullptr;

    // --- set by the scene ---------------------------------------------------
    BGManager* _bgBoke = nullptr;
    CharManager* _char = nullptr;
    CanvasGroup* _mask = nullptr;  // alpha 1 hides the preview, 0 reveals it

    static BGManager* BGBoke() { return Instance ? Instance->_bgBoke : nullptr; }
    static CharManager* Char() { return Instance ? Instance->_char : nullptr; }
    static CanvasGroup* Mask() { return Instance ? Instance->_mask : nullptr; }

    void Awake() override;
    void OnDestroy() override;
};

// The preview of the character customisation panels: a copy of the clock
// character over a blurred copy of the clock's background, behind the
// panels. The unconfirmed choice lives only in this character's record.
#pragma once
#include "platform/engine/graphics.h"
#include "platform/engine/object.h"
#include "platform/engine/tween.h"

class BGManager;
class CharManager;

class CharPreview : public Component {
public:
    static inline CharPreview* Instance = nullptr;

    // --- set by the scene ---------------------------------------------------
    BGManager* _bgBoke = nullptr;
    CharManager* _char = nullptr;
    CanvasGroup* _mask = nullptr;  // a cover: alpha 1 hides the preview, 0 reveals it

    static BGManager* BGBoke() { return Instance ? Instance->_bgBoke : nullptr; }
    static CharManager* Char() { return Instance ? Instance->_char : nullptr; }
    static CanvasGroup* Mask() { return Instance ? Instance->_mask : nullptr; }

    // Shows the preview as an exact copy of the clock character, framed full length.
    static void Show(float moveTime);
    // Drops any unconfirmed change and moves back to the clock character's place, then hides.
    static void Hide(float moveTime);
    static void MoveShowFullBody(float moveTime);
    static void MoveShowFace(float moveTime);
    static TweenPtr MoveDefault(float moveTime);
    static bool IsShown();

    void Awake() override;
    void OnDestroy() override;

private:
    void _fadeMask(float to, float moveTime);
    CanvasGroup* group = nullptr;
    TweenPtr maskFade, hideMove;
};

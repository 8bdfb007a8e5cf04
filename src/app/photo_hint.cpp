#include "app/photo_hint.h"

#include "app/app_manager.h"
#include "platform/engine/runtime.h"
#include "platform/engine/translated_text.h"

bool PhotoHint::Wanted() {
    return AppManager::Instance && AppManager::Instance->CurMode() == AppMode::Photo &&
           !(AppManager::SaveData.PhotoScale > 0);
}

// Only flips what changed, so a still screen costs nothing here.
void PhotoHint::Update() {
    const bool wanted = Wanted();
    if (Hint && Hint->activeSelf() != wanted) Hint->SetActive(wanted);
    const char* text = runtime().input().pointerIsMouse() ? TEXT_MOUSE : TEXT_TOUCH;
    // Translated, and so redone with the rest when the language changes.
    if (Label && (shown_ != text || Label->text.empty())) {
        ShowTranslated(*Label, text);
        shown_ = text;
    }
}

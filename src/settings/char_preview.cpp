#include "settings/char_preview.h"

void CharPreview::Awake() { Instance = this; }

void CharPreview::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

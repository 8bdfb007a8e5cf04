#include "support/language.h"

void ScopedLanguage::LoadCatalogs() {
    static const bool loaded = Translation::Load(LUMINABEL_LOCALE_DIR, LUMINABEL_TEXT_DOMAIN);
    (void)loaded;
}

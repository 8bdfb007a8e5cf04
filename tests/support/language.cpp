/*
 * Loads the catalogs for ScopedLanguage and finds Japanese text by decoding three-byte UTF-8
 * sequences alone, which is enough because the tested ranges all lie within U+0800 to U+FFFF.
 */
#include "support/language.h"

#include "platform/engine/utf8.h"

void ScopedLanguage::LoadCatalogs() {
    static const bool loaded = Translation::Load(LUMINABEL_LOCALE_DIR, LUMINABEL_TEXT_DOMAIN);
    (void)loaded;
}

bool HoldsJapanese(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const size_t n = Utf8SequenceLength(text, i);
        uint32_t c = 0;
        if (n == 3) c = (uint32_t(text[i] & 0x0F) << 12) | (uint32_t(text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F);
        if ((c >= 0x3040 && c <= 0x30ff) || (c >= 0x3400 && c <= 0x4dbf) || (c >= 0x4e00 && c <= 0x9fff) ||
            (c >= 0xff66 && c <= 0xff9f))
            return true;
        // A length of 0 still moves one byte on, or the loop would never end.
        i += n ? n : 1;
    }
    return false;
}

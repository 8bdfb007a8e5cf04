#include "platform/headless/font_metrics.h"

#include <algorithm>

namespace {
// Length of the UTF-8 sequence that starts with `lead`; a stray byte counts as one.
size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}
}  // namespace

Vec2 HeadlessFontMetrics::Measure(const std::string& utf8, int fontSize, bool /*bold*/) const {
    const float size = float(std::max(fontSize, 0));
    float widest = 0, width = 0;
    int lines = 1;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char ch = static_cast<unsigned char>(utf8[i]);
        if (ch == '\n') {
            widest = std::max(widest, width);
            width = 0;
            ++lines;
            ++i;
            continue;
        }
        size_t n = SequenceLength(ch);
        // A sequence cut short or broken by a non-continuation byte is one stray byte.
        for (size_t k = 1; k < n; ++k)
            if (i + k >= utf8.size() || (static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80) n = 1;
        width += ch < 0x80 ? size * 0.5f : size;
        i += n;
    }
    widest = std::max(widest, width);
    return {widest, float(lines) * size * 1.2f};
}

/*
 * Estimates text size in one pass over the UTF-8, adding up each line's width and keeping the
 * widest.
 */
#include "platform/headless/font_metrics.h"

#include <algorithm>

#include "platform/engine/utf8.h"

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
        width += ch < 0x80 ? size * 0.5f : size;
        i += Utf8SequenceLength(utf8, i);
    }
    // No newline ends the last line, so it is compared here: "A\nB" at size 20 gives 10 by 48.
    widest = std::max(widest, width);
    return {widest, float(lines) * size * 1.2f};
}

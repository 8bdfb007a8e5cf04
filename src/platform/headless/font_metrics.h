// Headless text measuring, the same on every machine.
// Implements: FontMetrics with fixed advances (ASCII half the font size,
// other code points the full size, lines 1.2 font sizes high). Does not:
// read fonts, kerning, bold widths.
#pragma once
#include "platform/engine/graphics.h"

class HeadlessFontMetrics : public FontMetrics {
public:
    Vec2 Measure(const std::string& utf8, int fontSize, bool bold) const override;
};

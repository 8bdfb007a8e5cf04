// How legible a label is as drawn: the contrast (WCAG's ratio of relative
// luminances, 1 to 21) between the label's glyphs and what shows behind
// them, measured on the captured pixels. An outline counts as what is
// behind the glyphs, as a halo does. AA asks for 4.5 for body text.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/graphics.h"
#include "platform/engine/object.h"

class Runtime;

constexpr double kContrastAA = 4.5;

double RelativeLuminance(uint8_t r, uint8_t g, uint8_t b);
double ContrastRatio(double luminanceA, double luminanceB);

// The lowest contrast over the glyphs' fully inked pixels of `text`, in a
// capture of `width` x `height`; 1 when the label leaves no mark at all.
double DrawnContrast(Runtime& rt, Text& text, int width, int height);

struct IllegibleLabel {
    std::string path, text;
    double contrast;
};
// The labels shown under `root` whose drawn contrast is under `least`; a
// label that another control hides wholly is not counted.
std::vector<IllegibleLabel> IllegibleLabels(Runtime& rt, GameObject& root, int width, int height,
                                            double least = kContrastAA);

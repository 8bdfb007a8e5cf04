#include "support/legibility.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/engine/runtime.h"

double RelativeLuminance(uint8_t r, uint8_t g, uint8_t b) {
    auto linear = [](uint8_t v) {
        double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double ContrastRatio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

namespace {

int ChannelGap(const Picture& a, const Picture& b, size_t i) {
    int gap = 0;
    for (size_t c = 0; c < 3; ++c) gap = std::max(gap, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
    return gap;
}

uint8_t Channel(float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }

// A pixel the label changes this much is its ink; one this close to the
// label's colour is a glyph's full pixel, not an edge blended with what is behind.
constexpr int kInkGap = 12;
constexpr int kFullPixelGap = 40;

// Captures of the screen with the label's colours changed, each put back after.
class LabelCaptures {
public:
    LabelCaptures(Runtime& rt, Text& text, int width, int height)
        : rt_(rt), text_(text), width_(width), height_(height), fill_(text.color), outline_(text.outlineColor) {}
    ~LabelCaptures() {
        text_.color = fill_;
        text_.outlineColor = outline_;
    }
    LabelCaptures(const LabelCaptures&) = delete;
    LabelCaptures& operator=(const LabelCaptures&) = delete;

    PicturePtr With(Color fill, float outlineAlpha) {
        text_.color = fill;
        text_.outlineColor.a = outlineAlpha;
        PicturePtr p = rt_.Capture(kAllLayers, width_, height_);
        return p && p->Valid() ? p : nullptr;
    }
    Color Fill() const { return fill_; }
    Color Gone() const { return {fill_.r, fill_.g, fill_.b, 0}; }
    float Outline() const { return outline_.a; }

private:
    Runtime& rt_;
    Text& text_;
    int width_, height_;
    Color fill_, outline_;
};

// Whether the label shows at all where it is: drawn in a loud colour, does it
// change a pixel? One under another control (a switch's hidden side) does not.
bool LeavesAMark(Runtime& rt, Text& text, int width, int height) {
    LabelCaptures captures(rt, text, width, height);
    PicturePtr loud = captures.With({1, 0, 1, 1}, 0);
    PicturePtr bare = captures.With(captures.Gone(), 0);
    if (!loud || !bare) return true;
    for (size_t i = 0; i + 3 < loud->rgba.size(); i += 4)
        if (ChannelGap(*loud, *bare, i) >= kInkGap) return true;
    return false;
}

}  // namespace

double DrawnContrast(Runtime& rt, Text& text, int width, int height) {
    LabelCaptures captures(rt, text, width, height);
    const Color fill = captures.Fill();
    PicturePtr drawn = captures.With(fill, captures.Outline());
    // Behind the glyphs: what shows there with the label's own colour gone,
    // its outline (a halo) kept; bare: without the label at all.
    PicturePtr behind = captures.With(captures.Gone(), captures.Outline());
    PicturePtr bare = captures.With(captures.Gone(), 0);
    if (!drawn || !behind || !bare) return 1;
    const uint8_t ink[3] = {Channel(fill.r), Channel(fill.g), Channel(fill.b)};
    double least = 21;
    bool any = false;
    for (size_t i = 0; i + 3 < drawn->rgba.size(); i += 4) {
        if (ChannelGap(*drawn, *bare, i) < kInkGap) continue;
        int toInk = 0;
        for (size_t c = 0; c < 3; ++c) toInk = std::max(toInk, std::abs(int(drawn->rgba[i + c]) - int(ink[c])));
        if (toInk > kFullPixelGap) continue;
        any = true;
        const uint8_t* d = &drawn->rgba[i];
        const uint8_t* b = &behind->rgba[i];
        least =
            std::min(least, ContrastRatio(RelativeLuminance(d[0], d[1], d[2]), RelativeLuminance(b[0], b[1], b[2])));
    }
    return any ? least : 1;
}

std::vector<IllegibleLabel> IllegibleLabels(Runtime& rt, GameObject& root, int width, int height, double least) {
    std::vector<IllegibleLabel> out;
    std::vector<Text*> texts;
    root.GetComponentsInChildren<Text>(texts, false);
    for (Text* text : texts) {
        if (text->text.empty() || text->color.a <= 0) continue;
        const double contrast = DrawnContrast(rt, *text, width, height);
        if (contrast <= 1 && !LeavesAMark(rt, *text, width, height)) continue;  // hidden, not illegible
        if (contrast < least) out.push_back({text->gameObject().Path(), text->text, contrast});
    }
    return out;
}

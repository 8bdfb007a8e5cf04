/*
 * Shrinks a picture by averaging, in two passes that share one weighting scheme. Spans works out,
 * for one axis, which source pixels each target pixel covers and by how much. ShrinkPicture
 * applies it across the rows, then down the columns of that result.
 */
#include "platform/engine/picture_scale.h"

#include <algorithm>
#include <cmath>

namespace {

// How much of source pixel i (of `from` pixels) lies in target pixel t (of `to`).
struct Span {
    int first = 0, last = 0;  // source pixels, inclusive
    float firstWeight = 1, lastWeight = 1;
};

// From 5 pixels to 2 the step is 2.5: target 0 takes pixels 0, 1 and half of 2; target 1 takes the
// other half of 2, then 3 and 4.
std::vector<Span> Spans(int from, int to) {
    std::vector<Span> spans(static_cast<size_t>(to));
    const double step = double(from) / double(to);
    for (int t = 0; t < to; ++t) {
        double a = t * step, b = std::min((t + 1) * step, double(from));
        Span& s = spans[size_t(t)];
        s.first = int(a);
        // The clamp keeps rounding in the products from giving an index past the row or before
        // `first`.
        s.last = std::clamp(int(std::ceil(b)) - 1, s.first, from - 1);
        s.firstWeight = float(std::min(double(s.first + 1), b) - a);
        s.lastWeight = s.last == s.first ? s.firstWeight : float(b - s.last);
    }
    return spans;
}

// `first` is tested first, so a span of one pixel uses its firstWeight.
float Weight(const Span& s, int i) { return i == s.first ? s.firstWeight : i == s.last ? s.lastWeight : 1.0f; }

}  // namespace

PicturePtr ShrinkPicture(const Picture& from, int width, int height) {
    if (!from.Valid()) return nullptr;
    width = std::clamp(width, 1, from.width);
    height = std::clamp(height, 1, from.height);
    const std::vector<Span> xs = Spans(from.width, width), ys = Spans(from.height, height);

    // Rows first: from.height rows of `width` pixels.
    std::vector<float> rows(size_t(width) * from.height * 4);
    for (int y = 0; y < from.height; ++y)
        for (int x = 0; x < width; ++x) {
            const Span& s = xs[size_t(x)];
            float sum[4] = {0, 0, 0, 0}, total = 0;
            for (int i = s.first; i <= s.last; ++i) {
                float w = Weight(s, i);
                const uint8_t* p = &from.rgba[(size_t(y) * from.width + i) * 4];
                for (int c = 0; c < 4; ++c) sum[c] += w * p[c];
                total += w;
            }
            for (int c = 0; c < 4; ++c) rows[(size_t(y) * width + x) * 4 + c] = total > 0 ? sum[c] / total : 0;
        }

    // Columns next, from the float rows, so values are rounded to bytes only once, at the end.
    auto out = std::make_shared<Picture>();
    out->width = width;
    out->height = height;
    out->rgba.resize(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Span& s = ys[size_t(y)];
            float sum[4] = {0, 0, 0, 0}, total = 0;
            for (int i = s.first; i <= s.last; ++i) {
                float w = Weight(s, i);
                const float* p = &rows[(size_t(i) * width + x) * 4];
                for (int c = 0; c < 4; ++c) sum[c] += w * p[c];
                total += w;
            }
            for (int c = 0; c < 4; ++c)
                out->rgba[(size_t(y) * width + x) * 4 + c] =
                    uint8_t(std::clamp(std::lround(total > 0 ? sum[c] / total : 0), 0L, 255L));
        }
    return out;
}

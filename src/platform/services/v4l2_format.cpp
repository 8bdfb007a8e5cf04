/*
 * Picks what to ask a camera for and turns the bytes it sends into RGBA. ChooseInterval and
 * ChooseStepwiseInterval each reduce a set of rates to one interval, RankModes filters and sorts
 * modes that carry such an interval, and ConvertPicture reads a frame in the format agreed on. The
 * functions keep no state between calls. They share kFormatOrder, which is both the list of
 * formats read here and their ranking by cost, so an entry added there also needs a branch in
 * ConvertPicture.
 */
#include "platform/services/v4l2_format.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/engine/math.h"
#include "platform/services/picture_file.h"

namespace {

// Rates this close count as the same.
constexpr double kSameFps = 0.5;

// Cheapest to turn into RGBA first; libv4l2's conversions after all of these.
constexpr uint32_t kFormatOrder[] = {kFourCcRgb24, kFourCcBgr24, kFourCcYuyv, kFourCcUyvy, kFourCcMjpeg, kFourCcJpeg};

// The cost is the position in kFormatOrder, 0 to 5, or 6 for a format not listed. Emulated modes
// add 7, so even emulated RGB24 (7) ranks behind an unlisted format of the camera's own (6).
int FormatCost(const V4l2Mode& m) {
    const auto* it = std::find(std::begin(kFormatOrder), std::end(kFormatOrder), m.fourcc);
    int cost = it == std::end(kFormatOrder) ? int(std::size(kFormatOrder)) : int(it - std::begin(kFormatOrder));
    return m.emulated ? cost + int(std::size(kFormatOrder)) + 1 : cost;
}

uint8_t Clamp8(int v) { return uint8_t(std::clamp(v, 0, 255)); }

// BT.601 with the limited range webcams send, in fixed point.
void YuvToRgba(int y, int u, int v, uint8_t* out) {
    // The factors are scaled by 256, and adding 128 rounds before the shift. White at y = 235 with
    // neutral colour gives (298 * 219 + 128) >> 8 = 255, and y = 16 gives 0. Values outside that
    // range overshoot, which is why each channel is clamped.
    int c = 298 * (y - 16), d = u - 128, e = v - 128;
    out[0] = Clamp8((c + 409 * e + 128) >> 8);
    out[1] = Clamp8((c - 100 * d - 208 * e + 128) >> 8);
    out[2] = Clamp8((c + 516 * d + 128) >> 8);
    out[3] = 255;
}

// True means the picture must be refused. Surplus bytes are accepted, and `error` may be null.
bool Short(std::string* error, size_t bytes, size_t needed) {
    if (bytes >= needed) return false;
    if (error) *error = "a short picture (" + std::to_string(bytes) + " of " + std::to_string(needed) + " bytes)";
    return true;
}

}  // namespace

std::string FourCcText(uint32_t fourcc) {
    std::string text(4, '?');
    // The first character sits in the lowest byte, as FourCc packs it.
    for (int i = 0; i < 4; ++i) {
        char c = char((fourcc >> (8 * i)) & 0xFF);
        if (c >= 0x20 && c < 0x7F) text[size_t(i)] = c;
    }
    return text;
}

uint32_t FourCcFromText(const std::string& text) {
    return text.size() == 4 ? FourCc(text[0], text[1], text[2], text[3]) : 0;
}

bool ConvertsFormat(uint32_t fourcc) {
    return std::find(std::begin(kFormatOrder), std::end(kFormatOrder), fourcc) != std::end(kFormatOrder);
}

V4l2Interval ChooseInterval(const std::vector<V4l2Interval>& offered) {
    // A zero `num` marks that nothing is chosen yet; offers with a zero part are skipped, so a
    // chosen one can't look like that.
    V4l2Interval best{};
    double bestFps = 0;
    for (V4l2Interval i : offered) {
        if (!i.num || !i.den) continue;
        // An interval is seconds per picture, so the rate is its inverse. With 1/60, 1/25 and 1/15
        // offered, 60 is taken first, 25 replaces it for being within the wanted rate, and 15
        // loses as the slower.
        double fps = double(i.den) / i.num;
        bool bestSlowEnough = bestFps <= kWantedFps + kSameFps;
        bool slowEnough = fps <= kWantedFps + kSameFps;
        // Up to the wanted rate the faster wins; above it the slower; and any up to it beats any above.
        bool better = !best.num || (slowEnough && (!bestSlowEnough || fps > bestFps)) ||
                      (!slowEnough && !bestSlowEnough && fps < bestFps);
        if (better) best = i, bestFps = fps;
    }
    return best;
}

V4l2Interval ChooseStepwiseInterval(V4l2Interval min, V4l2Interval max, V4l2Interval step) {
    if (!min.num || !min.den || !max.num || !max.den) return {};
    // Worked in seconds per picture over a common unit, then reduced to the step grid.
    double lo = double(min.num) / min.den, hi = double(max.num) / max.den;
    // std::clamp needs its bounds in order, hence the min and max around the two ends.
    double want = std::clamp(1.0 / kWantedFps, std::min(lo, hi), std::max(lo, hi));
    double stepSeconds = step.num && step.den ? double(step.num) / step.den : 0;
    // Steps are counted from the shorter end. From 0.01 s in steps of 0.01 s, the wanted 0.0333 s
    // becomes 0.03 s.
    if (stepSeconds > 0) want = std::min(lo, hi) + std::round((want - std::min(lo, hi)) / stepSeconds) * stepSeconds;
    // As a fraction over a denominator fine enough for any camera's rates.
    constexpr uint32_t kDen = 30000;
    // 1/30 s comes out as 1000/30000. The numerator stays at least 1 because a zero part would
    // read as "no rate".
    return {std::max<uint32_t>(1, uint32_t(std::lround(want * kDen))), kDen};
}

std::vector<V4l2Mode> RankModes(std::vector<V4l2Mode> offered, int screenWidth, int screenHeight,
                                const std::vector<uint32_t>& allowed) {
    auto keep = [&](const V4l2Mode& m) {
        if (m.width <= 0 || m.height <= 0) return false;
        // A list of allowed formats replaces the test of whether the app reads the format itself.
        if (!allowed.empty()) return std::find(allowed.begin(), allowed.end(), m.fourcc) != allowed.end();
        return m.emulated || ConvertsFormat(m.fourcc);
    };
    offered.erase(std::remove_if(offered.begin(), offered.end(), [&](const V4l2Mode& m) { return !keep(m); }),
                  offered.end());
    // libv4l2's conversions only when the camera sends nothing of its own that serves.
    bool own = std::any_of(offered.begin(), offered.end(), [](const V4l2Mode& m) { return !m.emulated; });
    // With a list of allowed formats the emulated modes stay in, and FormatCost puts them behind
    // at equal rate and size.
    if (own && allowed.empty())
        offered.erase(std::remove_if(offered.begin(), offered.end(), [](const V4l2Mode& m) { return m.emulated; }),
                      offered.end());

    Vec2 screen{float(std::max(1, screenWidth)), float(std::max(1, screenHeight))};
    // The cap makes 60 and 30 a second tie, so that size decides between them. A mode without a
    // rate counts as 0 and falls behind those with a real one.
    auto rate = [](const V4l2Mode& m) { return std::min(m.fps(), kWantedFps); };
    // How much the picture is enlarged on the screen (1 or less: it is sharp).
    auto enlarged = [&](const V4l2Mode& m) {
        return FitWithin(screen, {float(m.width), float(m.height)}).x / float(m.width);
    };
    // On a 1280x720 screen at equal rates, 1280x720 beats 1920x1080, since both are sharp and it
    // has fewer pixels to convert. 640x480 would be enlarged 1.5 times and comes after both.
    auto better = [&](const V4l2Mode& a, const V4l2Mode& b) {
        if (std::abs(rate(a) - rate(b)) > kSameFps) return rate(a) > rate(b);
        bool sharpA = enlarged(a) <= 1.001f, sharpB = enlarged(b) <= 1.001f;
        if (sharpA != sharpB) return sharpA;
        long pixelsA = long(a.width) * a.height, pixelsB = long(b.width) * b.height;
        if (sharpA) {
            if (pixelsA != pixelsB) return pixelsA < pixelsB;
        } else {
            if (std::abs(enlarged(a) - enlarged(b)) > 0.001f) return enlarged(a) < enlarged(b);
            if (pixelsA != pixelsB) return pixelsA > pixelsB;
        }
        return FormatCost(a) < FormatCost(b);
    };
    // Modes that tie throughout keep the order in which they were offered.
    std::stable_sort(offered.begin(), offered.end(), better);
    return offered;
}

PicturePtr ConvertPicture(uint32_t fourcc, const uint8_t* data, size_t bytes, int width, int height,
                          uint32_t bytesPerLine, std::string* error) {
    if (width <= 0 || height <= 0 || !data) {
        if (error) *error = "no picture";
        return nullptr;
    }
    // Compressed pictures return from this branch, so `bytesPerLine` plays no part for them.
    if (fourcc == kFourCcMjpeg || fourcc == kFourCcJpeg) {
        // The camera's JPEG as any other; a picture of another size than agreed is refused.
        LoadedPicture loaded = ImagePictureFiles().Decode(std::vector<uint8_t>(data, data + bytes), width, height);
        if (!loaded.ok()) {
            if (error) *error = "a broken JPEG picture: " + loaded.detail;
            return nullptr;
        }
        if (loaded.picture->width != width || loaded.picture->height != height) {
            if (error)
                *error = "a JPEG picture of " + std::to_string(loaded.picture->width) + "x" +
                         std::to_string(loaded.picture->height);
            return nullptr;
        }
        return loaded.picture;
    }
    int pixelBytes = fourcc == kFourCcRgb24 || fourcc == kFourCcBgr24 ? 3
                     : fourcc == kFourCcYuyv || fourcc == kFourCcUyvy ? 2
                                                                      : 0;
    // Formats that are neither JPEG nor one of the four raw layouts end here, before any size is
    // computed from pixelBytes.
    if (!pixelBytes) {
        if (error) *error = "pictures in " + FourCcText(fourcc) + ", which the app cannot read";
        return nullptr;
    }
    // An odd last column is dropped, so the returned picture can be one pixel narrower than asked:
    // 641 becomes 640.
    if (fourcc == kFourCcYuyv || fourcc == kFourCcUyvy) width &= ~1;  // two pixels share their colour
    // Rows may be padded, so the stride can exceed the pixels' own bytes; 0 or too small a value
    // falls back to packed rows.
    size_t line = std::max<size_t>(bytesPerLine, size_t(width) * size_t(pixelBytes));
    // The last row needs no padding after it. 640x480 YUYV with a stride of 1344 needs 1344 * 479
    // + 1280 = 645056 bytes.
    if (Short(error, bytes, line * size_t(height - 1) + size_t(width) * size_t(pixelBytes))) return nullptr;

    auto picture = std::make_shared<Picture>();
    picture->width = width;
    picture->height = height;
    picture->rgba.resize(size_t(width) * size_t(height) * 4);
    uint8_t* out = picture->rgba.data();
    for (int y = 0; y < height; ++y) {
        // Each row starts afresh from the stride, which skips the padding, while `out` runs
        // straight on because the RGBA rows are packed.
        const uint8_t* in = data + size_t(y) * line;
        switch (fourcc) {
        case kFourCcRgb24:
        case kFourCcBgr24: {
            const bool swap = fourcc == kFourCcBgr24;
            for (int x = 0; x < width; ++x, in += 3, out += 4) {
                out[0] = in[swap ? 2 : 0], out[1] = in[1], out[2] = in[swap ? 0 : 2], out[3] = 255;
            }
            break;
        }
        default: {
            // Y0 U Y1 V (YUYV) or U Y0 V Y1 (UYVY): two pixels in four bytes.
            const int y0 = fourcc == kFourCcYuyv ? 0 : 1, u = fourcc == kFourCcYuyv ? 1 : 0;
            // The even width set above makes these steps of two end exactly at the row's end. V
            // lies two bytes after U in both layouts, and both pixels use the same pair.
            for (int x = 0; x < width; x += 2, in += 4, out += 8) {
                YuvToRgba(in[y0], in[u], in[u + 2], out);
                YuvToRgba(in[y0 + 2], in[u], in[u + 2], out + 4);
            }
            break;
        }
        }
    }
    return picture;
}

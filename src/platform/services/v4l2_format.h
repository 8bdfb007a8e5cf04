// What a V4L2 camera is asked for, and its pictures turned into RGBA. The
// camera offers formats, sizes and frame rates; the one chosen gives the
// picture the screen needs at the best rate up to 30 a second, in the format
// that costs least to turn into RGBA. Plain data and functions: no device.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/graphics.h"

constexpr uint32_t FourCc(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}
// The formats the app reads itself.
inline constexpr uint32_t kFourCcRgb24 = FourCc('R', 'G', 'B', '3');
inline constexpr uint32_t kFourCcBgr24 = FourCc('B', 'G', 'R', '3');
inline constexpr uint32_t kFourCcYuyv = FourCc('Y', 'U', 'Y', 'V');
inline constexpr uint32_t kFourCcUyvy = FourCc('U', 'Y', 'V', 'Y');
inline constexpr uint32_t kFourCcMjpeg = FourCc('M', 'J', 'P', 'G');
inline constexpr uint32_t kFourCcJpeg = FourCc('J', 'P', 'E', 'G');

// "YUYV" for V4L2_PIX_FMT_YUYV; unprintable bytes as '?'.
std::string FourCcText(uint32_t fourcc);
// The code of a four-character text ("YUYV"); 0 for any other length.
uint32_t FourCcFromText(const std::string& text);

// One size of one format as the camera offers it, with the rate it would be asked for.
struct V4l2Mode {
    uint32_t fourcc = 0;
    int width = 0, height = 0;
    // Seconds per picture as a fraction (1/30); 0/0 when the camera names no rate.
    uint32_t intervalNum = 0, intervalDen = 0;
    bool emulated = false;  // made by libv4l2 from another of the camera's formats
    double fps() const { return intervalNum && intervalDen ? double(intervalDen) / intervalNum : 0; }
    bool operator==(const V4l2Mode&) const = default;
};

// The rate asked for: more costs CPU and shows nothing more.
constexpr double kWantedFps = 30;

// Whether the app turns this format into RGBA itself (the rest only through libv4l2).
bool ConvertsFormat(uint32_t fourcc);

// Of the camera's discrete intervals (seconds per picture), the one to ask
// for: the fastest up to kWantedFps, else the slowest of those above it.
// Fractions with a zero part are left out; {0, 0} when none is left.
struct V4l2Interval {
    uint32_t num = 0, den = 0;
};
V4l2Interval ChooseInterval(const std::vector<V4l2Interval>& offered);
// Within a stepwise range: the interval nearest 1/kWantedFps on its steps.
V4l2Interval ChooseStepwiseInterval(V4l2Interval min, V4l2Interval max, V4l2Interval step);

// The modes in the order they are tried, best first, for a picture shown
// fitted within screenWidth x screenHeight: the rate (up to kWantedFps), then
// a size that needs no enlarging (the smallest such; else the largest), then
// the cheaper format. `allowed`: the formats that may be chosen (empty: all
// but libv4l2's own when the camera's are enough).
std::vector<V4l2Mode> RankModes(std::vector<V4l2Mode> offered, int screenWidth, int screenHeight,
                                const std::vector<uint32_t>& allowed = {});

// A picture of the camera in `fourcc` turned into RGBA; null with the reason
// when the bytes are short or broken. `bytesPerLine` 0: rows are packed.
PicturePtr ConvertPicture(uint32_t fourcc, const uint8_t* data, size_t bytes, int width, int height,
                          uint32_t bytesPerLine, std::string* error);

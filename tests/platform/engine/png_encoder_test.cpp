// The RGB PNG encoder over the layouts it cuts a picture into (one band or
// several deflated in parallel, a last step of fewer rows) and over content
// from flat colour to noise, read back by libpng.
#include <gtest/gtest.h>

#include <png.h>

#include <random>
#include <string>
#include <vector>

#include "platform/engine/resources.h"

namespace {

enum class Content { Flat, Gradient, Edges, Noise };

Picture Make(int w, int h, Content content) {
    Picture p;
    p.width = w;
    p.height = h;
    p.rgba.resize(size_t(w) * h * 4);
    std::mt19937 random(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* px = &p.rgba[(size_t(y) * w + x) * 4];
            switch (content) {
            case Content::Flat: px[0] = 200, px[1] = 180, px[2] = 240; break;
            case Content::Gradient:  // a sky: the colour changes slowly down the picture
                px[0] = uint8_t(120 + y * 100 / h), px[1] = uint8_t(150 + x * 50 / w), px[2] = 240;
                break;
            case Content::Edges:  // flat areas with hard edges, as drawn art has
                px[0] = ((x / 37 + y / 23) % 2) ? 30 : 250, px[1] = uint8_t(x % 97 < 40 ? 10 : 200), px[2] = 128;
                break;
            case Content::Noise:  // a camera picture at its worst: hardly compresses
                px[0] = uint8_t(random()), px[1] = uint8_t(random()), px[2] = uint8_t(random());
                break;
            }
            px[3] = uint8_t(random());  // never kept
        }
    return p;
}

// libpng's own reading, as a viewer would: RGB, 8 bits a channel.
std::vector<uint8_t> ReadRgb(const std::vector<uint8_t>& png, int& w, int& h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
    EXPECT_EQ(image.format, png_uint_32(PNG_FORMAT_RGB));
    w = int(image.width);
    h = int(image.height);
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        ADD_FAILURE() << image.message;
        return {};
    }
    return rgb;
}

TEST(PngEncoder, DecodesToTheSamePixelsForEveryLayoutAndContent) {
    struct Case {
        int w, h;
        Content content;
    };
    const Case cases[] = {
        {1, 1, Content::Noise},          {7, 3, Content::Gradient},    // one band, one short step
        {1, 200, Content::Edges},        {300, 128, Content::Flat},    // one pixel wide; two bands of whole steps
        {1080, 517, Content::Gradient},  {1080, 517, Content::Edges},  // all bands, rows left over
        {1080, 517, Content::Noise},     {333, 1920, Content::Noise},  // output beyond the first guess
        {1080, 1920, Content::Gradient},                               // a full capture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + ", content " + std::to_string(int(c.content)));
        const Picture picture = Make(c.w, c.h, c.content);
        const std::vector<uint8_t> png = EncodePngRgb(picture);
        ASSERT_FALSE(png.empty());
        int w = 0, h = 0;
        const std::vector<uint8_t> rgb = ReadRgb(png, w, h);
        ASSERT_EQ(w, c.w);
        ASSERT_EQ(h, c.h);
        ASSERT_EQ(rgb.size(), size_t(c.w) * c.h * 3);
        size_t wrong = 0;
        for (size_t i = 0; i < size_t(c.w) * c.h; ++i)
            for (size_t ch = 0; ch < 3; ++ch) wrong += rgb[i * 3 + ch] != picture.rgba[i * 4 + ch];
        EXPECT_EQ(wrong, 0u);
    }
}

}  // namespace

// A capture shows a full-screen picture pixel for pixel, in both halves of
// the quad it is drawn as (a triangle order once shifted one half).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/engine/runtime.h"
#include "platform/render/capture.h"
#include "support/test_runtime.h"

namespace {

PicturePtr GradientPicture(int w, int h) {
    auto p = std::make_shared<Picture>();
    p->width = w;
    p->height = h;
    p->rgba.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* px = &p->rgba[(size_t(y) * w + x) * 4];
            px[0] = uint8_t(x * 255 / (w - 1));
            px[1] = uint8_t(y * 255 / (h - 1));
            px[2] = uint8_t((x + y) % 256);
            px[3] = 255;
        }
    return p;
}

TEST(CaptureTest, FullScreenPictureIsCopiedExactly) {
    TestRuntime t;
    constexpr int kW = 270, kH = 480;  // a quarter of the canvas, captured at that size
    PicturePtr source = GradientPicture(kW, kH);
    GameObject& bg = t.rt.root().AddChild("Background");
    bg.rect.Stretch();
    bg.AddComponent<Image>().sprite = std::make_shared<Sprite>("gradient", source);
    t.rt.Boot();

    PicturePtr shot = CaptureScene(t.rt, kAllLayers, kW, kH);
    ASSERT_TRUE(shot && shot->Valid());
    ASSERT_EQ(shot->width, kW);
    ASSERT_EQ(shot->height, kH);
    int off = 0;
    for (size_t i = 0; i < shot->rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c) off += std::abs(int(shot->rgba[i + c]) - int(source->rgba[i + c])) > 2;
    EXPECT_EQ(off, 0);
}

}  // namespace

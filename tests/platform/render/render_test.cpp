// Drawing the scene: captures of small scenes, checked pixel by pixel.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/capture.h"
#include "platform/render/font_library.h"
#include "platform/render/frame_cache.h"
#include "platform/render/scaled_copies.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/visible_tree.h"
#include "support/pictures.h"
#include "support/test_runtime.h"

namespace {

// Pixels are four bytes each with no gap between rows, and the alpha byte is dropped. Nothing
// checks x and y, so callers keep them inside the picture.
Rgb PixelAt(const Picture& p, int x, int y) {  // picture rows run top to bottom
    const uint8_t* px = &p.rgba[(size_t(y) * p.width + x) * 4];
    return {px[0], px[1], px[2]};
}

// A pixel at canvas point (x, y), y up.
Rgb CanvasPixel(const Picture& p, float x, float y) {
    // Scales the 1080 x 1920 canvas to the picture's own size and truncates: in a 270 x 480
    // picture, canvas (540, 960) is pixel (135, 240). Canvas y 0 would give row p.height, one past
    // the last, so y has to stay above 0.
    return PixelAt(p, int(x * p.width / 1080.0f), int((1920.0f - y) * p.height / 1920.0f));
}

// Compares channel by channel, so an error in one channel cannot be hidden by the other two. The
// default tolerance leaves room for rounding in blending.
bool Near(Rgb a, Rgb b, int tol = 3) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// An object with its lower left corner at canvas (x, y).
GameObject& Box(GameObject& parent, const char* name, float x, float y, float w, float h) {
    GameObject& o = parent.AddChild(name);
    // With both anchors on the parent's lower left corner, the size does not depend on the parent:
    // anchoredPosition is a plain offset and sizeDelta is the width and height themselves.
    o.rect.anchorMin = o.rect.anchorMax = {0, 0};
    // A test that sets the pivot to {0.5, 0.5} afterwards turns (x, y) from the lower left corner
    // into the centre, without changing the size.
    o.rect.pivot = {0, 0};
    o.rect.anchoredPosition = {x, y};
    o.rect.sizeDelta = {w, h};
    return o;
}

// Returns the image so that the caller can add a sprite, slicing or a partial fill. Once a sprite
// is set, the colour acts as its tint.
Image& Fill(GameObject& o, Color c) {
    Image& img = o.AddComponent<Image>();
    img.color = c;
    return img;
}

// Share of the pixels in the canvas rectangle that are brighter than half.
double BrightShare(const Picture& p, float x, float y, float w, float h) {
    int bright = 0, all = 0;
    // Samples every second canvas unit and stays one unit inside the edges, so half covered border
    // pixels do not count. A 400 x 400 rectangle gives 199 x 199 = 39601 samples.
    for (float cy = y + 1; cy < y + h - 1; cy += 2)
        for (float cx = x + 1; cx < x + w - 1; cx += 2) {
            ++all;
            // Red alone is enough, because the tests that use this draw white on black.
            if (CanvasPixel(p, cx, cy).r > 128) ++bright;
        }
    // A rectangle too small to hold a sample gives 0 instead of a division by zero.
    return all ? double(bright) / all : 0;
}

// GoogleTest builds a new fixture for each test, so a test starts with its own empty scene and
// font library and cannot see objects left by another.
class RenderTest : public ::testing::Test {
protected:
    PicturePtr Capture(LayerMask mask = kAllLayers) {
        // Capturing at the canvas size makes one canvas unit one pixel, so the tests can give
        // exact coordinates.
        PicturePtr p = CaptureScene(t.rt, mask, 1080, 1920, &fonts);
        // ASSERT needs a function returning void, so a bad capture is recorded here and the
        // picture is still returned. A test that has to stop at a null picture asserts it itself.
        EXPECT_TRUE(p && p->Valid());
        return p;
    }
    TestRuntime t;
    FontLibrary fonts;
};

TEST_F(RenderTest, ColouredImageLandsAtItsCanvasPlaceWithYFlipped) {
    Fill(Box(t.rt.root(), "red", 100, 200, 50, 60), {1, 0, 0, 1});
    PicturePtr p = Capture();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->width, 1080);
    EXPECT_EQ(p->height, 1920);
    // Canvas y 200..260 are picture rows 1660..1720.
    EXPECT_TRUE(Near(PixelAt(*p, 125, 1690), {255, 0, 0}));
    // The lower left corner: column 101 is one in from the edge at 100, and row 1719 is the last
    // one covered, since canvas y 200 is the boundary at row 1720.
    EXPECT_TRUE(Near(PixelAt(*p, 101, 1719), {255, 0, 0}));
    EXPECT_TRUE(Near(PixelAt(*p, 125, 1655), {0, 0, 0}));  // above it
    EXPECT_TRUE(Near(PixelAt(*p, 125, 1725), {0, 0, 0}));  // below it
    EXPECT_TRUE(Near(PixelAt(*p, 95, 1690), {0, 0, 0}));
    EXPECT_TRUE(Near(PixelAt(*p, 155, 1690), {0, 0, 0}));
    // Alpha is the fourth byte of each pixel. ASSERT stops at the first wrong one, where EXPECT
    // could print two million failures.
    for (size_t i = 3; i < p->rgba.size(); i += 4) ASSERT_EQ(p->rgba[i], 255) << "a capture is opaque";
}

TEST_F(RenderTest, LaterSiblingsAndChildrenDrawOverEarlierOnes) {
    GameObject& back = Box(t.rt.root(), "back", 100, 100, 200, 200);
    Fill(back, {1, 0, 0, 1});
    // The child's position is relative to its parent, so it covers canvas 100..200 both ways.
    Fill(Box(back, "child", 0, 0, 100, 100), {0, 1, 0, 1});
    // Spans 150..250, over part of both the parent and its child. The points below then hit the
    // child over its parent, the later sibling over the earlier one, and a place with the parent
    // alone.
    Fill(Box(t.rt.root(), "front", 150, 150, 100, 100), {0, 0, 1, 1});
    PicturePtr p = Capture();
    EXPECT_TRUE(Near(CanvasPixel(*p, 120, 120), {0, 255, 0}));
    EXPECT_TRUE(Near(CanvasPixel(*p, 200, 200), {0, 0, 255}));
    EXPECT_TRUE(Near(CanvasPixel(*p, 280, 120), {255, 0, 0}));
}

TEST_F(RenderTest, AlphaGroupsMultiplyDownTheTree) {
    GameObject& outer = Box(t.rt.root(), "outer", 0, 0, 1080, 1920);
    outer.AddComponent<CanvasGroup>().alpha = 0.5f;
    GameObject& inner = Box(outer, "inner", 0, 0, 1080, 1920);
    inner.AddComponent<CanvasGroup>().alpha = 0.5f;
    // The image's own alpha joins the two groups: 0.125 of 255 is 31.9, seen as 32 over the black
    // background.
    Fill(Box(inner, "white", 100, 100, 100, 100), {1, 1, 1, 0.5f});
    // Hangs from the outer group, not the inner one, so a single 0.5 applies: 127.5, within the
    // tolerance of 128.
    Fill(Box(outer, "half", 300, 100, 100, 100), {1, 1, 1, 1});
    PicturePtr p = Capture();
    EXPECT_TRUE(Near(CanvasPixel(*p, 150, 150), {32, 32, 32}, 3));  // 0.5 * 0.5 * 0.5
    EXPECT_TRUE(Near(CanvasPixel(*p, 350, 150), {128, 128, 128}, 3));
}

TEST_F(RenderTest, HiddenObjectsAndTheirChildrenAreNotDrawn) {
    GameObject& hidden = Box(t.rt.root(), "hidden", 100, 100, 100, 100);
    Fill(hidden, {1, 0, 0, 1});
    Fill(Box(hidden, "child", 0, 0, 50, 50), {0, 1, 0, 1});
    // Switches off the parent alone; the child's own flag is left as it was. Point (120, 120)
    // would show the child and (180, 180) the parent, so both are looked at.
    hidden.SetActive(false);
    PicturePtr p = Capture();
    EXPECT_TRUE(Near(CanvasPixel(*p, 120, 120), {0, 0, 0}));
    EXPECT_TRUE(Near(CanvasPixel(*p, 180, 180), {0, 0, 0}));
}

TEST_F(RenderTest, ARectMaskCutsItsSubtreeToItsRectangle) {
    GameObject& window = Box(t.rt.root(), "window", 100, 100, 200, 200);
    window.AddComponent<RectMask>();
    Fill(Box(window, "wide", -100, 50, 400, 100), {1, 0, 0, 1});  // runs past both sides
    // Spans x 250..450, while the window ends at 300, so the overlap of the two masks is the strip
    // 250..300.
    GameObject& inner = Box(window, "inner", 150, 0, 200, 200);
    inner.AddComponent<RectMask>();  // nested: only where both windows overlap
    // Runs over x 250..350 and y 0..400, past the masks on three sides. What is left of it is x
    // 250..300, y 100..300.
    Fill(Box(inner, "tall", 0, -100, 100, 400), {0, 1, 0, 1});
    Fill(Box(t.rt.root(), "outside", 400, 100, 50, 50), {0, 0, 1, 1});
    PicturePtr p = Capture();
    EXPECT_TRUE(Near(CanvasPixel(*p, 120, 200), {255, 0, 0}));
    EXPECT_TRUE(Near(CanvasPixel(*p, 80, 200), {0, 0, 0}));   // left of the window
    // Both the red and the green image reach x 320, so a failure of the outer mask shows here
    // whichever of them leaks.
    EXPECT_TRUE(Near(CanvasPixel(*p, 320, 200), {0, 0, 0}));  // right of it
    EXPECT_TRUE(Near(CanvasPixel(*p, 280, 120), {0, 255, 0}));
    EXPECT_TRUE(Near(CanvasPixel(*p, 280, 320), {0, 0, 0}));    // above both windows
    EXPECT_TRUE(Near(CanvasPixel(*p, 420, 120), {0, 0, 255}));  // not under a mask
}

TEST_F(RenderTest, LayerMaskLeavesOutOtherLayersButNotTheirChildren) {
    GameObject& screen = Box(t.rt.root(), "screen", 100, 100, 100, 100);
    screen.layer = Layer::Screen;
    Fill(screen, {1, 0, 0, 1});
    GameObject& camera = Box(t.rt.root(), "camera", 300, 100, 100, 100);
    camera.layer = Layer::Camera;
    Fill(camera, {0, 1, 0, 1});
    GameObject& button = Box(t.rt.root(), "button", 500, 100, 100, 100);  // UI layer
    Fill(button, {0, 0, 1, 1});
    // Covers the button's lower left quarter, x 500..550 and y 100..150. Point (520, 120)
    // therefore shows the child and (575, 175) the button alone.
    GameObject& inButton = Box(button, "onButton", 0, 0, 50, 50);
    inButton.layer = Layer::Screen;
    Fill(inButton, {1, 1, 0, 1});

    PicturePtr cameraOnly = Capture(LayerBit(Layer::Camera));
    EXPECT_TRUE(Near(CanvasPixel(*cameraOnly, 150, 150), {0, 0, 0}));
    EXPECT_TRUE(Near(CanvasPixel(*cameraOnly, 350, 150), {0, 255, 0}));
    EXPECT_TRUE(Near(CanvasPixel(*cameraOnly, 575, 175), {0, 0, 0}));

    // Layer bits are combined with a bitwise or. The button's layer is in neither bit, yet its
    // subtree still has to be walked to reach the child on the Screen layer.
    PicturePtr both = Capture(LayerBit(Layer::Screen) | LayerBit(Layer::Camera));
    EXPECT_TRUE(Near(CanvasPixel(*both, 150, 150), {255, 0, 0}));
    EXPECT_TRUE(Near(CanvasPixel(*both, 350, 150), {0, 255, 0}));
    EXPECT_TRUE(Near(CanvasPixel(*both, 575, 175), {0, 0, 0}));      // the button is left out
    EXPECT_TRUE(Near(CanvasPixel(*both, 520, 120), {255, 255, 0}));  // what sits on it in "Screen" is not
}

TEST_F(RenderTest, RotationAndScaleTurnTheRectangle) {
    GameObject& bar = Box(t.rt.root(), "bar", 540, 960, 400, 40);
    // Makes (540, 960) the centre, so the turn below goes round the middle of the bar and not
    // round its corner.
    bar.rect.pivot = {0.5f, 0.5f};
    bar.rect.localEulerAngles.z = 90;
    bar.rect.localScale = {1, 2, 1};  // 400 x 80, then turned upright
    Fill(bar, {1, 1, 1, 1});
    PicturePtr p = Capture();
    // The turned bar covers x 500..580 and y 760..1160. This point is inside its upper end, and a
    // bar left lying would reach only y 1000.
    EXPECT_TRUE(Near(CanvasPixel(*p, 540, 960 + 180), {255, 255, 255}));
    // Off the middle by 35: inside the doubled half thickness of 40, but outside the 20 it would
    // have without the scale.
    EXPECT_TRUE(Near(CanvasPixel(*p, 540 + 35, 960 - 180), {255, 255, 255}));
    // A bar that was not turned would cover this point, since it would reach x 740.
    EXPECT_TRUE(Near(CanvasPixel(*p, 540 + 150, 960), {0, 0, 0}));
    EXPECT_TRUE(Near(CanvasPixel(*p, 540, 960 + 220), {0, 0, 0}));
}

// A sprite whose top half is red and bottom half blue, tinted and kept in aspect.
TEST_F(RenderTest, SpritesKeepTheirOrientationTintAndAspect) {
    auto pic = std::make_shared<Picture>();
    pic->width = 20;
    pic->height = 10;
    pic->rgba.resize(20 * 10 * 4);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            uint8_t* px = &pic->rgba[size_t(y * 20 + x) * 4];
            // Green is full everywhere, so the texels are yellow above and cyan below. The tint
            // without green is what makes them red and blue in the second image.
            px[0] = y < 5 ? 255 : 0;
            px[1] = 255;
            px[2] = y < 5 ? 0 : 255;
            px[3] = 255;
        }
    auto sprite = std::make_shared<Sprite>("test", pic);
    // The three images share one sprite, so differences between them come from the tint and the
    // aspect setting alone.
    Image& plain = Fill(Box(t.rt.root(), "plain", 100, 100, 200, 100), {1, 1, 1, 1});
    plain.sprite = sprite;
    Image& tinted = Fill(Box(t.rt.root(), "tinted", 400, 100, 200, 100), {1, 0, 1, 1});  // no green
    tinted.sprite = sprite;
    Image& kept = Fill(Box(t.rt.root(), "kept", 700, 100, 200, 200), {1, 1, 1, 1});
    kept.sprite = sprite;
    kept.preserveAspect = true;  // 200 x 100 in the middle of 200 x 200

    PicturePtr p = Capture();
    EXPECT_TRUE(Near(CanvasPixel(*p, 200, 180), {255, 255, 0}, 6));  // top of the picture on top
    EXPECT_TRUE(Near(CanvasPixel(*p, 200, 120), {0, 255, 255}, 6));
    EXPECT_TRUE(Near(CanvasPixel(*p, 500, 180), {255, 0, 0}, 6));
    EXPECT_TRUE(Near(CanvasPixel(*p, 500, 120), {0, 0, 255}, 6));
    // The box covers y 100..300 but the 2 to 1 picture only 150..250, so 280 and 120 fall in the
    // bare strips above and below it. A stretched picture would cover both points.
    EXPECT_TRUE(Near(CanvasPixel(*p, 800, 280), {0, 0, 0}));
    EXPECT_TRUE(Near(CanvasPixel(*p, 800, 120), {0, 0, 0}));
    EXPECT_TRUE(Near(CanvasPixel(*p, 800, 230), {255, 255, 0}, 6));
    EXPECT_TRUE(Near(CanvasPixel(*p, 800, 170), {0, 255, 255}, 6));
}

// An upright picture shows all of itself wherever it lands on the window's
// pixels: its far corner was once looked for at the near corner plus the
// size, which float rounding can miss, and the whole quad then showed one
// texel (a label or her body gone at some window sizes).
TEST_F(RenderTest, PicturesAtAnyFractionalPlaceShowAllTheirQuarters) {
    // Long ones near the window's top left edges: there the far edge is more
    // than twice the near one, where float subtraction is not exact.
    std::vector<Rect> boxes;
    for (int k = 0; k < 20; ++k) {
        // The rows are 40 high and 45 apart, ending at y 905, and stay clear of the columns above
        // them. No picture covers another, so a sample sees the picture it is meant for.
        boxes.push_back({0.37f + float(k) * 1.731f, 10 + float(k) * 45, 200 + float(k) * 41.3f, 40});  // rows
        float top = 1920 - (0.41f + float(k) * 1.53f);
        // The columns stand on y 960 and are 45 wide at steps of 52. Their top edges go down from
        // 1919.59 to 1890.52, so they land on a different fraction of a pixel at most window
        // sizes.
        boxes.push_back({40 + float(k) * 52, 960, 45, top - 960});  // columns
    }
    // An 8 x 8 picture is enlarged here to hundreds of units, so a quad stuck on one texel would
    // show one colour in all four quarters.
    auto sprite = std::make_shared<Sprite>("quarters", std::make_shared<Picture>(Quarters(8, 8)));
    for (const Rect& r : boxes) Fill(Box(t.rt.root(), "q", r.x, r.y, r.w, r.h), {1, 1, 1, 1}).sprite = sprite;
    // At the first four sizes a canvas unit is a fraction of a pixel, 518 / 1080 = 0.48 for
    // example, so edges fall between pixels. The last size is the plain one to one case.
    for (auto [w, h] :
         {std::pair{518, 921}, std::pair{520, 924}, std::pair{333, 592}, std::pair{601, 1069}, std::pair{1080, 1920}}) {
        PicturePtr p = CaptureScene(t.rt, kAllLayers, w, h, &fonts);
        ASSERT_TRUE(p && p->Valid());
        int wrong = 0;
        for (const Rect& r : boxes) {
            // The centres of the four quarters, as far as possible from the seams between colours,
            // so that blending there cannot decide the result.
            float left = r.x + r.w / 4, right = r.x + r.w * 3 / 4, low = r.y + r.h / 4, high = r.y + r.h * 3 / 4;
            // The four checks are joined by "or", so a picture counts once however many of its
            // quarters are wrong. One message per window size then says how many of the 40 failed.
            wrong += !Near(CanvasPixel(*p, left, high), {kRed.r, kRed.g, kRed.b}, 8) ||
                     !Near(CanvasPixel(*p, right, high), {kGreen.r, kGreen.g, kGreen.b}, 8) ||
                     !Near(CanvasPixel(*p, left, low), {kBlue.r, kBlue.g, kBlue.b}, 8) ||
                     !Near(CanvasPixel(*p, right, low), {kWhite.r, kWhite.g, kWhite.b}, 8);
        }
        EXPECT_EQ(wrong, 0) << "of " << boxes.size() << " pictures at " << w << " x " << h;
    }
}

// Opaque pictures and fills are copied without blending where that is the
// same picture, and a picture turned by 180 degrees is drawn as an upright
// copy: each way must look as blended triangles would.
TEST_F(RenderTest, OpaqueTurnedAndTranslucentDrawingsShowTheirPixels) {
    // 20 x 20 quarters: red top left, green top right, blue bottom left, yellow bottom right.
    auto quarters = [](uint8_t alpha) {
        auto pic = std::make_shared<Picture>();
        pic->width = pic->height = 20;
        pic->rgba.resize(20 * 20 * 4);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                uint8_t* px = &pic->rgba[size_t(y * 20 + x) * 4];
                bool right = x >= 10, bottom = y >= 10;
                // right == bottom holds for the top left and the bottom right quarter. Bottom
                // right also gets green, which makes it yellow, while top left stays red.
                px[0] = right == bottom ? 255 : 0;
                px[1] = right ? 255 : 0;
                px[2] = bottom && !right ? 255 : 0;
                px[3] = alpha;
            }
        return std::make_shared<Sprite>("quarters", pic);
    };
    struct Case {
        const char* name;
        float turn;                // degrees
        Vec2 scale;                // a negative one mirrors
        uint8_t alpha;             // of every pixel
        float tint;                // the image colour's alpha
        // Two opposite corners are enough to tell the upright, turned and mirrored drawings apart,
        // because the four quarters differ in colour.
        Rgb topLeft, bottomRight;  // on the screen, over white
    };
    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, yellow{255, 255, 0};
    // A half turn swaps red and yellow, and mirroring brings the top right green to the top left.
    // With alpha 128 of 255, red over white keeps 255 * (1 - 0.502) = 127 of the white in green
    // and blue; yellow keeps it in blue alone.
    const Case cases[] = {
        {"upright", 0, {1, 1}, 255, 1, red, yellow},
        {"turned half round", 180, {1, 1}, 255, 1, yellow, red},
        {"turned back the other way", -180, {1, 1}, 255, 1, yellow, red},
        {"mirrored", 0, {-1, 1}, 255, 1, green, blue},
        {"upside down", 0, {1, -1}, 255, 1, blue, green},
        {"translucent pixels", 0, {1, 1}, 128, 1, {255, 127, 127}, {255, 255, 127}},
        {"opaque pixels, faded", 180, {1, 1}, 255, 0.5f, {255, 255, 127}, {255, 127, 127}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A scene of its own for each case, so the last case's picture is not still lying under
        // this one. The font library is shared, as no text is drawn.
        TestRuntime rt;
        // White behind the picture makes missing alpha visible: a translucent drawing copied
        // without blending would show the full colour.
        Fill(Box(rt.rt.root(), "white", 0, 0, 1080, 1920), {1, 1, 1, 1});
        GameObject& box = Box(rt.rt.root(), "picture", 540, 960, 400, 400);
        box.rect.pivot = {0.5f, 0.5f};
        box.rect.localEulerAngles.z = c.turn;
        // A negative scale mirrors about the centre pivot, so the picture stays in the same 400 x
        // 400 place and the sample points hold for all cases.
        box.rect.localScale = {c.scale.x, c.scale.y, 1};
        Image& image = Fill(box, {1, 1, 1, c.tint});
        image.sprite = quarters(c.alpha);
        PicturePtr p = CaptureScene(rt.rt, kAllLayers, 1080, 1920, &fonts);
        ASSERT_TRUE(p && p->Valid());
        EXPECT_TRUE(Near(CanvasPixel(*p, 540 - 100, 960 + 100), c.topLeft, 4));
        EXPECT_TRUE(Near(CanvasPixel(*p, 540 + 100, 960 - 100), c.bottomRight, 4));
        // The picture ends 200 above the centre, so 230 is 30 units clear of it.
        EXPECT_TRUE(Near(CanvasPixel(*p, 540, 960 + 230), {255, 255, 255})) << "nothing drawn outside";
    }
}

TEST_F(RenderTest, OpaqueAndTranslucentFillsOverAPicture) {
    auto pic = std::make_shared<Picture>();
    pic->width = pic->height = 4;
    pic->rgba.assign(4 * 4 * 4, 0);
    // Starts at the blue byte and sets it together with the alpha byte after it. Red and green
    // keep the 0 from assign, so the texels are opaque blue.
    for (size_t i = 2; i < pic->rgba.size(); i += 4) pic->rgba[i] = pic->rgba[i + 1] = 255;  // blue
    Image& under = Fill(Box(t.rt.root(), "under", 0, 0, 1080, 1920), {1, 1, 1, 1});
    under.sprite = std::make_shared<Sprite>("blue", pic);
    Fill(Box(t.rt.root(), "solid", 100, 100, 300, 300), {1, 0, 0, 1});
    // Half red over opaque blue leaves about 127.5 in both channels, which the check below allows
    // to round either way.
    Fill(Box(t.rt.root(), "half", 600, 100, 300, 300), {1, 0, 0, 0.5f});
    GameObject& turned = Box(t.rt.root(), "turned", 540, 1200, 300, 100);
    turned.rect.pivot = {0.5f, 0.5f};
    // At 30 degrees the fill's edges are not parallel to the window's, so it cannot be drawn as
    // one upright rectangle.
    turned.rect.localEulerAngles.z = 30;
    Fill(turned, {0, 1, 0, 1});
    PicturePtr p = Capture();
    EXPECT_TRUE(Near(CanvasPixel(*p, 250, 250), {255, 0, 0}));
    EXPECT_TRUE(Near(CanvasPixel(*p, 750, 250), {128, 0, 127}, 4));
    EXPECT_TRUE(Near(CanvasPixel(*p, 540, 1200), {0, 255, 0}));
    // Lies above the two squares, which end at y 400, and below the turned bar, so the picture
    // underneath has to show unchanged.
    EXPECT_TRUE(Near(CanvasPixel(*p, 540, 700), {0, 0, 255}));
}

TEST_F(RenderTest, SlicedImagesKeepTheirCornersAndStretchTheMiddle) {
    // 30 x 30: a red ring 10 pixels wide around a green middle.
    auto pic = std::make_shared<Picture>();
    pic->width = pic->height = 30;
    pic->rgba.resize(30 * 30 * 4);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            bool ring = x < 10 || x >= 20 || y < 10 || y >= 20;
            uint8_t* px = &pic->rgba[size_t(y * 30 + x) * 4];
            px[0] = ring ? 255 : 0;
            px[1] = ring ? 0 : 255;
            px[2] = 0;
            px[3] = 255;
        }
    auto sprite = std::make_shared<Sprite>("ring", pic);
    Image& wide = Fill(Box(t.rt.root(), "wide", 100, 100, 600, 300), {1, 1, 1, 1});
    wide.sprite = sprite;
    wide.sliced = true;
    // Border widths in the picture's pixels. All four are equal, so the test does not depend on
    // their order.
    wide.border = {10, 10, 10, 10};
    // Narrower than two corners: the corners shrink alike and still meet.
    Image& narrow = Fill(Box(t.rt.root(), "narrow", 800, 100, 10, 300), {1, 1, 1, 1});
    narrow.sprite = sprite;
    narrow.sliced = true;
    narrow.border = {10, 10, 10, 10};

    PicturePtr p = Capture();
    const Rgb red{255, 0, 0}, green{0, 255, 0};
    EXPECT_TRUE(Near(CanvasPixel(*p, 104, 250), red, 40));  // left edge, 10 wide
    // Tells slicing from plain stretching: a stretched ring would be a third of 600, or 200 units
    // wide, and x 118 would still be red.
    EXPECT_TRUE(Near(CanvasPixel(*p, 118, 250), green, 40));
    EXPECT_TRUE(Near(CanvasPixel(*p, 696, 250), red, 40));
    EXPECT_TRUE(Near(CanvasPixel(*p, 682, 250), green, 40));
    EXPECT_TRUE(Near(CanvasPixel(*p, 400, 396), red, 40));  // top edge
    // The same for the height: a stretched ring would reach 100 units down from the top at y 400,
    // so y 382 would be red.
    EXPECT_TRUE(Near(CanvasPixel(*p, 400, 382), green, 40));
    EXPECT_TRUE(Near(CanvasPixel(*p, 400, 104), red, 40));    // bottom edge
    EXPECT_TRUE(Near(CanvasPixel(*p, 400, 250), green, 40));  // middle
    // Two corners of 10 need 20 units and get 10, so each shrinks to 5: x 800..805 and 805..810.
    // No width is left for the green middle, and red has to show on both sides.
    EXPECT_TRUE(Near(CanvasPixel(*p, 802, 250), red, 40));
    EXPECT_TRUE(Near(CanvasPixel(*p, 808, 250), red, 40));
}

// One row of the table below: the fill settings for an image, the part of the square it should
// light, and one point on either side of the fill's edge.
struct FillCase {
    const char* name;
    FillMethod method;
    // What the number means depends on the method: in the table 0 is the left for Horizontal and
    // the bottom for Radial360, and the top is 1 for Vertical but 2 for Radial360.
    int origin;
    bool clockwise;
    float amount;
    double share;  // of the 400 x 400 square
    Vec2 inside;   // offsets from the square's lower left corner
    Vec2 outside;
};

// Joins the fixture's scene and capture with a parameter, so that each table row runs as a test of
// its own.
class FillTest : public RenderTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTest, CoversItsShareFromItsOrigin) {
    const FillCase& c = GetParam();
    Image& img = Fill(Box(t.rt.root(), "fill", 300, 700, 400, 400), {1, 1, 1, 1});
    img.filled = true;
    img.fillMethod = c.method;
    img.fillOrigin = c.origin;
    img.fillClockwise = c.clockwise;
    img.fillAmount = c.amount;
    PicturePtr p = Capture();
    // The square is white on black, so its bright share is the filled share. The margin of 0.02
    // allows for samples along slanted edges.
    EXPECT_NEAR(BrightShare(*p, 300, 700, 400, 400), c.share, 0.02);
    // The share alone would also fit a fill from the wrong side or in the wrong direction. The two
    // points settle where it lies.
    EXPECT_GT(CanvasPixel(*p, 300 + c.inside.x, 700 + c.inside.y).r, 200);
    // A full fill leaves no dark point in the square, so its row uses (-50, -50), which is
    // outside.
    EXPECT_LT(CanvasPixel(*p, 300 + c.outside.x, 700 + c.outside.y).r, 50);
}

// Clockwise from the bottom, Radial360 first sweeps the left side, so half of it lights (100, 200)
// and leaves (300, 200) dark; the counter-clockwise row swaps the points. Radial90 at a half
// covers the triangle above the square's diagonal. The row names become test names, so they have
// to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Fills, FillTest,
    ::testing::Values(
        FillCase{"HorizontalFromLeft", FillMethod::Horizontal, 0, true, 0.25f, 0.25, {50, 200}, {150, 200}},
        FillCase{"HorizontalFromRight", FillMethod::Horizontal, 1, true, 0.25f, 0.25, {350, 200}, {250, 200}},
        FillCase{"VerticalFromTop", FillMethod::Vertical, 1, true, 0.5f, 0.5, {200, 300}, {200, 100}},
        FillCase{"Radial360HalfFromBottomClockwise", FillMethod::Radial360, 0, true, 0.5f, 0.5, {100, 200}, {300, 200}},
        FillCase{"Radial360HalfFromBottomCounter", FillMethod::Radial360, 0, false, 0.5f, 0.5, {300, 200}, {100, 200}},
        FillCase{"Radial360QuarterFromTop", FillMethod::Radial360, 2, true, 0.25f, 0.25, {300, 300}, {100, 300}},
        FillCase{"Radial360Full", FillMethod::Radial360, 0, true, 1.0f, 1.0, {200, 200}, {-50, -50}},
        FillCase{"Radial180HalfFromBottom", FillMethod::Radial180, 0, true, 0.5f, 0.5, {100, 300}, {300, 300}},
        FillCase{"Radial90HalfFromLowerLeft", FillMethod::Radial90, 0, true, 0.5f, 0.5, {100, 300}, {300, 100}}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

TEST_F(RenderTest, JapaneseTextDrawsGlyphsInsideItsRectangle) {
    // Without a font there is nothing to draw, so the test stops here with the library's own error
    // and not with a puzzling empty picture.
    ASSERT_TRUE(fonts.ok()) << fonts.error();
    GameObject& label = Box(t.rt.root(), "label", 100, 1000, 800, 200);
    Text& text = label.AddComponent<Text>();
    text.text = "時計\nアラーム";
    text.fontSize = 80;
    text.color = {1, 1, 1, 1};
    PicturePtr p = Capture();
    // Two bounds: too little light means that no glyphs were drawn, and too much that they came
    // out as solid blocks.
    double inside = BrightShare(*p, 100, 1000, 800, 200);
    EXPECT_GT(inside, 0.03);
    EXPECT_LT(inside, 0.6);
    // This area starts 100 units above the label's upper edge at 1200, so a text placed too high
    // or not flipped properly would show in it.
    EXPECT_EQ(BrightShare(*p, 100, 1300, 800, 200), 0.0);
}

TEST(FontLibraryTest, FindsAJapaneseFontAndMeasuresLines) {
    FontLibrary fonts;
    ASSERT_TRUE(fonts.ok()) << fonts.error();
    TtfFontMetrics metrics(fonts);
    Vec2 one = metrics.Measure("時計", 40, false);
    Vec2 two = metrics.Measure("時計\n時計時計", 40, false);
    EXPECT_NEAR(one.x, 80, 8);  // full-width glyphs are about one em wide
    // The second line has four glyphs and the first two. The width is that of the widest line, so
    // it doubles, as does the height with the number of lines.
    EXPECT_NEAR(two.x, 2 * one.x, 4);
    EXPECT_NEAR(two.y, 2 * one.y, 1);
}

TEST_F(RenderTest, CollectedPlacementMatchesLocalToWorld) {
    GameObject& a = t.rt.root().AddChild("a");
    // Anchors apart make the size follow the parent: under one 1080 wide, the width is 0.6 * 1080
    // - 30 = 618. Uneven values for all the settings keep a mistake in one from being cancelled by
    // another.
    a.rect.anchorMin = {0.2f, 0.1f};
    a.rect.anchorMax = {0.8f, 0.5f};
    a.rect.pivot = {0.3f, 0.7f};
    a.rect.anchoredPosition = {40, -25};
    a.rect.sizeDelta = {-30, 60};
    // A tilt about x as well as a turn about z, so the flat matrix is squeezed too and a collector
    // that used z alone would be caught.
    a.rect.localEulerAngles = {20, 0, 33};
    a.rect.localScale = {1.5f, 0.75f, 1};
    GameObject& b = a.AddChild("b");
    // Stretched along the parent's upper edge: the width follows the parent plus 10, while the
    // height is exactly the 80 of sizeDelta.
    b.rect.anchorMin = {0, 1};
    b.rect.anchorMax = {1, 1};
    b.rect.sizeDelta = {10, 80};
    b.rect.localEulerAngles = {0, 40, -70};
    Fill(b, {1, 1, 1, 1});
    std::vector<VisibleItem> items;
    CollectVisible(t.rt.root(), kAllLayers, items);
    // The parent has nothing to draw, so it gives no item of its own, but its transform still has
    // to be part of the child's.
    ASSERT_EQ(items.size(), 1u);
    Affine2 want = b.LocalToWorld();
    const Affine2& got = items[0].world;
    // Compares all six numbers of the matrix. The first entry names std::pair and so fixes the
    // list's type for the braces after it.
    for (auto [g, w] : {std::pair{got.a, want.a},
                        {got.b, want.b},
                        {got.c, want.c},
                        {got.d, want.d},
                        {got.tx, want.tx},
                        {got.ty, want.ty}})
        EXPECT_NEAR(g, w, 1e-3f);
    Rect r = b.LocalRect();
    EXPECT_FLOAT_EQ(items[0].local.w, r.w);
    EXPECT_FLOAT_EQ(items[0].local.h, r.h);
}

// --- change detection ---------------------------------------------------------------

class ChangeTest : public RenderTest {
protected:
    // Collects again at each call, so a change in the tree is seen. The vector still holds the
    // last call's items, and the hash repeats only if the collector starts the list anew.
    uint64_t Hash() {
        CollectVisible(t.rt.root(), kAllLayers, items);
        return HashVisible(items);
    }
    std::vector<VisibleItem> items;
};

TEST_F(ChangeTest, VisibleChangesChangeTheHashAndInvisibleOnesDoNot) {
    GameObject& box = Box(t.rt.root(), "box", 10, 10, 100, 100);
    Image& img = Fill(box, {1, 0, 0, 1});
    GameObject& label = Box(t.rt.root(), "label", 10, 200, 300, 100);
    Text& text = label.AddComponent<Text>();
    text.text = "12:00:00";
    GameObject& hidden = Box(t.rt.root(), "hidden", 10, 400, 100, 100);
    Image& hiddenImg = Fill(hidden, {1, 1, 1, 1});
    hidden.SetActive(false);

    uint64_t base = Hash();
    // The base of all that follows: a hash that varied by itself would make the "not equal" checks
    // below pass for nothing.
    EXPECT_EQ(Hash(), base) << "nothing changed";

    hiddenImg.color = {0, 1, 0, 1};
    // These two changes are not undone. The "shown" step later brings the object up in its new
    // place, and hiding it again has to give the same base hash.
    hidden.rect.anchoredPosition.x = 500;
    EXPECT_EQ(Hash(), base) << "changes to a hidden object are not visible";

    struct Step {
        const char* what;
        // The functions hold references to the test's locals, so the steps must not outlive this
        // scope.
        std::function<void()> change, undo;
    };
    std::vector<Step> steps = {
        {"text", [&] { text.text = "12:00:01"; }, [&] { text.text = "12:00:00"; }},
        {"position", [&] { box.rect.anchoredPosition.x += 1; }, [&] { box.rect.anchoredPosition.x -= 1; }},
        {"colour", [&] { img.color.g = 0.5f; }, [&] { img.color.g = 0; }},
        {"fill",
         [&] {
             img.filled = true;
             img.fillAmount = 0.5f;
         },
         [&] {
             img.filled = false;
             img.fillAmount = 1;
         }},
        {"shown", [&] { hidden.SetActive(true); }, [&] { hidden.SetActive(false); }},
        {"hidden", [&] { box.SetActive(false); }, [&] { box.SetActive(true); }},
        {"scale", [&] { t.rt.root().rect.localScale.x = 2; }, [&] { t.rt.root().rect.localScale.x = 1; }},
    };
    for (auto& s : steps) {
        s.change();
        EXPECT_NE(Hash(), base) << s.what;
        // Going back to the base after each step lets the next one be judged alone, and shows that
        // the hash depends on the present scene and not on its history.
        s.undo();
        EXPECT_EQ(Hash(), base) << s.what << " undone";
    }
}

// A clock ticking through many different texts must not keep a texture for each.
TEST_F(RenderTest, TextTexturesStayBoundedWhileTheTextKeepsChanging) {
    ASSERT_TRUE(fonts.ok()) << fonts.error();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 270, 480, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(surface);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(renderer);
    {
        // The inner block ends the scene renderer before the SDL renderer below is destroyed,
        // since its textures belong to that renderer.
        SceneRenderer scene(renderer, fonts);
        Text& text = Box(t.rt.root(), "seconds", 0, 0, 1080, 400).AddComponent<Text>();
        text.fontSize = 120;
        std::vector<VisibleItem> items;
        SDL_Rect all{0, 0, 270, 480};
        // A hundred texts more than the cache may hold, so entries have to be dropped along the
        // way.
        for (size_t s = 0; s < SceneRenderer::kTextCacheEntries + 100; ++s) {
            // Minutes and seconds are not padded, 65 giving "07:1:5", but no two values of s give
            // the same text. A repeat would be found in the cache and weaken the test.
            text.text = "07:" + std::to_string(s / 60) + ":" + std::to_string(s % 60);
            CollectVisible(t.rt.root(), kAllLayers, items);
            scene.Draw(items, all, t.rt.referenceResolution());
        }
        EXPECT_LE(scene.textCacheCount(), SceneRenderer::kTextCacheEntries);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

// A software renderer over a window-sized picture, with scaled copies as the window has them.
struct SoftwareTarget {
    // Either creation can fail and leave a null, so tests assert the renderer before drawing; with
    // no surface no renderer is tried.
    SoftwareTarget(int w, int h)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)),
          renderer(surface ? SDL_CreateSoftwareRenderer(surface) : nullptr),
          all{0, 0, w, h} {}
    ~SoftwareTarget() {
        // The renderer goes first because it draws into the surface. A SceneRenderer declared
        // after the target is destroyed before it, which its textures need.
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    // Reads the surface directly in window pixels, with y running down, unlike CanvasPixel. Rows
    // are stepped by pitch because SDL may pad them, and RGBA32 means the bytes lie in the order
    // red, green, blue, alpha on any machine.
    Rgb Pixel(int x, int y) const {
        const uint8_t* px = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
        return {px[0], px[1], px[2]};
    }
    // Has to stay declared before the renderer: members are initialised in this order, and the
    // renderer is made from the surface.
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    SDL_Rect all;
};

// A minute of seconds made from kept digit glyphs leaves the textures of
// only the last few of them (each is made again in microseconds), and the
// clock's other texts keep theirs; the second on screen is drawn.
TEST_F(RenderTest, AMinuteOfSecondsKeepsOnlyTheLastFewOfTheirTextures) {
    ASSERT_TRUE(fonts.ok()) << fonts.error();
    SoftwareTarget target(540, 960);
    ASSERT_TRUE(target.renderer);
    {
        SceneRenderer scene(target.renderer, fonts);
        Text& date = Box(t.rt.root(), "date", 0, 1500, 1080, 200).AddComponent<Text>();
        date.text = "3月15日(金)";
        date.fontSize = 64;
        Text& seconds = Box(t.rt.root(), "seconds", 0, 0, 1080, 400).AddComponent<Text>();
        seconds.fontSize = 110;
        seconds.bold = true;
        seconds.outlineColor = {0, 0, 0, 1};
        seconds.outlineWidth = 5;
        std::vector<VisibleItem> items;
        for (int s = 0; s < 60; ++s) {
            // Two digits with a leading zero: 7 gives "07" and 42 gives "42", so sixty different
            // texts are made from ten glyphs.
            seconds.text = std::string(1, char('0' + s / 10)) + char('0' + s % 10);
            CollectVisible(t.rt.root(), kAllLayers, items);
            scene.Draw(items, target.all, t.rt.referenceResolution());
            // Checked after each draw and not just at the end, so that the count may not pass the
            // limit even for one frame.
            ASSERT_LE(scene.glyphTextCount(), SceneRenderer::kGlyphTextEntries) << seconds.text;
        }
        // With no glyph texts at all the limit above would hold without testing anything.
        EXPECT_GT(scene.glyphTextCount(), 0u) << "the seconds were made from glyphs";
        // The text cache counts the glyph texts too, so exactly one more than those has to be the
        // date, drawn in all sixty frames.
        EXPECT_EQ(scene.textCacheCount(), scene.glyphTextCount() + 1) << "the date stays";
        // Drawn whole: some of the seconds' white pixels show in the lower part of the window.
        int white = 0;
        // At half scale the seconds' rectangle is rows 760..960. The date is at rows 110..210, so
        // its pixels cannot be counted here.
        for (int y = 700; y < 960; ++y)
            for (int x = 0; x < 540; ++x) white += target.Pixel(x, y).r > 200;
        EXPECT_GT(white, 100);
    }
}

SpritePtr OneColourSprite(int w, int h, std::array<uint8_t, 4> rgba) {
    auto p = std::make_shared<Picture>();
    p->width = w;
    p->height = h;
    // Appends the same four bytes for each pixel, so the picture is uniform in alpha as well as in
    // colour.
    for (int i = 0; i < w * h; ++i) p->rgba.insert(p->rgba.end(), rgba.begin(), rgba.end());
    return std::make_shared<Sprite>("picture", p);
}

// A cover of one colour stretched over the window (the black fade is an 8 x 8
// white picture tinted) is a fill: the same pixels, without a copy scaled
// to the window's size.
TEST_F(RenderTest, APictureOfOneColourIsDrawnAsAFillWithoutAScaledCopy) {
    SoftwareTarget target(270, 480);
    ASSERT_TRUE(target.renderer);
    Fill(Box(t.rt.root(), "under", 0, 0, 1080, 1920), {1, 1, 1, 1});
    // Black at half alpha over the white below gives 127.5, so the fade can be told from both a
    // missing and an opaque cover.
    Image& cover = Fill(Box(t.rt.root(), "cover", 0, 0, 1080, 1920), {0, 0, 0, 0.5f});
    cover.sprite = OneColourSprite(8, 8, {255, 255, 255, 255});
    {
        SceneRenderer scene(target.renderer, fonts);
        // Scaled copies are switched on, so the zero bytes checked below mean that the cover
        // needed none, not that copying was off.
        scene.SetScaleOnce(true);
        std::vector<VisibleItem> items;
        CollectVisible(t.rt.root(), kAllLayers, items);
        scene.Draw(items, target.all, t.rt.referenceResolution());
        EXPECT_EQ(scene.pictureBytes(), 0u);
        EXPECT_TRUE(Near(target.Pixel(135, 240), {128, 128, 128}, 2));
        EXPECT_TRUE(Near(target.Pixel(0, 0), {128, 128, 128}, 2)) << "to the very edge";
        // Without a tint the result depends on the sprite alone: red at 128 of 255 over white
        // keeps 127 in green and blue.
        cover.sprite = OneColourSprite(8, 8, {255, 0, 0, 128});  // its own colour and alpha, times the tint
        cover.color = {1, 1, 1, 1};
        CollectVisible(t.rt.root(), kAllLayers, items);
        scene.Draw(items, target.all, t.rt.referenceResolution());
        EXPECT_TRUE(Near(target.Pixel(135, 240), {255, 127, 127}, 2));
    }
}

// Big pictures neither drawn nor under a cover for a while leave their
// textures and scaled copies; the ones on screen keep theirs, and a freed
// one that shows again is made again.
TEST_F(RenderTest, BigPicturesOffScreenForAWhileAreFreed) {
    SoftwareTarget target(540, 960);
    ASSERT_TRUE(target.renderer);
    auto picture = [](int w, int h) {
        auto p = std::make_shared<Picture>();
        p->width = w;
        p->height = h;
        p->rgba.resize(size_t(w) * h * 4, 255);
        p->rgba[0] = 0;  // not one colour
        return std::make_shared<Sprite>("picture", p);
    };
    Image& title = Fill(Box(t.rt.root(), "title", 0, 0, 1080, 1920), {1, 1, 1, 1});
    title.sprite = picture(1080, 1920);
    Fill(Box(t.rt.root(), "icon", 0, 0, 64, 64), {1, 1, 1, 1}).sprite = picture(64, 64);
    // Declared after the target, so it is destroyed first, while the SDL renderer still exists.
    SceneRenderer scene(target.renderer, fonts);
    scene.SetScaleOnce(true);
    // The empty list stands for the items under a cover: nothing here is kept for that reason.
    std::vector<VisibleItem> items, none;
    // One turn of the window's loop: collect, draw, then release. The time is passed in, so the
    // test can jump ahead without waiting, and the result tells whether anything was freed.
    auto frame = [&](double now) {
        CollectVisible(t.rt.root(), kAllLayers, items);
        scene.Draw(items, target.all, t.rt.referenceResolution());
        return scene.ReleaseUnseen(items, none, now);
    };
    EXPECT_FALSE(frame(0));
    const size_t shown = scene.pictureBytes();
    // The full-size texture alone takes 1080 * 1920 * 4 = 8294400 bytes; the copy and the icon
    // come on top.
    EXPECT_GE(shown, size_t(1080 * 1920 * 4)) << "the picture and its copy at the window's size";
    title.gameObject().SetActive(false);
    EXPECT_FALSE(frame(SceneRenderer::kUnseenSeconds / 2)) << "not at once: it may come back";
    // The title was last seen at time 0, so it has now been away for just over the limit.
    EXPECT_TRUE(frame(SceneRenderer::kUnseenSeconds + 0.1));
    EXPECT_GT(scene.pictureBytes(), 0u) << "the small picture on screen stays";
    EXPECT_LT(scene.pictureBytes(), SceneRenderer::kBigPictureBytes);
    EXPECT_FALSE(frame(10 * SceneRenderer::kUnseenSeconds)) << "nothing more to free";
    title.gameObject().SetActive(true);
    EXPECT_FALSE(frame(20 * SceneRenderer::kUnseenSeconds));
    // Equal to the first count, so showing the title again makes neither more nor fewer textures
    // than before.
    EXPECT_EQ(scene.pictureBytes(), shown) << "made again to be drawn";
    EXPECT_TRUE(Near(target.Pixel(270, 480), {255, 255, 255}));
}

// A big picture drawn only through its copy at the window's size for a
// while keeps the copy and leaves its full-size texture; a copy at a new
// size reads it again.
TEST_F(RenderTest, ABigPictureShownThroughItsScaledCopyKeepsOnlyTheCopy) {
    SoftwareTarget target(540, 960);
    ASSERT_TRUE(target.renderer);
    auto p = std::make_shared<Picture>();
    p->width = 1080;
    p->height = 1920;
    p->rgba.resize(size_t(p->width) * p->height * 4, 255);
    // Rows run from the top, so the first half of the bytes is the upper half of the picture.
    // Clearing red in white leaves cyan, and two colours keep the picture from being drawn as a
    // plain fill.
    for (size_t i = 0; i < p->rgba.size() / 2; i += 4) p->rgba[i] = 0;  // the upper half cyan
    Fill(Box(t.rt.root(), "background", 0, 0, 1080, 1920), {1, 1, 1, 1}).sprite =
        std::make_shared<Sprite>("background", p);
    SceneRenderer scene(target.renderer, fonts);
    scene.SetScaleOnce(true);
    std::vector<VisibleItem> items, none;
    auto frame = [&](const SDL_Rect& view, double now) {
        CollectVisible(t.rt.root(), kAllLayers, items);
        scene.Draw(items, view, t.rt.referenceResolution());
        return scene.ReleaseUnseen(items, none, now);
    };
    const size_t copy = 540 * 960 * 4;
    EXPECT_FALSE(frame(target.all, 0));
    // An exact sum, 2073600 + 8294400 bytes: the copy is made from the full-size texture, so after
    // the first frame both are there.
    EXPECT_EQ(scene.pictureBytes(), copy + 1080 * 1920 * 4);
    EXPECT_FALSE(frame(target.all, SceneRenderer::kUnseenSeconds / 2));
    // The background is on screen the whole time. What has gone unused for longer than the limit
    // is its full-size texture, since the later frames draw from the copy.
    EXPECT_TRUE(frame(target.all, SceneRenderer::kUnseenSeconds + 0.1));
    EXPECT_EQ(scene.pictureBytes(), copy) << "only the copy at the window's size";
    EXPECT_FALSE(frame(target.all, 3 * SceneRenderer::kUnseenSeconds)) << "drawn from the copy";
    EXPECT_TRUE(Near(target.Pixel(270, 100), {0, 255, 255}));
    EXPECT_TRUE(Near(target.Pixel(270, 900), {255, 255, 255}));
    // The copy does not fit this view, so the texture freed above has to be made again from the
    // picture's pixels.
    const SDL_Rect smaller{0, 0, 270, 480};
    EXPECT_FALSE(frame(smaller, 4 * SceneRenderer::kUnseenSeconds));
    EXPECT_TRUE(Near(target.Pixel(135, 50), {0, 255, 255})) << "a new size, from the picture read again";
    // Row 450 was in the cyan half of the earlier 960-row drawing, so white here proves that the
    // smaller view was really drawn.
    EXPECT_TRUE(Near(target.Pixel(135, 450), {255, 255, 255}));
}

// A picture that would hold up the frame due next is not begun; the
// smaller ones are, and the rest follows once there is room.
TEST_F(RenderTest, PreparingLeavesABigPictureForLaterWhenAFrameIsDueSoon) {
    SoftwareTarget target(270, 480);
    ASSERT_TRUE(target.renderer);
    auto picture = [](int w, int h) {
        auto p = std::make_shared<Picture>();
        p->width = w;
        p->height = h;
        p->rgba.resize(size_t(w) * h * 4, 200);
        // One differing byte keeps the picture from being of one colour, which would be drawn as a
        // fill and need no texture to prepare.
        p->rgba[0] = 0;
        return std::make_shared<Sprite>("picture", p);
    };
    Fill(Box(t.rt.root(), "background", 0, 0, 1080, 1920), {1, 1, 1, 1}).sprite = picture(1080, 1920);
    Fill(Box(t.rt.root(), "icon", 0, 0, 64, 64), {1, 1, 1, 1}).sprite = picture(64, 64);
    SceneRenderer scene(target.renderer, fonts);
    std::vector<VisibleItem> items;
    CollectVisible(t.rt.root(), kAllLayers, items);
    // The two calls differ in the last argument alone, so that is what makes the background wait.
    // False means that something is still to be done.
    EXPECT_FALSE(scene.Prepare(items, 1.0, 0.001)) << "the background waits";
    // The background comes first in drawing order, so the icon can be ready only if preparing goes
    // on past a picture it has to leave.
    EXPECT_EQ(scene.spriteCacheCount(), 1u) << "the small one is in";
    EXPECT_TRUE(scene.Prepare(items, 1.0));
    EXPECT_EQ(scene.spriteCacheCount(), 2u);
}

// --- partial redraws ----------------------------------------------------------------

// A kept frame brought up to date after one change must look like a fresh
// full drawing of the changed scene: every item that overlaps the redrawn
// area is drawn again in its order, and nothing outside it is touched.
struct PartialScene {
    // Pointers into the fixture's scene, set in SetUp, through which a case changes one thing. The
    // scene keeps the objects; nothing here is to be deleted.
    GameObject* group = nullptr;
    Image* backdrop = nullptr;
    Image* turned = nullptr;
    Image* underText = nullptr;
    Text* seconds = nullptr;
    Text* label = nullptr;
};

// One change to the scene and how much of the window it should cause to be drawn again.
struct PartialCase {
    const char* name;
    FrameCache::Drawn expected;
    std::function<void(PartialScene&)> change;
};

// GoogleTest finds this by its name and argument type and prints a failing case by name; otherwise
// it would print the raw bytes.
void PrintTo(const PartialCase& c, std::ostream* os) { *os << c.name; }

class PartialRedrawTest : public RenderTest, public ::testing::WithParamInterface<PartialCase> {
protected:
    // A quarter of the canvas each way, so four canvas units make one pixel.
    static constexpr int kWidth = 270, kHeight = 480;

    void SetUp() override {
        ASSERT_TRUE(fonts.ok()) << fonts.error();
        // A gradient backdrop, so a wrongly cleared or skipped pixel shows. One
        // level a texel: SDL's software renderer blits a clipped, magnified
        // picture from a first texel rounded anew at the clip edge, so inside a
        // redrawn area it may sit one texel off (a GPU's scissor does not).
        auto pic = std::make_shared<Picture>();
        pic->width = 64;
        pic->height = 64;
        pic->rgba.resize(64 * 64 * 4);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                uint8_t* px = &pic->rgba[size_t(y * 64 + x) * 4];
                // Red counts the columns and green the rows, so no two texels are alike and a
                // piece copied from the wrong place shows.
                px[0] = uint8_t(100 + x);
                px[1] = uint8_t(100 + y);
                px[2] = 90;
                px[3] = 255;
            }
        s.backdrop = &Fill(Box(t.rt.root(), "backdrop", 0, 0, 1080, 1920), {1, 1, 1, 1});
        s.backdrop->sprite = std::make_shared<Sprite>("gradient", pic);
        GameObject& turned = Box(t.rt.root(), "turned", 300, 900, 300, 120);
        turned.rect.pivot = {0.5f, 0.5f};
        turned.rect.localEulerAngles.z = 33;
        // Translucent on purpose: drawn a second time without the area being cleared first, it
        // would come out denser than in a fresh drawing.
        s.turned = &Fill(turned, {0.2f, 0.9f, 0.3f, 0.6f});
        // Lies within the clock's rectangle and is added before it, so a change of its colour
        // forces the text above to be drawn again too.
        s.underText = &Fill(Box(t.rt.root(), "underText", 150, 1450, 500, 150), {0.8f, 0.1f, 0.1f, 1});
        GameObject& clock = Box(t.rt.root(), "seconds", 100, 1400, 880, 300);  // the text overflows its rectangle
        // The pivot is still the lower left corner, so the clock turns about (100, 1400), and the
        // area it covers is larger than its own rectangle.
        clock.rect.localEulerAngles.z = -8;
        s.seconds = &clock.AddComponent<Text>();
        s.seconds->text = "07:30:05";
        s.seconds->fontSize = 200;
        s.seconds->color = {1, 1, 0.6f, 0.9f};
        s.seconds->outlineColor = {0, 0, 0, 1};
        s.seconds->outlineWidth = 16;  // wider than the padding around changed areas
        s.group = &Box(t.rt.root(), "group", 0, 200, 1080, 300);
        // The group draws nothing itself. Fading it changes the label alone, which lets the test
        // see whether an inherited alpha is noticed.
        s.group->AddComponent<CanvasGroup>().alpha = 0.8f;
        GameObject& labelBox = Box(*s.group, "label", 40, 20, 600, 120);
        s.label = &labelBox.AddComponent<Text>();
        s.label->text = "アラーム 6:30";
        s.label->fontSize = 60;
        s.label->alignment = TextAnchor::MiddleLeft;

        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_TRUE(surface);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_TRUE(renderer);
        scene.emplace(renderer, fonts);
        frames.emplace(renderer);
    }
    void TearDown() override {
        // The frame cache and scene renderer have to go before the SDL renderer that owns their
        // textures, and that before its surface.
        frames.reset();
        scene.reset();
        // TearDown runs even when an assertion stopped SetUp halfway, so either pointer may still
        // be null.
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }

    // Does one frame as the window would and reports how much was drawn. Presenting comes after
    // the update, so that Shown reads the finished frame.
    FrameCache::Drawn Update() {
        CollectVisible(t.rt.root(), kAllLayers, items);
        FrameCache::Drawn drawn = frames->Update(*scene, items, {0, 0, kWidth, kHeight}, t.rt.referenceResolution());
        frames->Present();
        return drawn;
    }
    // Reads back what is on the target now, tightly packed, so the bytes line up one to one with a
    // capture of the same size.
    std::vector<uint8_t> Shown() {
        std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
        EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), kWidth * 4), 0);
        return rgba;
    }

    PartialScene s;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::optional<SceneRenderer> scene;
    std::optional<FrameCache> frames;
    std::vector<VisibleItem> items;
};

TEST_P(PartialRedrawTest, LooksLikeAFreshFullDrawing) {
    const PartialCase& c = GetParam();
    ASSERT_EQ(Update(), FrameCache::Drawn::All) << "the first frame is drawn whole";
    // Needed before the change: it shows that the kept frame is settled, so what the next update
    // draws is due to the change alone.
    ASSERT_EQ(Update(), FrameCache::Drawn::Nothing) << "an unchanged frame draws nothing";
    c.change(s);
    EXPECT_EQ(Update(), c.expected);
    if (c.expected == FrameCache::Drawn::Part) {
        const SDL_Rect& area = frames->lastDrawn();
        // A part has to be really smaller than the whole: past this share of the window's 129600
        // pixels a partial redraw is not expected.
        EXPECT_LT(double(area.w) * area.h, FrameCache::kMaxPartialShare * kWidth * kHeight);
    }
    std::vector<uint8_t> kept = Shown();

    // Draws the changed scene from nothing, without the kept frame, as the picture to compare
    // with.
    PicturePtr fresh = CaptureScene(t.rt, kAllLayers, kWidth, kHeight, &fonts);
    ASSERT_TRUE(fresh && fresh->Valid());
    int differing = 0, worst = 0;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i % 4 == 3) continue;  // a capture's alpha is set opaque
        int d = std::abs(int(kept[i]) - int(fresh->rgba[i]));
        worst = std::max(worst, d);
        // A difference of one level is taken as rounding. Anything beyond it counts, and the worst
        // is kept for the message.
        if (d > 1) ++differing;
    }
    EXPECT_EQ(differing, 0) << "channels off by more than rounding; the worst by " << worst;
}

// Each change is small except the last two: hiding an object takes an item off the list, and the
// backdrop covers the whole window, so both expect a full drawing. The text that gets shorter
// checks that the area it used to cover is cleared as well.
INSTANTIATE_TEST_SUITE_P(
    Changes, PartialRedrawTest,
    ::testing::Values(PartialCase{"OutlinedTurnedTextTicks", FrameCache::Drawn::Part,
                                  [](PartialScene& s) { s.seconds->text = "07:30:06"; }},
                      PartialCase{"OutlinedTextGetsShorter", FrameCache::Drawn::Part,
                                  [](PartialScene& s) { s.seconds->text = "7:30"; }},
                      PartialCase{"TextGetsLonger", FrameCache::Drawn::Part,
                                  [](PartialScene& s) { s.label->text = "アラーム 6:30 (月火水木金)"; }},
                      PartialCase{"TurnedImageMoves", FrameCache::Drawn::Part,
                                  [](PartialScene& s) {
                                      // The image leaves one place and takes another, so both have
                                      // to be redrawn: without the old one a ghost of it would
                                      // stay behind.
                                      s.turned->gameObject().rect.anchoredPosition.x += 37;
                                      s.turned->gameObject().rect.localEulerAngles.z = 50;
                                  }},
                      PartialCase{"ImageUnderATextChangesColour", FrameCache::Drawn::Part,
                                  [](PartialScene& s) { s.underText->color.g = 0.7f; }},
                      PartialCase{"AlphaGroupFades", FrameCache::Drawn::Part,
                                  [](PartialScene& s) { s.group->GetComponent<CanvasGroup>()->alpha = 0.3f; }},
                      PartialCase{"ObjectHidden", FrameCache::Drawn::All,
                                  [](PartialScene& s) { s.turned->gameObject().SetActive(false); }},
                      PartialCase{"BackdropChanges", FrameCache::Drawn::All,
                                  [](PartialScene& s) { s.backdrop->color.r = 0.5f; }}),
    [](const ::testing::TestParamInfo<PartialCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A capture opens and closes its own font library while the app's stays open.
// The font file found once is remembered with its size and time, and found
// again from there while it is unchanged; a changed, missing or garbled
// note sends the look-up back to fontconfig.
TEST(FontLibraryTest, TheFontFileIsRememberedWhileItIsUnchanged) {
    TempFolder folder;
    // The note is in a subfolder that the test does not make, so the library has to create it
    // before it can write.
    const std::string note = folder.path + "/cache/font-file";
    std::string found;
    {
        FontLibrary first(note);
        ASSERT_TRUE(first.ok()) << first.error();
        // Taken as a copy, because the library is closed at the end of the block.
        found = first.path();
    }
    ASSERT_TRUE(std::filesystem::exists(note)) << "remembered";
    // A copy elsewhere, noted as the font: a library that finds it did not ask fontconfig.
    const std::string copy = folder.path + "/copy.ttf";
    std::filesystem::copy_file(found, copy);
    auto noteFor = [](const std::string& path) {
        // Zeroed, so that for a missing file, where stat fails, the note holds size 0 and time 0
        // and not leftover memory.
        struct stat st {};
        stat(path.c_str(), &st);
        // The note is three lines: the path, the size in bytes and the time of the last change in
        // nanoseconds.
        return path + "\n" + std::to_string(st.st_size) + "\n" +
               std::to_string((long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec) + "\n";
    };
    struct Case {
        const char* what;
        std::string text;
        // The copy's path means that the note was believed, and the path found first that the
        // library looked the font up again.
        std::string expected;
    } cases[] = {
        {"the noted file, unchanged", noteFor(copy), copy},
        {"a note of another size and time", copy + "\n1\n1\n", found},
        {"a note of a file that is gone", noteFor(copy + ".gone"), found},
        {"a garbled note", "not a note", found},
        {"a relative path", "copy.ttf\n1\n1\n", found},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The temporary stream closes at the end of this statement, so the note is complete on
        // disk before the library reads it. It is written anew each round, as the library writes
        // this file too.
        std::ofstream(note, std::ios::trunc) << c.text;
        FontLibrary fonts(note);
        ASSERT_TRUE(fonts.ok()) << fonts.error();
        EXPECT_EQ(fonts.path(), c.expected);
        EXPECT_NE(fonts.Get(40, false), nullptr) << "the font opens";
    }
}

TEST(FontLibraryTest, ASecondLibraryClosingLeavesTheFirstWorking) {
    FontLibrary app;
    ASSERT_TRUE(app.ok()) << app.error();
    TtfFontMetrics metrics(app);
    float before = metrics.Measure("時計", 40, false).x;
    { FontLibrary capture; }
    // Opened after another library has closed, so starting up again has to work while the first
    // one is still in use.
    FontLibrary fresh;  // sizes not opened before must still open
    // Size 40 was opened before the other library closed, so this shows that a font already open
    // still works.
    EXPECT_EQ(metrics.Measure("時計", 40, false).x, before);
    // Size 41 is new to this library, so it has to open a font file now, which would fail if the
    // closing library had shut down what they share.
    EXPECT_NE(app.Get(41, false), nullptr);
}

}  // namespace

namespace {

// Scaled copies go with the picture they were made from and stay within
// their budget however many sizes a picture is drawn at.
TEST(ScaledCopiesTest, GoWithTheirPictureAndStayWithinTheBudget) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(surface);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(renderer);
    {
        // The pixels are left unset, because the test looks at the textures' identity and number
        // and not at what they show.
        SDL_Texture* picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 8, 8);
        ASSERT_TRUE(picture);
        ScaledCopies copies(renderer);
        const SDL_Rect all{0, 0, 8, 8};
        SDL_Texture* first = copies.Get(picture, picture, all, 16, 16);
        ASSERT_TRUE(first);
        EXPECT_EQ(copies.Get(picture, picture, all, 16, 16), first) << "made once";
        // A side of zero, or one past the limit, gives null instead of a texture, so callers need
        // to be ready for that.
        EXPECT_EQ(copies.Get(picture, picture, all, 0, 16), nullptr);
        EXPECT_EQ(copies.Get(picture, picture, all, ScaledCopies::kMaxSide + 1, 4), nullptr);
        // Twenty more sizes than the cache has room for. The height of 3 keeps them all apart from
        // the 16 x 16 copy made above.
        for (int w = 1; w <= int(ScaledCopies::kEntries) + 20; ++w) copies.Get(picture, picture, all, w, 3);
        EXPECT_LE(copies.count(), ScaledCopies::kEntries);
        // Comes before the picture is destroyed, so that no copy stays filed under a texture that
        // no longer exists.
        copies.Forget(picture);
        EXPECT_EQ(copies.count(), 0u);
        SDL_DestroyTexture(picture);
    }
    // After the inner block, so the copies are gone before the renderer that made them.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}  // namespace

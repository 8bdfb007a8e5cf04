// In the smallest window the app allows a person to read in, 360 x 640,
// no label on any screen is drawn smaller than a desktop's small text
// (9 pt at 96 dpi: 12 pixels).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/screen_tour.h"
#include "support/test_runtime.h"

namespace {

constexpr float kSmallTextPixels = 12;

// The label's letters in window pixels: its size, every scale above it, the window's.
float DrawnPixels(const Text& text, float windowPerCanvas) {
    Affine2 m = text.gameObject().LocalToWorld();
    return float(text.DrawnFontSize()) * std::sqrt(std::abs(m.a * m.d - m.b * m.c)) * windowPerCanvas;
}

TEST(LabelSize, NoLabelIsSmallerThanSmallTextIn360x640) {
    for (const TourScreen& screen : TourScreens()) {
        SCOPED_TRACE(screen.name);
        TestRuntime t{LUMINABEL_ASSET_DIR};
        t.rt.FitCanvasTo({360, 640});
        if (!OpenTourScreen(t, screen)) continue;
        const float windowPerCanvas = 640 / t.rt.canvasSize().y;
        std::vector<Text*> texts;
        t.rt.root().GetComponentsInChildren<Text>(texts, false);
        for (const Text* text : texts) {
            if (text->text.empty() || text->color.a <= 0) continue;
            EXPECT_GE(DrawnPixels(*text, windowPerCanvas), kSmallTextPixels - 0.01f)
                << screen.name << ": \"" << text->text << "\" (" << text->gameObject().Path() << ", size "
                << text->DrawnFontSize() << ")";
        }
    }
}

}  // namespace

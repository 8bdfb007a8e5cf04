// The built small-figure atlas: every name the app asks for is there, each
// figure is drawn (not an empty cell) and no two figures are the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/resources.h"

namespace {

const char* const kFigures[] = {"mini_slm", "mini_slm_01", "mini_wdq", "mini_yrn",    "mini_yrn_01",
                                "mini_tlk", "mini_tlk_01", "mini_vne", "mini_vne_01", "mini_zub"};

double Covered(const Picture& p) {
    size_t opaque = 0;
    for (size_t i = 3; i < p.rgba.size(); i += 4) opaque += p.rgba[i] > 128;
    return double(opaque) / (double(p.width) * p.height);
}

TEST(PhotoFigureAtlas, EveryFigureIsDrawnAndDistinct) {
    Resources resources(LUMINABEL_ASSET_DIR);
    if (resources.LoadSpriteSheet("SDAtlas/SD").empty()) GTEST_SKIP() << "assets not built";
    std::vector<const Picture*> pictures;
    for (const char* name : kFigures) {
        SCOPED_TRACE(name);
        SpritePtr sprite = resources.LoadFromSheet("SDAtlas/SD", name);
        ASSERT_NE(sprite, nullptr);
        const Picture* p = sprite->Pixels();
        ASSERT_NE(p, nullptr);
        EXPECT_GT(Covered(*p), 0.2);
        EXPECT_LT(Covered(*p), 0.9);  // a figure, not a filled box
        pictures.push_back(p);
    }
    for (size_t a = 0; a < pictures.size(); ++a)
        for (size_t b = a + 1; b < pictures.size(); ++b)
            EXPECT_NE(pictures[a]->rgba, pictures[b]->rgba) << kFigures[a] << " / " << kFigures[b];
}

}  // namespace

// What lies under a full-screen opaque picture is not drawn, and a picture
// whose texture holds it keeps no second copy of its pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/engine/graphics.h"
#include "platform/render/visible_tree.h"
#include "support/test_runtime.h"

namespace {

// Builds tiny scenes and sprites by hand to check two savings. DropCovered takes what lies under a
// full-screen opaque picture out of the draw list, and a Sprite remembers whether it is opaque, so
// its pixels can be released. Each scene adds Below, Cover and Above in that order, because
// siblings are drawn in order, and a table row then alters only the cover. Solid supplies the
// pictures: every colour byte is 200 and every alpha byte is the one asked for.
PicturePtr Solid(int w, int h, uint8_t alpha) {
    auto p = std::make_shared<Picture>();
    p->width = w;
    p->height = h;
    p->rgba.assign(size_t(w) * h * 4, 200);
    for (size_t i = 3; i < p->rgba.size(); i += 4) p->rgba[i] = alpha;
    return p;
}

// One variation of the covering object. It is applied after the cover has been stretched and given
// its Image, so a row states only how it differs from a plain opaque full-screen image.
struct Cover {
    const char* name;
    std::function<void(GameObject&, Image&)> set;
    bool covers;
};

TEST(DropCovered, OnlyAFullScreenOpaqueUnturnedPictureHidesWhatIsUnder) {
    const Cover cases[] = {
        {"a plain opaque colour", [](GameObject&, Image&) {}, true},
        {"an opaque picture", [](GameObject&, Image& i) { i.sprite = std::make_shared<Sprite>("s", Solid(4, 4, 255)); },
         true},
        {"a picture with a see-through pixel",
         [](GameObject&, Image& i) {
             // Byte 7 is the alpha of the second pixel (1 * 4 + 3); one such pixel in sixteen is
             // enough to let the scene below show through.
             auto p = Solid(4, 4, 255);
             std::const_pointer_cast<Picture>(p)->rgba[7] = 10;
             i.sprite = std::make_shared<Sprite>("s", p);
         },
         false},
        {"a fading colour", [](GameObject&, Image& i) { i.color.a = 0.99f; }, false},
        {"a group fading it", [](GameObject& o, Image&) { o.AddComponent<CanvasGroup>().alpha = 0.5f; }, false},
        {"one pixel short",
         [](GameObject& o, Image&) {
             // On a stretched rectangle sizeDelta is added to the parent's size, so -1 leaves a
             // strip one unit wide uncovered.
             o.rect.sizeDelta = {-1, 0};
         },
         false},
        {"larger than the screen",
         [](GameObject& o, Image&) {
             // The cover has to contain the screen, not match it.
             o.rect.sizeDelta = {200, 200};
         },
         true},
        {"turned", [](GameObject& o, Image&) { o.rect.localEulerAngles.z = 1; }, false},
        {"partly filled",
         [](GameObject&, Image& i) {
             i.filled = true;
             i.fillAmount = 0.9f;
         },
         false},
    };
    for (const Cover& c : cases) {
        SCOPED_TRACE(c.name);
        TestRuntime t;
        GameObject& below = t.rt.root().AddChild("Below");
        below.AddComponent<Image>();
        GameObject& cover = t.rt.root().AddChild("Cover");
        cover.rect.Stretch();
        Image& image = cover.AddComponent<Image>();
        c.set(cover, image);
        GameObject& above = t.rt.root().AddChild("Above");
        above.AddComponent<Image>();
        t.rt.Boot();

        std::vector<VisibleItem> items, covered;
        CollectVisible(t.rt.root(), kAllLayers, items);
        // All three must be visible first, or a missing item could not be put down to DropCovered.
        ASSERT_EQ(items.size(), 3u);
        // Shortens items in place and moves the dropped ones to covered. The cover itself stays
        // and becomes the first item drawn.
        DropCovered(items, t.rt.referenceResolution(), covered);
        if (c.covers) {
            ASSERT_EQ(items.size(), 2u);
            EXPECT_EQ(items[0].object, &cover);
            EXPECT_EQ(items[1].object, &above);
            ASSERT_EQ(covered.size(), 1u);
            EXPECT_EQ(covered[0].object, &below);
        } else {
            EXPECT_EQ(items.size(), 3u);
            EXPECT_TRUE(covered.empty());
        }
    }
}

TEST(SpritePixels, OpaqueOnlyWhenEveryPixelHasFullAlpha) {
    struct Case {
        const char* name;
        size_t pixel;  // of 3 x 3; its alpha is changed
        uint8_t alpha;
        bool opaque;
    };
    const Case cases[] = {
        {"all full", 0, 255, true},
        {"the first pixel transparent", 0, 0, false},
        {"the last pixel almost full", 8, 254, false},
        {"a middle pixel half", 4, 128, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = std::make_shared<Picture>(*Solid(3, 3, 255));
        // Clears 16 bytes, the first four of nine pixels with their alpha, so the next loop has to
        // restore alpha before the case changes one.
        std::fill_n(p->rgba.begin(), 4 * 4, uint8_t(0));  // black colour bytes say nothing of alpha
        for (size_t i = 3; i < p->rgba.size(); i += 4) p->rgba[i] = 255;
        p->rgba[c.pixel * 4 + 3] = c.alpha;
        EXPECT_EQ(Sprite("s", p).Opaque(), c.opaque);
    }
    // A loader that yields no picture makes the sprite count as not opaque, so it hides nothing.
    EXPECT_FALSE(Sprite("broken", 4, 4, [] { return PicturePtr(); }).Opaque());
}

TEST(SpritePixels, ReleasedPixelsOfAFileAreReadAgainAndAGivenPictureStays) {
    int reads = 0;
    auto fromFile = std::make_shared<Sprite>("file", 4, 4, [&reads] {
        ++reads;
        return Solid(4, 4, 255);
    });
    ASSERT_TRUE(fromFile->Pixels());
    // Asked while the pixels are loaded; the answer outlives their release, so reads is still 1
    // below.
    EXPECT_TRUE(fromFile->Opaque());
    fromFile->ReleasePixels();
    EXPECT_FALSE(fromFile->loaded());
    EXPECT_TRUE(fromFile->Opaque()) << "known without reading again";
    EXPECT_EQ(reads, 1);
    ASSERT_TRUE(fromFile->Pixels());
    EXPECT_EQ(reads, 2);

    auto given = std::make_shared<Sprite>("photo", Solid(4, 4, 128));
    given->ReleasePixels();
    EXPECT_TRUE(given->loaded()) << "nothing to read it again from";
    EXPECT_FALSE(given->Opaque());
}

}  // namespace

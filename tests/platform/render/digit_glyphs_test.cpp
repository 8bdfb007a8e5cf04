// The clock's digits put together from kept glyphs must be the very pixels
// SDL_ttf renders for the whole line, at the sizes and outlines the window
// draws them with; and once each glyph is kept, a new second's string is
// made without SDL_ttf rendering anything.
#include "platform/render/digit_glyphs.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/render/font_library.h"

namespace {

std::string TwoDigits(int n) { return std::string(1, char('0' + n / 10)) + char('0' + n % 10); }

// The strings a clock shows: every second, minute and hour, and longer runs.
std::vector<std::string> ClockStrings() {
    std::vector<std::string> all;
    for (int n = 0; n < 100; ++n) all.push_back(TwoDigits(n));
    for (const char* t : {"0", "1", "7", "2024", "11111111", "9876543210"}) all.push_back(t);
    return all;
}

// Pixels of an ARGB8888 surface, row by row without the pitch's padding.
std::vector<uint32_t> PixelsOf(SDL_Surface* s) {
    std::vector<uint32_t> out(size_t(s->w) * size_t(s->h));
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&out[size_t(y) * size_t(s->w)], static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch),
                    size_t(s->w) * 4);
    SDL_UnlockSurface(s);
    return out;
}

struct GlyphCase {
    int pixelSize;
    bool bold;
    int outline;
};

class DigitGlyphsTest : public ::testing::TestWithParam<GlyphCase> {
protected:
    void SetUp() override { ASSERT_TRUE(fonts.ok()) << fonts.error(); }
    FontLibrary fonts;
};

TEST_P(DigitGlyphsTest, ALineOfKeptGlyphsIsTheLineSdlTtfRenders) {
    const GlyphCase c = GetParam();
    TTF_Font* font = fonts.Get(c.pixelSize, c.bold, c.outline);
    ASSERT_TRUE(font);
    DigitGlyphs digits;
    const SDL_Color white{255, 255, 255, 255};
    int made = 0;
    for (const std::string& line : ClockStrings()) {
        int w = 0, h = 0;
        ASSERT_EQ(TTF_SizeUTF8(font, line.c_str(), &w, &h), 0);
        if (c.outline == 0) {
            auto width = digits.Width(font, line);
            if (width) {
                EXPECT_EQ(*width, w) << line;
            }
        }
        SDL_Surface* composed = digits.Render(font, line, c.outline);
        if (!composed) continue;  // left to SDL_ttf: never made wrong
        ++made;
        SDL_Surface* whole = TTF_RenderUTF8_Blended(font, line.c_str(), white);
        ASSERT_TRUE(whole);
        ASSERT_EQ(composed->w, whole->w) << line;
        ASSERT_EQ(composed->h, whole->h) << line;
        EXPECT_EQ(PixelsOf(composed), PixelsOf(whole)) << "\"" << line << "\" differs";
        SDL_FreeSurface(whole);
        SDL_FreeSurface(composed);
    }
    if (c.bold) {
        EXPECT_EQ(made, int(ClockStrings().size())) << "the clock's bold digits are all made here";
    }
}

// The seconds (110 canvas pixels, outline 5) and the hour (200) in windows
// of 360 x 640 (a third), 540 x 960 (half) and 1080 x 1920 or 4K (whole
// and double), the ring card's time; regular digits too, checked where they
// are made here at all.
INSTANTIATE_TEST_SUITE_P(ClockSizes, DigitGlyphsTest,
                         ::testing::Values(GlyphCase{37, true, 2}, GlyphCase{67, true, 2}, GlyphCase{55, true, 3},
                                           GlyphCase{100, true, 3}, GlyphCase{110, true, 5}, GlyphCase{200, true, 5},
                                           GlyphCase{400, true, 10}, GlyphCase{85, true, 3}, GlyphCase{24, true, 0},
                                           GlyphCase{12, false, 0}, GlyphCase{40, false, 2}));

TEST(DigitGlyphs, ANewSecondIsMadeWithoutSdlTtfRenderingAgain) {
    FontLibrary fonts;
    ASSERT_TRUE(fonts.ok()) << fonts.error();
    TTF_Font* font = fonts.Get(57, true);
    ASSERT_TRUE(font);
    DigitGlyphs digits;
    SDL_Surface* first = digits.Render(font, "00", 0);
    ASSERT_TRUE(first);
    SDL_FreeSurface(first);
    const size_t kept = digits.renderedGlyphs();
    EXPECT_LE(kept, 11u) << "each glyph once, and the ten in one line to compare with";
    for (int n = 1; n < 60; ++n) {
        auto width = digits.Width(font, TwoDigits(n));
        ASSERT_TRUE(width);
        SDL_Surface* s = digits.Render(font, TwoDigits(n), 0);
        ASSERT_TRUE(s);
        SDL_FreeSurface(s);
    }
    EXPECT_EQ(digits.renderedGlyphs(), kept);
}

TEST(DigitGlyphs, OtherTextIsLeftToSdlTtf) {
    FontLibrary fonts;
    ASSERT_TRUE(fonts.ok()) << fonts.error();
    TTF_Font* font = fonts.Get(40, false);
    DigitGlyphs digits;
    for (const char* line : {"", "7:05", "7:05 AM", "午前", "1 2", "-1", "12\n34", "12345678901"}) {
        EXPECT_FALSE(DigitGlyphs::Covers(line)) << line;
        EXPECT_FALSE(digits.Width(font, line)) << line;
        EXPECT_EQ(digits.Render(font, line, 0), nullptr) << line;
    }
    EXPECT_FALSE(digits.Width(nullptr, "12"));
}

}  // namespace

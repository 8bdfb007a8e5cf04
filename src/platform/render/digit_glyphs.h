// A ticking clock's digits put together from glyphs rendered once each. A
// new string ("07", "08", ...) otherwise has SDL_ttf shape, measure and
// render the whole line again, which in the first minute after a start is
// most of what an idle clock spends. The line comes out as
// TTF_RenderUTF8_Blended makes it: white, the glyphs' coverage joined by OR
// as SDL_ttf joins glyphs that touch, each glyph where SDL_ttf puts it. A
// font whose digits do not all advance alike, or whose line put together so
// differs from SDL_ttf's own in a single pixel, is left to SDL_ttf. Main
// thread only.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

class DigitGlyphs {
public:
    // Whether the line is one these glyphs can make: one to kMaxDigits digits.
    static bool Covers(const std::string& line);
    static constexpr size_t kMaxDigits = 10;

    // The line's TTF_SizeUTF8 width with `font`; none when it is left to SDL_ttf.
    std::optional<int> Width(TTF_Font* font, const std::string& line) { return Measure(font, line, 0); }

    // The line as TTF_RenderUTF8_Blended renders it in white with `font`,
    // whose outline is `grow` (0 without); null when it is left to SDL_ttf.
    SDL_Surface* Render(TTF_Font* font, const std::string& line, int grow);

    size_t renderedGlyphs() const { return rendered_; }  // lines and glyphs SDL_ttf was asked to render
    static constexpr size_t kMaxFonts = 24;              // beyond: sizes of an earlier window, let go

private:
    struct Glyph {
        int width = 0, height = 0, measure = 0;  // the surface's size; TTF_SizeUTF8's width
        std::vector<uint8_t> alpha;
    };
    struct Font {
        bool usable = false;
        int height = 0;
        std::vector<int> at;  // at[k]: where the k-th digit of a line starts
        Glyph glyphs[10];
    };
    Font* Prepared(TTF_Font* font, int grow);
    std::optional<int> Measure(TTF_Font* font, const std::string& line, int grow);
    SDL_Surface* Compose(const Font& f, const std::string& line, int width);

    std::map<TTF_Font*, Font> fonts_;
    size_t rendered_ = 0;
};

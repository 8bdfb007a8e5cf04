#include "platform/render/digit_glyphs.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

namespace {

int MeasuredWidth(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    return TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0 ? w : -1;
}

// The alpha of each pixel of one of SDL_ttf's ARGB8888 surfaces.
bool AlphaOf(SDL_Surface* s, std::vector<uint8_t>& out) {
    if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_LockSurface(s) != 0) return false;
    out.resize(size_t(s->w) * size_t(s->h));
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
        for (int x = 0; x < s->w; ++x) {
            uint32_t pixel;
            std::memcpy(&pixel, row + size_t(x) * 4, 4);
            out[size_t(y) * size_t(s->w) + size_t(x)] = uint8_t(pixel >> 24);
        }
    }
    SDL_UnlockSurface(s);
    return true;
}

}  // namespace

bool DigitGlyphs::Covers(const std::string& line) {
    return !line.empty() && line.size() <= kMaxDigits && line.find_first_not_of("0123456789") == std::string::npos;
}

// A line of digits, as SDL_ttf lays it out: the k-th glyph at the k-th
// pen position (where a line of k zeros followed by one more would put it),
// the line as wide as its last glyph's extent or the pen after it, with
// the outline on either side, whichever is more.
std::optional<int> DigitGlyphs::Measure(TTF_Font* font, const std::string& line, int grow) {
    if (!font || !Covers(line)) return std::nullopt;
    const Font* f = Prepared(font, grow);
    if (!f) return std::nullopt;
    const size_t n = line.size();
    return std::max(f->at[n - 1] + f->glyphs[line[n - 1] - '0'].measure, f->at[n] + 2 * grow);
}

DigitGlyphs::Font* DigitGlyphs::Prepared(TTF_Font* font, int grow) {
    if (auto it = fonts_.find(font); it != fonts_.end()) return it->second.usable ? &it->second : nullptr;
    if (fonts_.size() >= kMaxFonts) fonts_.clear();
    Font& f = fonts_[font];
    const SDL_Color white{255, 255, 255, 255};
    const int zero = MeasuredWidth(font, "0");
    for (size_t k = 0; k <= kMaxDigits; ++k) f.at.push_back(MeasuredWidth(font, std::string(k + 1, '0')) - zero);
    bool ok = zero > 0;
    for (int d = 0; d < 10 && ok; ++d) {
        const std::string digit(1, char('0' + d));
        // Every digit advances the pen as a zero does.
        ok = MeasuredWidth(font, digit + "0") == MeasuredWidth(font, "00");
        Glyph& g = f.glyphs[d];
        g.measure = MeasuredWidth(font, digit);
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, digit.c_str(), white);
        ++rendered_;
        ok = ok && AlphaOf(s, g.alpha) && g.measure == s->w && (d == 0 || s->h == f.height);
        if (s) {
            g.width = s->w;
            g.height = f.height = s->h;
            SDL_FreeSurface(s);
        }
    }
    // The proof: all ten in one line, put together, pixel for pixel as SDL_ttf renders them.
    if (ok) {
        f.usable = true;
        const std::string all = "0123456789";
        std::optional<int> width = Measure(font, all, grow);
        SDL_Surface* composed = width ? Compose(f, all, *width) : nullptr;
        SDL_Surface* whole = TTF_RenderUTF8_Blended(font, all.c_str(), white);
        ++rendered_;
        std::vector<uint8_t> a, b;
        f.usable = composed && whole && composed->w == whole->w && composed->h == whole->h && AlphaOf(composed, a) &&
                   AlphaOf(whole, b) && a == b;
        if (composed) SDL_FreeSurface(composed);
        if (whole) SDL_FreeSurface(whole);
    }
    return f.usable ? &f : nullptr;
}

SDL_Surface* DigitGlyphs::Compose(const Font& f, const std::string& line, int width) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, f.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    if (SDL_LockSurface(s) != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    std::vector<uint8_t> alpha(size_t(width) * size_t(f.height), 0);
    for (size_t k = 0; k < line.size(); ++k) {
        const Glyph& g = f.glyphs[line[k] - '0'];
        const int x0 = f.at[k];
        for (int y = 0; y < g.height; ++y)
            for (int x = std::max(0, -x0); x < g.width && x0 + x < width; ++x)
                alpha[size_t(y) * size_t(width) + size_t(x0 + x)] |= g.alpha[size_t(y) * size_t(g.width) + size_t(x)];
    }
    for (int y = 0; y < f.height; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = uint32_t(alpha[size_t(y) * size_t(width) + size_t(x)]) << 24 | 0x00FFFFFFu;
            std::memcpy(row + size_t(x) * 4, &pixel, 4);
        }
    }
    SDL_UnlockSurface(s);
    return s;
}

SDL_Surface* DigitGlyphs::Render(TTF_Font* font, const std::string& line, int grow) {
    std::optional<int> width = Measure(font, line, grow);
    const Font* f = width ? Prepared(font, grow) : nullptr;
    return f ? Compose(*f, line, *width) : nullptr;
}

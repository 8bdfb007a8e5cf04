// The app's font: found through fontconfig (IPAex Gothic first, then any
// font for Japanese), opened with SDL_ttf once per pixel size and style.
// The file is mapped into memory once and every size reads from there, so
// drawing a ticking second makes no file reads. Main thread only.
#pragma once
#include <map>
#include <string>
#include <tuple>

#include "platform/engine/graphics.h"

typedef struct _TTF_Font TTF_Font;

class FontLibrary {
public:
    // Initialises SDL_ttf and looks the font file up. With `rememberIn`, the
    // preferred font's file is kept there, with its size and time, and found
    // again without reading fontconfig's whole configuration while the file
    // is unchanged.
    explicit FontLibrary(const std::string& rememberIn = "");
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    bool ok() const { return !path_.empty() && ttfReady_; }
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }  // why there is no font

    // Null without a font. Sizes are clamped to a sane range.
    TTF_Font* Get(int pixelSize, bool bold, int outline = 0);

private:
    std::string path_;
    std::string error_;
    bool ttfReady_ = false;
    void* map_ = nullptr;  // the font file, read-only; null: each size opens the file itself
    size_t mapSize_ = 0;
    std::map<std::tuple<int, bool, int>, TTF_Font*> fonts_;
};

// The fontconfig file of the first font that fits; empty when none does.
// `preferred` tells whether it is the preferred family's.
std::string FindJapaneseFontFile(bool* preferred = nullptr);

// Text sizes from the real font; a rough estimate when there is none.
class TtfFontMetrics : public FontMetrics {
public:
    explicit TtfFontMetrics(FontLibrary& fonts) : fonts_(fonts) {}
    Vec2 Measure(const std::string& utf8, int fontSize, bool bold) const override;

private:
    FontLibrary& fonts_;
};

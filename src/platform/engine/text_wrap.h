// Line breaking for text drawn in a box of a given width. Japanese breaks
// between any two characters; a run of Latin letters, digits and signs (a
// word, a link) moves to the next line whole, and is split only when it is
// wider than a line by itself: after a '/', '.', '-', '?', '&', '=', '_' or
// '#' that fits, and only where none does, between two characters.
#pragma once
#include <string>

#include "platform/engine/graphics.h"

// `text` in lines no wider than `width` at `fontSize`; kept line breaks
// stay, a space where a line breaks goes.
std::string WrapText(const FontMetrics& fonts, const std::string& text, int fontSize, bool bold, float width);

// `text` on one line no wider than `width`: as it is when it fits, else its
// start and its end (where a file's name tells its kind) with "…" between.
std::string ShortenToWidth(const FontMetrics& fonts, const std::string& text, int fontSize, bool bold, float width);

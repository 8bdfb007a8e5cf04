// Small picture helpers for tests that look at captures.
#pragma once
#include <string>

#include "platform/engine/graphics.h"

// A PNG file decoded to RGBA; null when missing or broken.
PicturePtr LoadPngFile(const std::string& path);
// Mean difference per colour channel (0..255) of two same-size pictures over a region.
double MeanDifference(const Picture& a, const Picture& b, int x0, int y0, int w, int h);
// Every pixel (nearly) black.
bool AllBlack(const Picture& p);

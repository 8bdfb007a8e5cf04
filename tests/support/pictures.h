// Small picture helpers for tests that look at captures.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/graphics.h"

// A PNG file decoded to RGBA; null when missing or broken.
PicturePtr LoadPngFile(const std::string& path);
// Mean difference per colour channel (0..255) of two same-size pictures over a region.
double MeanDifference(const Picture& a, const Picture& b, int x0, int y0, int w, int h);
// Every pixel (nearly) black.
bool AllBlack(const Picture& p);

// Picture files as a user's camera or editor writes them, for the loader's tests.
// A JPEG of `picture`, with an EXIF orientation tag when `orientation` is not 0.
std::vector<uint8_t> EncodeJpeg(const Picture& picture, int orientation = 0, int quality = 95);
std::vector<uint8_t> EncodeWebp(const Picture& picture, bool lossless);
// A picture split into four coloured quarters: red top left, green top
// right, blue bottom left, white bottom right.
Picture Quarters(int width, int height);
struct Rgb {
    int r, g, b;
};
// Colours of the quarters.
constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};
// The pixel at (x, y), y down, is within a little of `want`.
::testing::AssertionResult Near(const Picture& p, int x, int y, Rgb want);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A PNG header that claims width x height and stops there.
std::vector<uint8_t> ClaimingPng(uint32_t width, uint32_t height);
// How many megabytes more a child process that runs `work` holds at its peak
// than it held at its start; -1 when `work` fails (exits).
long ChildPeakMegabytes(const std::function<void()>& work);

// Hostile files, small on disk and costly to read.
// A PNG of 141 bytes: a 640 x 480 header, then a chunk of `kind` ("tEXt",
// "sPLT", ...) that declares `declared` bytes and holds none of them.
std::vector<uint8_t> ChunkBombPng(const char* kind, uint32_t declared = 0x7FFFFFFF);
// A valid PNG of width x height zero pixels at `depth` bits (colour type 2,
// RGB), whatever its size: its deflate stream is one block of zeros repeated.
std::vector<uint8_t> ZeroPng(uint32_t width, uint32_t height, int depth);
// A valid grey progressive JPEG of side x side: one DC scan, then `acScans`
// identical AC scans that are each one run of empty blocks.
std::vector<uint8_t> ManyScanJpeg(int side, int acScans);

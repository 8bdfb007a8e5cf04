#include "support/pictures.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/engine/resources.h"

PicturePtr LoadPngFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string error;
    return DecodePng(bytes, &error);
}

double MeanDifference(const Picture& a, const Picture& b, int x0, int y0, int w, int h) {
    if (a.width != b.width || a.height != b.height || x0 < 0 || y0 < 0 || x0 + w > a.width || y0 + h > a.height)
        return 255;
    double sum = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            for (int c = 0; c < 3; ++c) {
                size_t i = (size_t(y) * a.width + x) * 4 + c;
                sum += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
            }
    return sum / (double(w) * h * 3);
}

bool AllBlack(const Picture& p) {
    for (size_t i = 0; i + 2 < p.rgba.size(); i += 4)
        if (p.rgba[i] > 8 || p.rgba[i + 1] > 8 || p.rgba[i + 2] > 8) return false;
    return true;
}

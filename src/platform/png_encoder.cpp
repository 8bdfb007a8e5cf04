// RGB PNG encoding for captures. A full-screen capture is 6 MB of pixels;
// one zlib stream over it takes far longer than the capture itself, so the
// rows are cut into bands that deflate in parallel. Each band ends on a
// byte boundary (a sync flush), so the bands joined are one valid stream,
// and their Adler-32 sums combine into the stream's.
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/resources.h"

namespace {

constexpr int kLevel = 2;  // small files at a fraction of the default level's time
constexpr int kMinRowsPerBand = 64;
constexpr unsigned kMaxBands = 8;

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
    Put32(out, uint32_t(size));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    uLong crc = crc32(0L, out.data() + start, uInt(4));
    if (size) crc = crc32_z(crc, data, size);
    Put32(out, uint32_t(crc));
}

// Each row: filter type 1 (Sub) and the row's differences to the pixel on
// its left; Sub is cheap and suits the smooth gradients of the screens.
void FilterRows(const Picture& p, int row0, int row1, uint8_t* out) {
    const size_t stride = size_t(p.width) * 3 + 1;
    for (int y = row0; y < row1; ++y) {
        uint8_t* dst = out + size_t(y - row0) * stride;
        const uint8_t* src = p.rgba.data() + size_t(y) * p.width * 4;
        dst[0] = 1;
        uint8_t pr = 0, pg = 0, pb = 0;
        for (int x = 0; x < p.width; ++x, src += 4) {
            uint8_t* d = dst + 1 + size_t(x) * 3;
            d[0] = uint8_t(src[0] - pr);
            d[1] = uint8_t(src[1] - pg);
            d[2] = uint8_t(src[2] - pb);
            pr = src[0];
            pg = src[1];
            pb = src[2];
        }
    }
}

struct Band {
    int row0 = 0, row1 = 0;
    std::vector<uint8_t> raw, deflated;
    uLong adler = 1;
    bool ok = false;
};

// Raw deflate of one band; the last band finishes the stream.
void DeflateBand(const Picture& p, Band& band, bool last) {
    const size_t stride = size_t(p.width) * 3 + 1;
    band.raw.resize(stride * size_t(band.row1 - band.row0));
    FilterRows(p, band.row0, band.row1, band.raw.data());
    band.adler = adler32_z(1L, band.raw.data(), band.raw.size());

    z_stream z{};
    if (deflateInit2(&z, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    band.deflated.resize(deflateBound(&z, uLong(band.raw.size())) + 16);
    z.next_in = band.raw.data();
    z.avail_in = uInt(band.raw.size());
    z.next_out = band.deflated.data();
    z.avail_out = uInt(band.deflated.size());
    int rc = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    band.ok = last ? rc == Z_STREAM_END : (rc == Z_OK && z.avail_in == 0);
    band.deflated.resize(z.total_out);
    deflateEnd(&z);
    std::vector<uint8_t>().swap(band.raw);
}

}  // namespace

std::vector<uint8_t> EncodePngRgb(const Picture& picture) {
    if (!picture.Valid()) return {};
    const int h = picture.height;
    unsigned hw = std::max(1u, std::thread::hardware_concurrency());
    int bands = int(std::min({hw, kMaxBands, unsigned(std::max(1, h / kMinRowsPerBand))}));
    std::vector<Band> work(static_cast<size_t>(bands));
    for (int i = 0; i < bands; ++i) {
        work[size_t(i)].row0 = h * i / bands;
        work[size_t(i)].row1 = h * (i + 1) / bands;
    }
    {
        std::vector<std::jthread> threads;
        for (int i = 1; i < bands; ++i)
            threads.emplace_back(
                [&picture, &work, i, bands] { DeflateBand(picture, work[size_t(i)], i == bands - 1); });
        DeflateBand(picture, work[0], bands == 1);
    }

    std::vector<uint8_t> idat{0x78, 0x5E};  // zlib header: deflate, 32K window, "fast" level
    uLong adler = 1;
    for (const Band& band : work) {
        if (!band.ok) return {};
        idat.insert(idat.end(), band.deflated.begin(), band.deflated.end());
        adler = adler32_combine(adler, band.adler, z_off_t(size_t(picture.width) * 3 + 1) * (band.row1 - band.row0));
    }
    Put32(idat, uint32_t(adler));

    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.reserve(idat.size() + 64);
    uint8_t header[13];
    auto be = [](uint8_t* d, uint32_t v) {
        d[0] = uint8_t(v >> 24);
        d[1] = uint8_t(v >> 16);
        d[2] = uint8_t(v >> 8);
        d[3] = uint8_t(v);
    };
    be(header, uint32_t(picture.width));
    be(header + 4, uint32_t(picture.height));
    header[8] = 8;   // bits per channel
    header[9] = 2;   // RGB
    header[10] = 0;  // deflate
    header[11] = 0;  // adaptive filtering
    header[12] = 0;  // no interlace
    PutChunk(out, "IHDR", header, sizeof header);
    PutChunk(out, "IDAT", idat.data(), idat.size());
    PutChunk(out, "IEND", nullptr, 0);
    return out;
}

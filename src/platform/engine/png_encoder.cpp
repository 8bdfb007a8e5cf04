// RGB PNG encoding for captures. A full-screen capture is 6 MB of pixels;
// one zlib stream over it takes far longer than the capture itself, so the
// rows are cut into bands that deflate in parallel. Each band ends on a
// byte boundary (a sync flush), so the bands joined are one valid stream,
// and their Adler-32 sums combine into the stream's.
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/engine/resources.h"

namespace {

constexpr int kMinRowsPerBand = 64;
constexpr unsigned kMaxBands = 8;
// Rows are filtered a few at a time into a buffer that stays in the cache,
// instead of a filtered copy of the whole band.
constexpr int kRowsPerStep = 16;

void Put32(uint8_t* d, uint32_t v) {
    d[0] = uint8_t(v >> 24);
    d[1] = uint8_t(v >> 16);
    d[2] = uint8_t(v >> 8);
    d[3] = uint8_t(v);
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t b[4];
    Put32(b, v);
    out.insert(out.end(), b, b + 4);
}

// Ends the chunk whose type is at `typeAt` and whose data runs to the end of
// `out`: fills in the length before the type and appends the checksum.
void FinishChunk(std::vector<uint8_t>& out, size_t typeAt) {
    const size_t size = out.size() - typeAt - 4;
    Put32(out.data() + typeAt - 4, uint32_t(size));
    Put32(out, uint32_t(crc32_z(0L, out.data() + typeAt, size + 4)));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
    out.resize(out.size() + 4);  // the length, filled in by FinishChunk
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    FinishChunk(out, typeAt);
}

// Each row: filter type 1 (Sub) and the row's differences to the pixel on
// its left. Sub turns the flat areas and soft gradients of the screens into
// runs of equal bytes, which the run-length deflate below takes quickly.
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
    std::vector<uint8_t> deflated;
    uLong adler = 1;
    bool ok = false;
};

// Feeds `size` bytes to the stream, growing band.deflated as it fills.
bool Deflate(z_stream& z, Band& band, uint8_t* data, size_t size, int flush) {
    z.next_in = data;
    z.avail_in = uInt(size);
    size_t used = z.total_out;
    do {
        if (used == band.deflated.size()) band.deflated.resize(std::max<size_t>(band.deflated.size() * 2, 1 << 16));
        z.next_out = band.deflated.data() + used;
        z.avail_out = uInt(std::min<size_t>(band.deflated.size() - used, UINT_MAX));
        int rc = deflate(&z, flush);
        if (rc == Z_STREAM_ERROR) return false;
        used = z.total_out;
        if (rc == Z_STREAM_END) return true;
    } while (z.avail_out == 0);
    return flush != Z_FINISH && z.avail_in == 0;
}

// Raw deflate of one band; the last band finishes the stream.
void DeflateBand(const Picture& p, Band& band, bool last) {
    const size_t stride = size_t(p.width) * 3 + 1;
    std::vector<uint8_t> rows(stride * kRowsPerStep);
    // Z_RLE looks only for repeats of the byte before, which is what Sub
    // leaves: on screens a little smaller than the fast levels, on noisy
    // camera pictures an eighth smaller, and faster on both. Its level only
    // has to be above 0.
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) return;
    // A start for the output; screens deflate to a tenth, noisy pictures grow it.
    band.deflated.resize(stride * size_t(band.row1 - band.row0) / 8 + 64);
    band.ok = true;
    for (int y = band.row0; y < band.row1 && band.ok; y += kRowsPerStep) {
        const int n = std::min(kRowsPerStep, band.row1 - y);
        FilterRows(p, y, y + n, rows.data());
        const size_t size = stride * size_t(n);
        band.adler = adler32_z(band.adler, rows.data(), size);
        const int flush = y + n < band.row1 ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
        band.ok = Deflate(z, band, rows.data(), size, flush);
    }
    band.deflated.resize(z.total_out);
    deflateEnd(&z);
}

}  // namespace

std::vector<uint8_t> EncodePngRgb(const Picture& picture) {
    // A step's rows go to zlib in one call.
    if (!picture.Valid() || size_t(picture.width) * 3 + 1 > UINT_MAX / kRowsPerStep) return {};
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

    size_t deflated = 0;
    for (const Band& band : work) {
        if (!band.ok) return {};
        deflated += band.deflated.size();
    }
    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.reserve(out.size() + 3 * 12 + 13 + 2 + deflated + 4);
    uint8_t header[13];
    Put32(header, uint32_t(picture.width));
    Put32(header + 4, uint32_t(picture.height));
    header[8] = 8;   // bits per channel
    header[9] = 2;   // RGB
    header[10] = 0;  // deflate
    header[11] = 0;  // adaptive filtering
    header[12] = 0;  // no interlace
    PutChunk(out, "IHDR", header, sizeof header);

    // The bands go straight into the IDAT chunk: one copy of the stream.
    out.resize(out.size() + 4);
    const size_t typeAt = out.size();
    const uint8_t start[] = {'I', 'D', 'A', 'T', 0x78, 0x01};  // zlib header: deflate, 32K window, fastest
    out.insert(out.end(), start, start + sizeof start);
    uLong adler = 1;
    for (const Band& band : work) {
        out.insert(out.end(), band.deflated.begin(), band.deflated.end());
        adler = adler32_combine(adler, band.adler, z_off_t(size_t(picture.width) * 3 + 1) * (band.row1 - band.row0));
    }
    Put32(out, uint32_t(adler));
    FinishChunk(out, typeAt);
    PutChunk(out, "IEND", nullptr, 0);
    return out;
}

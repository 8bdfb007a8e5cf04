/*
 * Encodes pictures as JPEG and WebP, compares their pixels, and builds image files whose headers
 * or scans ask far more of a decoder than their size suggests. ZeroPng and ChunkBombPng grow from
 * PngStart, ClaimingPng rewrites the header of a real PNG, and ManyScanJpeg is put together from
 * JpegSegment and JpegBits. ChildPeakMegabytes runs work in a forked child, so that its memory
 * growth is measured apart from the test process.
 */
#include "support/pictures.h"

#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <webp/encode.h>

#include "platform/engine/resources.h"

PicturePtr LoadPngFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string error;
    return DecodePng(bytes, &error);
}

double MeanDifference(const Picture& a, const Picture& b, int x0, int y0, int w, int h) {
    // 255 is the largest mean there can be, so a size mismatch or a rectangle outside the picture
    // reads as wholly different.
    if (a.width != b.width || a.height != b.height || x0 < 0 || y0 < 0 || x0 + w > a.width || y0 + h > a.height)
        return 255;
    double sum = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            for (int c = 0; c < 3; ++c) {
                size_t i = (size_t(y) * a.width + x) * 4 + c;
                sum += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
            }
    // Averaged over the three colour channels, alpha left out: in a 2 x 1 rectangle, one channel
    // off by 60 gives 60 / 6 = 10. w and h must be above zero.
    return sum / (double(w) * h * 3);
}

bool AllBlack(const Picture& p) {
    // Values up to 8 still pass as black; alpha is ignored, and a picture without pixels counts as
    // black.
    for (size_t i = 0; i + 2 < p.rgba.size(); i += 4)
        if (p.rgba[i] > 8 || p.rgba[i + 1] > 8 || p.rgba[i + 2] > 8) return false;
    return true;
}

std::vector<uint8_t> EncodeJpeg(const Picture& picture, int orientation, int quality) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the buffer itself and settles out and size in jpeg_finish_compress, so
    // they are read only after that and released with free.
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(picture.width);
    cinfo.image_height = JDIMENSION(picture.height);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_RGBA;
    // The defaults depend on in_color_space, which must be set first; quality then adjusts the
    // tables they installed.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    if (orientation) {
        // "Exif\0\0", little-endian TIFF, IFD0 with the one orientation entry.
        const uint8_t o = uint8_t(orientation);
        const uint8_t exif[] = {'E',  'x',  'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0,
                                0x12, 0x01, 3,   0,   1, 0, 0,   0,   o,  0, 0, 0, 0, 0, 0, 0};
        // A marker has to come after jpeg_start_compress and before the first scanline.
        // Orientation 0 leaves the Exif segment out.
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif, sizeof exif);
    }
    while (cinfo.next_scanline < cinfo.image_height) {
        // jpeg_write_scanlines advances next_scanline, which is the loop's only counter.
        JSAMPROW row = const_cast<uint8_t*>(picture.rgba.data()) + size_t(cinfo.next_scanline) * picture.width * 4;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

std::vector<uint8_t> EncodeWebp(const Picture& picture, bool lossless) {
    uint8_t* out = nullptr;
    size_t size =
        lossless ? WebPEncodeLosslessRGBA(picture.rgba.data(), picture.width, picture.height, picture.width * 4, &out)
                 : WebPEncodeRGBA(picture.rgba.data(), picture.width, picture.height, picture.width * 4, 90, &out);
    // A failed encode reports size 0 and so gives an empty result.
    std::vector<uint8_t> bytes(out, out + size);
    WebPFree(out);
    return bytes;
}

Picture Quarters(int width, int height) {
    static constexpr uint8_t kColours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    Picture p;
    p.width = width;
    p.height = height;
    p.rgba.resize(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Adds 2 for the lower half and 1 for the right: red and green on top, blue and white
            // below. An odd size gives the extra row or column to the lower or right part.
            const uint8_t* c = kColours[(y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0)];
            uint8_t* px = p.rgba.data() + (size_t(y) * width + x) * 4;
            px[0] = c[0], px[1] = c[1], px[2] = c[2], px[3] = 255;
        }
    return p;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> ClaimingPng(uint32_t width, uint32_t height) {
    std::vector<uint8_t> png = EncodePngRgb(Quarters(64, 64));
    for (int i = 0; i < 4; ++i) {
        // IHDR comes first in a PNG, so width lies at bytes 16 to 19 and height at 20 to 23, both
        // big-endian.
        png[16 + i] = uint8_t(width >> (24 - 8 * i));
        png[20 + i] = uint8_t(height >> (24 - 8 * i));
    }
    // The checksum covers the four type bytes and 13 data bytes, hence 17 from offset 12, and is
    // stored at 29.
    uint32_t crc = uint32_t(crc32(0, png.data() + 12, 17));  // the IHDR chunk stays valid
    for (int i = 0; i < 4; ++i) png[29 + i] = uint8_t(crc >> (24 - 8 * i));
    // The file is 69 bytes long whatever dimensions it claims.
    png.resize(69);
    return png;
}

namespace {
// The peak resident size in kB, a high-water mark that does not fall when memory is freed; 0 when
// the line is not found.
long PeakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}
}  // namespace

long ChildPeakMegabytes(const std::function<void()>& work) {
    pid_t pid = fork();
    if (pid == 0) {
        long before = PeakResidentKb();
        work();
        // An exit status holds 8 bits, so growth is given in whole megabytes and capped at 250:
        // 30720 kB exits with 30, 300 MB with 250. _exit keeps the child from running the test
        // process's exit handlers.
        _exit(int(std::clamp((PeakResidentKb() - before) / 1024, 0L, 250L)));
    }
    int status = 0;
    // A child ended by a signal has no exit status and gives -1, as a failed fork does.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

::testing::AssertionResult Near(const Picture& p, int x, int y, Rgb want) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height || !p.Valid())
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is outside the picture";
    const uint8_t* px = p.rgba.data() + (size_t(y) * p.width + x) * 4;
    // Each channel may be off by less than 40, which leaves room for lossy encoding.
    if (std::abs(px[0] - want.r) < 40 && std::abs(px[1] - want.g) < 40 && std::abs(px[2] - want.b) < 40)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << int(px[0]) << "," << int(px[1])
                                         << "," << int(px[2]);
}

namespace {
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (24 - 8 * i)));
}

void PngChunk(std::vector<uint8_t>& out, const char* kind, const std::vector<uint8_t>& data) {
    Put32(out, uint32_t(data.size()));
    // Marked after the length field, because the checksum covers the kind and the data but not the
    // length.
    const size_t at = out.size();
    out.insert(out.end(), kind, kind + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, uint32_t(crc32(0, out.data() + at, uInt(out.size() - at))));
}

std::vector<uint8_t> PngStart(uint32_t width, uint32_t height, int depth) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    Put32(ihdr, width);
    Put32(ihdr, height);
    // Colour type 2 is RGB without alpha or palette. Signature and IHDR together take 8 + 25 = 33
    // bytes.
    ihdr.insert(ihdr.end(), {uint8_t(depth), 2, 0, 0, 0});
    PngChunk(png, "IHDR", ihdr);
    return png;
}

// Raw deflate of `count` zeros, ended by a full flush (or the final block).
std::vector<uint8_t> DeflateZeros(size_t count, bool last) {
    z_stream z{};
    // Negative window bits give raw deflate with no header or checksum, so pieces can be joined
    // into one stream.
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> zeros(count, 0), out(deflateBound(&z, uLong(count)) + 64);
    z.next_in = zeros.data();
    z.avail_in = uInt(count);
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    // A full flush ends on a byte boundary and forgets earlier data, which lets the same block be
    // repeated; only Z_FINISH marks the end of the stream.
    deflate(&z, last ? Z_FINISH : Z_FULL_FLUSH);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

// Bits of a JPEG entropy-coded segment, with its 0xFF bytes stuffed.
class JpegBits {
public:
    void Put(uint32_t value, int length) {
        // Highest bit first: Put(5, 3) writes 1, 0, 1. A length of 0 writes nothing.
        for (int i = length - 1; i >= 0; --i) {
            acc_ = (acc_ << 1) | ((value >> i) & 1);
            if (++n_ == 8) {
                out_.push_back(uint8_t(acc_));
                // Without the zero after it, a decoder would take 0xFF for the start of a marker.
                if (acc_ == 0xFF) out_.push_back(0);
                acc_ = n_ = 0;
            }
        }
    }
    // Fills the last byte with ones, as JPEG requires; nothing is added when the bits already end
    // on a byte.
    std::vector<uint8_t> Done() {
        while (n_) Put(1, 1);
        return out_;
    }

private:
    std::vector<uint8_t> out_;
    uint32_t acc_ = 0;
    int n_ = 0;
};

void JpegSegment(std::vector<uint8_t>& out, uint8_t marker, const std::vector<uint8_t>& payload) {
    // The stored length counts its own two bytes, so a payload may hold at most 65533.
    out.insert(out.end(), {0xFF, marker, uint8_t((payload.size() + 2) >> 8), uint8_t(payload.size() + 2)});
    out.insert(out.end(), payload.begin(), payload.end());
}
}  // namespace

std::vector<uint8_t> ChunkBombPng(const char* kind, uint32_t declared) {
    std::vector<uint8_t> png = PngStart(640, 480, 8);
    Put32(png, declared);
    png.insert(png.end(), kind, kind + 4);
    // 33 bytes of start, 4 of length and 4 of kind leave 100 zero bytes of data, however many are
    // declared.
    png.resize(141, 0);
    return png;
}

std::vector<uint8_t> ZeroPng(uint32_t width, uint32_t height, int depth) {
    // At 640 x 480 and depth 8 a row is 1 + 1920 = 1921 bytes and the total 922080, less than one
    // block, so the tail holds it all.
    const uint64_t row = 1 + uint64_t(width) * 3 * uint64_t(depth) / 8;  // the filter byte, then RGB
    const uint64_t total = row * height;
    constexpr size_t kBlock = size_t(1) << 20;
    const std::vector<uint8_t> block = DeflateZeros(kBlock, false);
    std::vector<uint8_t> idat = {0x78, 0xDA};
    for (uint64_t i = 0; i < total / kBlock; ++i) idat.insert(idat.end(), block.begin(), block.end());
    // Written even when nothing remains, since it carries the final block.
    const std::vector<uint8_t> tail = DeflateZeros(size_t(total % kBlock), true);
    idat.insert(idat.end(), tail.begin(), tail.end());
    // Over zeros the low sum stays 1 and the high sum grows by 1 a byte, so the checksum follows
    // from the length alone: 922080 gives 4786 in the high half.
    Put32(idat, uint32_t((total % 65521) << 16 | 1));  // Adler-32 of zeros
    std::vector<uint8_t> png = PngStart(width, height, depth);
    PngChunk(png, "IDAT", idat);
    PngChunk(png, "IEND", {});
    return png;
}

std::vector<uint8_t> ManyScanJpeg(int side, int acScans) {
    const int blocks = ((side + 7) / 8) * ((side + 7) / 8);
    std::vector<uint8_t> out = {0xFF, 0xD8};
    std::vector<uint8_t> dqt(65, 1);
    dqt[0] = 0;
    JpegSegment(out, 0xDB, dqt);
    // 0xC2 declares a progressive frame, the kind that allows separate DC and AC scans; it has one
    // component.
    JpegSegment(out, 0xC2, {8, uint8_t(side >> 8), uint8_t(side), uint8_t(side >> 8), uint8_t(side), 1, 1, 0x11, 0});
    // DC: the one code '0', for a difference of 0. AC: EOB0 .. EOB14, four bits each.
    std::vector<uint8_t> dc = {0x00, 1};
    dc.resize(17, 0);
    dc.push_back(0);
    JpegSegment(out, 0xC4, dc);
    std::vector<uint8_t> ac = {0x10, 0, 0, 0, 15};
    ac.resize(17, 0);
    // Fifteen codes of equal length are numbered in order, so the code for EOBr is simply r in
    // four bits.
    for (int r = 0; r < 15; ++r) ac.push_back(uint8_t(r << 4));
    JpegSegment(out, 0xC4, ac);
    JpegBits dcBits;
    for (int i = 0; i < blocks; ++i) dcBits.Put(0, 1);
    JpegSegment(out, 0xDA, {1, 1, 0x00, 0, 0, 0});
    std::vector<uint8_t> dcData = dcBits.Done();
    out.insert(out.end(), dcData.begin(), dcData.end());
    JpegBits acBits;
    for (int left = blocks; left > 0;) {
        // EOBr ends 2^r to 2^(r+1) - 1 blocks at once, the excess over 2^r following in r bits. 64
        // blocks give r = 6 and excess 0: ten bits, padded to the two bytes 0x60 0x3F. Beyond
        // 32767 blocks the loop goes round again.
        int r = 0;
        while (r < 14 && (2 << r) <= left) ++r;
        const int run = std::min(left, (2 << r) - 1);
        acBits.Put(uint32_t(r), 4);
        acBits.Put(uint32_t(run - (1 << r)), r);
        left -= run;
    }
    std::vector<uint8_t> scan;
    JpegSegment(scan, 0xDA, {1, 1, 0x00, 1, 63, 0});
    std::vector<uint8_t> acData = acBits.Done();
    scan.insert(scan.end(), acData.begin(), acData.end());
    // Each copy is a whole scan over coefficients 1 to 63 of every block; for side 64 it adds only
    // 10 + 2 = 12 bytes.
    for (int i = 0; i < acScans; ++i) out.insert(out.end(), scan.begin(), scan.end());
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

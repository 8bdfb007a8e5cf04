/*
 * Makes, encodes, compares and measures pictures for tests. Pixels are four bytes each in rows
 * from the top, so the pixel at (x, y) starts at byte (y * width + x) * 4. Quarters supplies known
 * colours for the encoders and for ClaimingPng, WriteBytes puts encoded bytes on disk, and Near
 * checks single pixels of a decoded result. Memory use is measured in a forked child, which keeps
 * the work's allocations out of the test process.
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
    // A file that cannot be opened arrives here as an empty buffer and takes the same path as a
    // broken one; the error text is dropped.
    return DecodePng(bytes, &error);
}

double MeanDifference(const Picture& a, const Picture& b, int x0, int y0, int w, int h) {
    // Pictures that cannot be compared report the largest possible difference, so a check for a
    // small one fails instead of reading outside the pixels.
    if (a.width != b.width || a.height != b.height || x0 < 0 || y0 < 0 || x0 + w > a.width || y0 + h > a.height)
        return 255;
    double sum = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            for (int c = 0; c < 3; ++c) {
                size_t i = (size_t(y) * a.width + x) * 4 + c;
                sum += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
            }
    // Alpha is left out, hence the 3: a single pixel that differs by 30 in red alone gives 10. The
    // region needs a width and height above 0, as their product is the divisor.
    return sum / (double(w) * h * 3);
}

bool AllBlack(const Picture& p) {
    // A channel value of 8 still passes and 9 does not. Alpha is ignored, and a picture without
    // pixels counts as black.
    for (size_t i = 0; i + 2 < p.rgba.size(); i += 4)
        if (p.rgba[i] > 8 || p.rgba[i + 1] > 8 || p.rgba[i + 2] > 8) return false;
    return true;
}

std::vector<uint8_t> EncodeJpeg(const Picture& picture, int orientation, int quality) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    // The standard error manager ends the process on a fatal error, which is why the calls below
    // have no failure path.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(picture.width);
    cinfo.image_height = JDIMENSION(picture.height);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_RGBA;
    // Reads the input colour space, so it must come after that is set, and before
    // jpeg_set_quality, whose tables it would reset.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // Extra markers are accepted only between jpeg_start_compress and the first scanline.
    if (orientation) {
        // "Exif\0\0", little-endian TIFF, IFD0 with the one orientation entry.
        const uint8_t o = uint8_t(orientation);
        const uint8_t exif[] = {'E',  'x',  'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0,
                                0x12, 0x01, 3,   0,   1, 0, 0,   0,   o,  0, 0, 0, 0, 0, 0, 0};
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif, sizeof exif);
    }
    // jpeg_write_scanlines advances next_scanline itself. The cast is there because the library's
    // row type is not const, although compression only reads the rows.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(picture.rgba.data()) + size_t(cinfo.next_scanline) * picture.width * 4;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The pointer and size are final only after jpeg_finish_compress. The library allocated the
    // buffer with malloc, so it is copied and then released with free.
    std::vector<uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

std::vector<uint8_t> EncodeWebp(const Picture& picture, bool lossless) {
    uint8_t* out = nullptr;
    size_t size =
        lossless ? WebPEncodeLosslessRGBA(picture.rgba.data(), picture.width, picture.height, picture.width * 4, &out)
                 : WebPEncodeRGBA(picture.rgba.data(), picture.width, picture.height, picture.width * 4, 90, &out);
    // A failed encode reports size 0, which makes the result an empty vector.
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
            // The lower half adds 2 and the right half adds 1: in a 4 x 4 picture, (3, 1) takes
            // entry 1 and (0, 2) entry 2. With an odd size the middle column or row goes to the
            // right or bottom.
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
    // PNG stores both sizes with the high byte first, right after the signature, chunk length and
    // chunk type: a width of 300 becomes 0, 0, 1, 44.
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = uint8_t(width >> (24 - 8 * i));
        png[20 + i] = uint8_t(height >> (24 - 8 * i));
    }
    // The checksum covers the 4-byte chunk type and its 13 data bytes, 17 from offset 12, and is
    // stored behind them at 29.
    uint32_t crc = uint32_t(crc32(0, png.data() + 12, 17));  // the IHDR chunk stays valid
    for (int i = 0; i < 4; ++i) png[29 + i] = uint8_t(crc >> (24 - 8 * i));
    // The header chunk ends at byte 33, so it survives the cut whole.
    png.resize(69);
    return png;
}

namespace {
long PeakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // VmHWM is the kernel's peak resident size in kB; the 6 skips the label, and atol skips the
    // blanks after it.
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
        // An exit status carries 8 bits, so growth is capped: 51200 kB gives 50, and 400 MB gives
        // 250. _exit skips the exit handlers inherited from the test process.
        _exit(int(std::clamp((PeakResidentKb() - before) / 1024, 0L, 250L)));
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    // The cap keeps real results at 250 or below, so 255 can only mean that the work ended the
    // process itself.
    return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

::testing::AssertionResult Near(const Picture& p, int x, int y, Rgb want) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height || !p.Valid())
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is outside the picture";
    const uint8_t* px = p.rgba.data() + (size_t(y) * p.width + x) * 4;
    // Each channel may be off by up to 39; a difference of 40 fails.
    if (std::abs(px[0] - want.r) < 40 && std::abs(px[1] - want.g) < 40 && std::abs(px[2] - want.b) < 40)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << int(px[0]) << "," << int(px[1])
                                         << "," << int(px[2]);
}

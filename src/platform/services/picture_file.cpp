/*
 * Turns PNG, JPEG and WebP bytes into an RGBA picture that fits a given box, or into a reason why
 * it cannot. Read checks and loads the file, Decode picks a decoder by the first bytes, and the
 * decoders judge the header's claims before spending memory on pixels. PNG and JPEG rows pass top
 * to bottom through a RowFitter, which averages them down; WebP is scaled by libwebp itself.
 * libpng and libjpeg leave on errors by longjmp, so whatever needs freeing lives in a state struct
 * owned by the caller of the function with the setjmp.
 */
#include "platform/services/picture_file.h"

#include <png.h>
#include <sys/stat.h>
#include <webp/decode.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jerror.h>
#include <jpeglib.h>

#include "platform/engine/services.h"

namespace {
// Sides beyond these are no photo; a header may claim anything.
constexpr uint32_t kMaxSourceSide = 30000;
constexpr uint64_t kMaxSourcePixels = uint64_t(24000) * 24000;
// Deflate packs at most about 1032 bytes into one; a PNG shorter than its
// pixels allow cannot hold them.
constexpr uint64_t kDeflateMaxRatio = 1032;
// Interlaced PNGs and lossless WebPs are decoded whole before fitting.
constexpr uint64_t kMaxWholeDecodePixels = uint64_t(4096) * 4096;
// libjpeg's own buffers (a progressive file keeps every coefficient).
constexpr long kMaxJpegMemory = long(96) << 20;
// Each scan of a progressive JPEG passes over every block again; cameras and
// editors write about ten, and a few hundred is generous. Beyond that a small
// file could hold minutes of decoding.
constexpr int kMaxJpegScans = 300;
// The PNG's own pixel data (rows as stored, 16-bit samples too): inflating
// and fitting costs about a second for each few hundred megabytes, so past
// this it is refused before decoding.
constexpr uint64_t kMaxPngDataBytes = uint64_t(512) << 20;
// A text, palette or profile chunk is allocated whole before it is read: a
// header may declare 2 GB. The app uses none of them.
constexpr png_alloc_size_t kMaxPngChunkBytes = png_alloc_size_t(1) << 20;
// Passed to png_set_chunk_cache_max: bounds how many optional chunks libpng may keep, as the limit
// above bounds the size of one.
constexpr png_uint_32 kMaxPngStoredChunks = 64;

// Builds a fresh result, so assigning it over a half-filled one also drops the source size and
// orientation noted there.
LoadedPicture Fail(PictureProblem problem, std::string detail) {
    LoadedPicture result;
    result.problem = problem;
    result.detail = std::move(detail);
    return result;
}

struct Size {
    int width = 0, height = 0;
};

// The fitted size of a stored picture whose upright form must fit the box.
Size FitStored(int width, int height, int orientation, int maxWidth, int maxHeight) {
    // Orientations 5 to 8 swap the sides, so the box is swapped instead of the picture. A stored
    // 4000 x 3000 with orientation 6 and a box of 1080 x 1920 is fitted into 1920 x 1080: the
    // scale is min(1, 0.48, 0.36) = 0.36, giving 1440 x 1080 stored and 1080 x 1440 once upright.
    bool sideways = orientation >= 5 && orientation <= 8;
    double boxW = sideways ? maxHeight : maxWidth, boxH = sideways ? maxWidth : maxHeight;
    // The 1.0 keeps small pictures at their own size; nothing is enlarged.
    double scale = std::min({1.0, boxW / width, boxH / height});
    // A very long, thin picture could round to 0 on its short side; the clamp keeps at least one
    // pixel.
    return {std::clamp(int(std::lround(width * scale)), 1, width),
            std::clamp(int(std::lround(height * scale)), 1, height)};
}

// Averages rows of RGBA pixels, fed top to bottom, into the fitted picture.
class RowFitter {
public:
    // `out` must be no larger than the source on either side, or some fitted rows and columns
    // would receive no pixel and stay transparent black.
    RowFitter(int sourceWidth, int sourceHeight, Size out) : w_(sourceWidth), h_(sourceHeight), out_(out) {}

    // Adds one source row to the sums of the fitted row it falls in. Rows must come in rising
    // order, since a fitted row is written out as soon as a source row of another one arrives.
    void AddRow(int y, const uint8_t* rgba) {
        if (!picture_) {
            picture_ = std::make_shared<Picture>();
            picture_->width = out_.width;
            picture_->height = out_.height;
            picture_->rgba.assign(size_t(out_.width) * out_.height * 4, 0);
            sums_.assign(size_t(out_.width) * 4, 0);
            counts_.assign(size_t(out_.width), 0);
        }
        // With 10 source rows and 4 fitted ones, rows 0-2 go to 0, 3-4 to 1, 5-7 to 2 and 8-9 to
        // 3. The 64-bit product cannot overflow for large sides.
        int outY = int(int64_t(y) * out_.height / h_);
        if (outY != row_) Flush();
        row_ = outY;
        for (int x = 0; x < w_; ++x) {
            size_t outX = size_t(int64_t(x) * out_.width / w_);
            for (int c = 0; c < 4; ++c) sums_[outX * 4 + c] += rgba[size_t(x) * 4 + c];
            ++counts_[outX];
        }
    }

    // Null when no row came.
    std::shared_ptr<Picture> Finish() {
        // The last fitted row has no successor to push it out, so it is written here.
        Flush();
        return picture_;
    }

private:
    // Writes the averages of the pending fitted row and clears the sums for the next. It does
    // nothing while no row is pending, as before the first AddRow.
    void Flush() {
        if (row_ < 0 || row_ >= out_.height || !picture_) return;
        uint8_t* dst = picture_->rgba.data() + size_t(row_) * out_.width * 4;
        for (size_t x = 0; x < size_t(out_.width); ++x) {
            uint64_t n = counts_[x];
            // Adding half the count rounds to nearest: 254 and 255 sum to 509, and (509 + 1) / 2
            // gives 255 where plain division would give 254.
            for (int c = 0; c < 4; ++c) dst[x * 4 + c] = n ? uint8_t((sums_[x * 4 + c] + n / 2) / n) : 0;
        }
        std::fill(sums_.begin(), sums_.end(), 0);
        std::fill(counts_.begin(), counts_.end(), 0);
        row_ = -1;
    }

    int w_, h_;
    Size out_;
    // The fitted row now being summed; -1 when none is pending.
    int row_ = -1;
    std::shared_ptr<Picture> picture_;
    // Four sums per fitted column. 64 bits are needed: 576 million pixels of 255 averaged into one
    // sum to about 147 billion, far beyond 32 bits.
    std::vector<uint64_t> sums_;
    std::vector<uint64_t> counts_;
};

// Both tests matter: 30000 x 19200 is exactly 576 million pixels and passes, while 30000 x 20000
// keeps within the sides but has too many pixels. The sides come in as 64-bit values, so the
// product of two 32-bit header fields cannot wrap.
bool SourceTooLarge(uint64_t width, uint64_t height) {
    return width > kMaxSourceSide || height > kMaxSourceSide || width * height > kMaxSourcePixels;
}

std::string SizeText(uint64_t width, uint64_t height) { return std::to_string(width) + " x " + std::to_string(height); }

// --- PNG ------------------------------------------------------------------------------------

struct PngReader {
    // Borrowed: the bytes must outlive the decoding. `at` is the next unread position and never
    // passes their end.
    const std::vector<uint8_t>* bytes = nullptr;
    size_t at = 0;
    char message[200] = {};
    jmp_buf jump;
};

// libpng requires that its error handler does not return. The text is copied into the reader
// first, then control goes back to the setjmp in DecodePngRows, which must still be running.
void PngError(png_structp png, png_const_charp message) {
    auto* reader = static_cast<PngReader*>(png_get_error_ptr(png));
    std::snprintf(reader->message, sizeof reader->message, "%s", message);
    std::longjmp(reader->jump, 1);
}

// Given to libpng so that warnings are dropped instead of printed by its default handler; decoding
// goes on after them.
void PngWarning(png_structp, png_const_charp) {}

// Hands libpng the next `count` bytes from memory. Comparing with what is left, rather than adding
// to `at`, cannot overflow, and png_error does not return, so a short file never reaches the copy.
void PngRead(png_structp png, png_bytep out, size_t count) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    if (count > reader->bytes->size() - reader->at) png_error(png, "the file ends early");
    std::memcpy(out, reader->bytes->data() + reader->at, count);
    reader->at += count;
}

struct PngState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::unique_ptr<RowFitter> fitter;
    std::vector<uint8_t> row;
    std::vector<uint8_t> whole;  // interlaced only
    LoadedPicture result;
    // Runs on each way out of DecodePngFile, including after a jump; it also copes with a png or
    // info that was never created.
    ~PngState() { png_destroy_read_struct(&png, &info, nullptr); }
};

// Everything that lives across the jump is in `s`, made before it; false
// when libpng gave up (its message is in the reader).
bool DecodePngRows(PngState& s, PngReader& reader, int maxWidth, int maxHeight) {
    // A later png_error comes back here with a nonzero value. A true return means only that libpng
    // did not give up: a refusal also returns true, with its problem set in s.result.
    if (setjmp(reader.jump)) return false;
    png_set_read_fn(s.png, &reader, PngRead);
    png_set_user_limits(s.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);  // the size is judged below
    png_set_chunk_malloc_max(s.png, kMaxPngChunkBytes);
    png_set_chunk_cache_max(s.png, kMaxPngStoredChunks);
    // Skipped unread: nothing of them is shown.
    static constexpr png_byte kUnused[] = "tEXt\0zTXt\0iTXt\0sPLT\0pCAL\0sCAL\0iCCP\0eXIf\0tIME\0hIST\0sTER\0";
    // A count of 0 sets the default for chunks libpng does not know; the next call names known
    // ones to skip as well.
    png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    // Each entry is four letters and a zero, 5 bytes. The 11 names take 55 bytes and the literal
    // adds a zero of its own, so 56 / 5 still gives 11.
    png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_NEVER, kUnused, int(sizeof kUnused / 5));
    png_read_info(s.png, s.info);
    png_uint_32 w = png_get_image_width(s.png, s.info), h = png_get_image_height(s.png, s.info);
    int depth = png_get_bit_depth(s.png, s.info), type = png_get_color_type(s.png, s.info);
    s.result.sourceWidth = int(w);
    s.result.sourceHeight = int(h);
    if (SourceTooLarge(w, h)) {
        s.result = Fail(PictureProblem::TooLarge, "a PNG of " + SizeText(w, h) + " pixels");
        return true;
    }
    // Bytes of all rows before compression, each row rounded up to whole bytes: a 1-bit grey row
    // of 10 pixels takes (10 + 7) / 8 = 2. Filter bytes and the extra rows of interlacing are not
    // counted.
    uint64_t packedBytes = (uint64_t(w) * png_get_channels(s.png, s.info) * depth + 7) / 8 * h;
    // A 1000 x 1000 RGBA picture of 8 bits holds 4,000,000 bytes, so a file under 4,000,000 / 1032
    // = 3875 bytes is refused before anything is allocated for its pixels.
    if (reader.bytes->size() < packedBytes / kDeflateMaxRatio) {
        s.result = Fail(PictureProblem::Damaged, "a PNG of " + SizeText(w, h) + " pixels in only " +
                                                     std::to_string(reader.bytes->size()) + " bytes");
        return true;
    }
    if (packedBytes > kMaxPngDataBytes) {
        s.result =
            Fail(PictureProblem::TooLarge, "a PNG of " + SizeText(w, h) + " pixels at " + std::to_string(depth) +
                                               " bits, " + std::to_string(packedBytes >> 20) + " MB of pixel data");
        return true;
    }
    // These steps bring every colour type to 8-bit RGBA: palettes, low-depth greys and
    // transparency entries are expanded, 16-bit samples cut to 8, grey spread to three channels
    // and an opaque alpha added where there is none. They must be set before png_read_update_info,
    // which works out the resulting row layout.
    png_set_expand(s.png);
    png_set_strip_16(s.png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(s.png);
    png_set_add_alpha(s.png, 0xFF, PNG_FILLER_AFTER);
    int passes = png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);
    // The buffers below hold 4 bytes a pixel; with any longer row libpng would write past their
    // end.
    if (png_get_rowbytes(s.png, s.info) != size_t(w) * 4) png_error(s.png, "unexpected row layout");
    s.fitter = std::make_unique<RowFitter>(int(w), int(h), FitStored(int(w), int(h), 1, maxWidth, maxHeight));
    if (passes > 1) {
        // Interlaced rows are only whole after the last pass.
        if (uint64_t(w) * h > kMaxWholeDecodePixels) {
            s.result = Fail(PictureProblem::TooLarge, "an interlaced PNG of " + SizeText(w, h) + " pixels");
            return true;
        }
        s.whole.assign(size_t(w) * h * 4, 0);
        // Each pass fills in only its own pixels and leaves the others as they are, so all passes
        // must go over the same buffer.
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < h; ++y) png_read_row(s.png, s.whole.data() + size_t(y) * w * 4, nullptr);
        for (png_uint_32 y = 0; y < h; ++y) s.fitter->AddRow(int(y), s.whole.data() + size_t(y) * w * 4);
    } else {
        s.row.assign(size_t(w) * 4, 0);
        for (png_uint_32 y = 0; y < h; ++y) {
            png_read_row(s.png, s.row.data(), nullptr);
            s.fitter->AddRow(int(y), s.row.data());
        }
    }
    // Reads on to the end chunk, so a file cut off after its last pixel row still counts as
    // damaged.
    png_read_end(s.png, nullptr);
    return true;
}

LoadedPicture DecodePngFile(const std::vector<uint8_t>& bytes, int maxWidth, int maxHeight) {
    PngReader reader;
    reader.bytes = &bytes;
    PngState s;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, PngError, PngWarning);
    // If this fails, the early return still frees `png` through the destructor of `s`.
    if (s.png) s.info = png_create_info_struct(s.png);
    if (!s.png || !s.info) return Fail(PictureProblem::Unreadable, "out of memory for a PNG");
    if (!DecodePngRows(s, reader, maxWidth, maxHeight))
        return Fail(PictureProblem::Damaged, std::string("a damaged PNG: ") + reader.message);
    // Refusals come first: an oversized interlaced PNG already has a fitter but no rows, and would
    // otherwise be reported as one without pixels.
    if (s.result.problem != PictureProblem::None) return s.result;
    std::shared_ptr<Picture> picture = s.fitter ? s.fitter->Finish() : nullptr;
    if (!picture) return Fail(PictureProblem::Damaged, "a PNG without pixels");
    s.result.picture = std::move(picture);
    return s.result;
}

// --- JPEG -----------------------------------------------------------------------------------

struct JpegError {
    // Must stay the first member: the callbacks get a pointer to this manager and cast it back to
    // the whole JpegError.
    jpeg_error_mgr mgr;
    jmp_buf jump;
    PictureProblem problem = PictureProblem::Damaged;
    char message[JMSG_LENGTH_MAX] = {};
};

// Called as each row or scan of the file is taken in. No object with a
// destructor may live here: the jump skips it.
void JpegProgress(j_common_ptr common) {
    if (!common->is_decompressor) return;
    auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
    // Ends the decoding at scan 301 of a file; the problem is TooLarge, not the default Damaged.
    if (cinfo->input_scan_number <= kMaxJpegScans) return;
    auto* err = reinterpret_cast<JpegError*>(common->err);
    err->problem = PictureProblem::TooLarge;
    std::snprintf(err->message, sizeof err->message, "more than %d progressive scans", kMaxJpegScans);
    std::longjmp(err->jump, 1);
}

// Replaces libjpeg's default handler, which would end the process. Hitting the memory limit counts
// as too large rather than damaged; the message is formatted before the jump, while the error's
// details are at hand.
void JpegExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    if (err->mgr.msg_code == JERR_NO_BACKING_STORE || err->mgr.msg_code == JERR_OUT_OF_MEMORY)
        err->problem = PictureProblem::TooLarge;
    cinfo->err->format_message(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings of lost data make the picture damaged: it would show grey where
// the file ended. Stray bytes between segments are common and harmless.
void JpegMessage(j_common_ptr cinfo, int level) {
    // Level -1 marks a warning and ends the decoding like an error. Levels from 0 up are trace
    // messages and are dropped.
    if (level == -1 && cinfo->err->msg_code != JWRN_EXTRANEOUS_DATA) JpegExit(cinfo);
}

struct JpegState {
    jpeg_decompress_struct cinfo{};
    jpeg_progress_mgr progress{};
    // Set once jpeg_create_decompress has returned; until then there is nothing for the destructor
    // to destroy.
    bool created = false;
    std::unique_ptr<RowFitter> fitter;
    std::vector<uint8_t> row;
    LoadedPicture result;
    ~JpegState() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
};

// APP1 segments may also hold other data, for which ExifOrientation gives 1; the search goes on
// until a segment asks for a turn.
int JpegOrientation(jpeg_decompress_struct& cinfo) {
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1) {
            int o = ExifOrientation(m->data, m->data_length);
            if (o != 1) return o;
        }
    return 1;
}

// Converts in place, which works because both forms take 4 bytes a pixel. `inverted` rows store
// 255 for no ink, which is what the product needs; others are turned round first. Inverted c = 200
// and k = 128 give red 200 * 128 / 255 = 100, and so do plain ink values of 55 and 127.
void CmykToRgba(uint8_t* row, int width, bool inverted) {
    for (int x = 0; x < width; ++x) {
        uint8_t* p = row + size_t(x) * 4;
        int c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        p[0] = uint8_t(c * k / 255);
        p[1] = uint8_t(m * k / 255);
        p[2] = uint8_t(y * k / 255);
        p[3] = 255;
    }
}

bool DecodeJpegRows(JpegState& s, JpegError& err, const std::vector<uint8_t>& bytes, int maxWidth, int maxHeight) {
    if (setjmp(err.jump)) return false;
    // This clears the struct apart from its error manager and client data, so the memory limit and
    // the progress hook have to be set after it.
    jpeg_create_decompress(&s.cinfo);
    s.created = true;
    s.cinfo.mem->max_memory_to_use = kMaxJpegMemory;
    s.progress.progress_monitor = JpegProgress;
    s.cinfo.progress = &s.progress;
    jpeg_mem_src(&s.cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    // Must come before the header is read, or the EXIF segment is skipped and the orientation is
    // lost. 0xFFFF keeps the segment whole.
    jpeg_save_markers(&s.cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&s.cinfo, TRUE);
    uint32_t w = s.cinfo.image_width, h = s.cinfo.image_height;
    int orientation = JpegOrientation(s.cinfo);
    bool sideways = orientation >= 5;
    s.result.orientation = orientation;
    // The source size is reported upright, while `out` below and the rows stay in stored
    // orientation until DecodeJpegFile turns the picture.
    s.result.sourceWidth = int(sideways ? h : w);
    s.result.sourceHeight = int(sideways ? w : h);
    if (SourceTooLarge(w, h)) {
        s.result = Fail(PictureProblem::TooLarge, "a JPEG of " + SizeText(w, h) + " pixels");
        return true;
    }
    Size out = FitStored(int(w), int(h), orientation, maxWidth, maxHeight);
    // The largest of libjpeg's own reductions that still leaves at least the fitted size.
    unsigned denom = 1;
    // The division rounds up, as libjpeg does for its output size. For 4000 x 3000 fitted to 1440
    // x 1080, a half gives 2000 x 1500 and is taken; a quarter gives 1000 x 750, too small, so
    // denom stays 2 and RowFitter does the rest.
    while (denom < 8 && (w + denom * 2 - 1) / (denom * 2) >= uint32_t(out.width) &&
           (h + denom * 2 - 1) / (denom * 2) >= uint32_t(out.height))
        denom *= 2;
    s.cinfo.scale_num = 1;
    s.cinfo.scale_denom = denom;
    bool cmyk = s.cinfo.jpeg_color_space == JCS_CMYK || s.cinfo.jpeg_color_space == JCS_YCCK;
    // libjpeg turns YCCK into CMYK but not CMYK into RGB, so those rows are converted by
    // CmykToRgba. Either way a pixel takes 4 bytes, as the row buffer expects.
    s.cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&s.cinfo);
    int ow = int(s.cinfo.output_width), oh = int(s.cinfo.output_height);
    if (s.cinfo.output_components != 4 || ow <= 0 || oh <= 0) ERREXIT(&s.cinfo, JERR_CONVERSION_NOTIMPL);
    s.fitter = std::make_unique<RowFitter>(ow, oh, Size{std::min(out.width, ow), std::min(out.height, oh)});
    s.row.assign(size_t(ow) * 4, 0);
    bool inverted = s.cinfo.saw_Adobe_marker;
    while (s.cinfo.output_scanline < s.cinfo.output_height) {
        // Taken before the read, which moves output_scanline on.
        int y = int(s.cinfo.output_scanline);
        JSAMPROW rows[1] = {s.row.data()};
        if (jpeg_read_scanlines(&s.cinfo, rows, 1) != 1) ERREXIT(&s.cinfo, JERR_INPUT_EOF);
        if (cmyk) CmykToRgba(s.row.data(), ow, inverted);
        s.fitter->AddRow(y, s.row.data());
    }
    jpeg_finish_decompress(&s.cinfo);
    return true;
}

LoadedPicture DecodeJpegFile(const std::vector<uint8_t>& bytes, int maxWidth, int maxHeight) {
    JpegState s;
    JpegError err;
    // Fills the manager with defaults, so the two handlers must be put in after it; both must be
    // there before libjpeg is first called with this struct.
    s.cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegExit;
    err.mgr.emit_message = JpegMessage;
    if (!DecodeJpegRows(s, err, bytes, maxWidth, maxHeight))
        return Fail(err.problem, std::string("a JPEG that cannot be decoded: ") + err.message);
    if (s.result.problem != PictureProblem::None) return s.result;
    std::shared_ptr<Picture> picture = s.fitter ? s.fitter->Finish() : nullptr;
    if (!picture) return Fail(PictureProblem::Damaged, "a JPEG without pixels");
    // Turned after fitting, so only the small picture is held twice.
    if (s.result.orientation != 1) picture = std::make_shared<Picture>(Orient(*picture, s.result.orientation));
    s.result.picture = std::move(picture);
    return s.result;
}

// --- WebP -----------------------------------------------------------------------------------

LoadedPicture DecodeWebpFile(const std::vector<uint8_t>& bytes, int maxWidth, int maxHeight) {
    WebPDecoderConfig config;
    // Fails when the library's decoder interface does not match the one compiled against.
    if (!WebPInitDecoderConfig(&config)) return Fail(PictureProblem::Unreadable, "the WebP decoder is unusable");
    if (WebPGetFeatures(bytes.data(), bytes.size(), &config.input) != VP8_STATUS_OK)
        return Fail(PictureProblem::Damaged, "a damaged WebP header");
    int w = config.input.width, h = config.input.height;
    LoadedPicture result;
    result.sourceWidth = w;
    result.sourceHeight = h;
    if (w <= 0 || h <= 0) return Fail(PictureProblem::Damaged, "a WebP without a size");
    if (config.input.has_animation) return Fail(PictureProblem::NotPicture, "an animated WebP");
    // Lossless WebP keeps every pixel of the file while it decodes.
    if (config.input.format == 2 && uint64_t(w) * h > kMaxWholeDecodePixels)
        return Fail(PictureProblem::TooLarge, "a lossless WebP of " + SizeText(w, h) + " pixels");
    Size out = FitStored(w, h, 1, maxWidth, maxHeight);
    auto picture = std::make_shared<Picture>();
    picture->width = out.width;
    picture->height = out.height;
    picture->rgba.assign(size_t(out.width) * out.height * 4, 0);
    // libwebp scales while decoding, so no RowFitter is needed; at equal size the step is left
    // out.
    config.options.use_scaling = out.width != w || out.height != h;
    config.options.scaled_width = out.width;
    config.options.scaled_height = out.height;
    config.output.colorspace = MODE_RGBA;
    // The decoder writes straight into the picture's own memory, so stride and size must describe
    // exactly that buffer.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = picture->rgba.data();
    config.output.u.RGBA.stride = out.width * 4;
    config.output.u.RGBA.size = picture->rgba.size();
    VP8StatusCode status = WebPDecode(bytes.data(), bytes.size(), &config);
    // Called before the status is judged, so both outcomes release the decoder's buffers; external
    // memory is left to the picture.
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
        return Fail(PictureProblem::Damaged, "a WebP that cannot be decoded (status " + std::to_string(status) + ")");
    result.picture = std::move(picture);
    return result;
}

// The length is checked first, so short input gives false instead of reading past its end.
bool StartsWith(const std::vector<uint8_t>& bytes, size_t at, const char* text) {
    size_t n = std::strlen(text);
    return bytes.size() >= at + n && std::memcmp(bytes.data() + at, text, n) == 0;
}

uint32_t Read32(const uint8_t* p, bool little) {
    return little ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
                  : uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24;
}

uint16_t Read16(const uint8_t* p, bool little) {
    return little ? uint16_t(p[0] | p[1] << 8) : uint16_t(p[1] | p[0] << 8);
}
}  // namespace

// Reads only the first directory of the TIFF block. Every offset counts from the TIFF header, not
// from `data`, and anything malformed gives 1, which means upright.
int ExifOrientation(const uint8_t* data, size_t size) {
    constexpr size_t kHeader = 6;  // "Exif\0\0"
    if (!data || size < kHeader + 8 || std::memcmp(data, "Exif\0\0", kHeader) != 0) return 1;
    const uint8_t* tiff = data + kHeader;
    size_t n = size - kHeader;
    bool little;
    if (std::memcmp(tiff, "II*\0", 4) == 0) little = true;
    else if (std::memcmp(tiff, "MM\0*", 4) == 0) little = false;
    else return 1;
    uint32_t ifd = Read32(tiff + 4, little);
    // Testing ifd > n first keeps n - ifd from wrapping below zero.
    if (ifd > n || n - ifd < 2) return 1;
    uint32_t count = Read16(tiff + ifd, little);
    for (uint32_t i = 0; i < count; ++i) {
        // Entries of 12 bytes follow the 2-byte count: with the directory at 8 they start at 10,
        // 22, 34 and so on. An entry holds tag, type, count and, at offset 8, the value.
        size_t at = size_t(ifd) + 2 + size_t(i) * 12;
        if (at > n || n - at < 12) return 1;
        if (Read16(tiff + at, little) != 0x0112) continue;
        if (Read16(tiff + at + 2, little) != 3) return 1;  // SHORT
        uint16_t value = Read16(tiff + at + 8, little);
        return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}

// Walks the upright picture and fetches each pixel from its stored place. For orientation 6 and a
// stored 4 x 3, the result is 3 x 4 and its top left pixel (0, 0) comes from (0, 2), the stored
// bottom left: a quarter turn clockwise. Orientation 1, values out of range and invalid pictures
// come back as a plain copy.
Picture Orient(const Picture& stored, int orientation) {
    if (orientation < 2 || orientation > 8 || !stored.Valid()) return stored;
    const int w = stored.width, h = stored.height;
    const bool sideways = orientation >= 5;
    Picture out;
    out.width = sideways ? h : w;
    out.height = sideways ? w : h;
    out.rgba.resize(stored.rgba.size());
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            int sx = x, sy = y;
            switch (orientation) {
            case 2: sx = w - 1 - x; break;
            case 3: sx = w - 1 - x, sy = h - 1 - y; break;
            case 4: sy = h - 1 - y; break;
            case 5: sx = y, sy = x; break;
            case 6: sx = y, sy = h - 1 - x; break;
            case 7: sx = w - 1 - y, sy = h - 1 - x; break;
            case 8: sx = w - 1 - y, sy = x; break;
            }
            std::memcpy(out.rgba.data() + (size_t(y) * out.width + x) * 4,
                        stored.rgba.data() + (size_t(sy) * w + sx) * 4, 4);
        }
    return out;
}

LoadedPicture ImagePictureFiles::Decode(const std::vector<uint8_t>& bytes, int maxWidth, int maxHeight) const {
    // FitStored never goes below one pixel, so an empty box has to be refused here.
    if (maxWidth < 1 || maxHeight < 1) return Fail(PictureProblem::Unreadable, "no room to show a picture");
    static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0) return DecodePngFile(bytes, maxWidth, maxHeight);
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return DecodeJpegFile(bytes, maxWidth, maxHeight);
    // Bytes 4 to 7 hold the RIFF length, which is not looked at.
    if (StartsWith(bytes, 0, "RIFF") && StartsWith(bytes, 8, "WEBP")) return DecodeWebpFile(bytes, maxWidth, maxHeight);
    return Fail(PictureProblem::NotPicture, "neither PNG, JPEG nor WebP");
}

LoadedPicture ImagePictureFiles::Read(const std::string& path, int maxWidth, int maxHeight) const {
    // Asking before opening gives each obstacle its own problem. stat follows links, so a link is
    // judged by what it points to.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        PictureProblem problem =
            errno == ENOENT || errno == ENOTDIR ? PictureProblem::Missing : PictureProblem::Unreadable;
        return Fail(problem, path + ": " + std::strerror(errno));
    }
    if (S_ISDIR(st.st_mode)) return Fail(PictureProblem::Folder, path + ": a folder");
    if (!S_ISREG(st.st_mode)) return Fail(PictureProblem::NotRegular, path + ": not a regular file");
    if (uint64_t(st.st_size) > kMaxFileBytes)
        return Fail(PictureProblem::TooLarge, path + ": larger than " + std::to_string(kMaxFileBytes) + " bytes");
    std::string error;
    // The limit is given again because the file may have grown since the stat.
    std::optional<std::vector<uint8_t>> bytes = ReadRegularFile(path, kMaxFileBytes, &error);
    if (!bytes) {
        // Gone or replaced since it was looked at.
        struct stat again {};
        bool gone = ::stat(path.c_str(), &again) != 0;
        return Fail(gone ? PictureProblem::Missing : PictureProblem::Unreadable, error);
    }
    LoadedPicture result = Decode(*bytes, maxWidth, maxHeight);
    // Judged by the source size, not the fitted one, so a small box does not make a large picture
    // too small. Decode alone does not apply this rule.
    if (result.ok() && (result.sourceWidth < kMinPictureSide || result.sourceHeight < kMinPictureSide))
        result =
            Fail(PictureProblem::TooSmall,
                 "a picture of " + SizeText(uint64_t(result.sourceWidth), uint64_t(result.sourceHeight)) + " pixels");
    if (!result.ok()) result.detail = path + ": " + result.detail;
    return result;
}

/*
 * Runs ImagePictureFiles over pictures encoded in memory and over bytes built to mislead it, then
 * checks the LoadedPicture that comes back: size, corner colours, orientation, or the problem and
 * its detail. Decode takes the bytes and the width and height of a box to fit; Read takes a path
 * and the same box, so its tests first write their files into a temporary folder. Quarters gives
 * each corner its own colour, which lets a few sampled pixels show a flip or a turn. Memory limits
 * are measured in a child process, whose results don't reach the parent, so those tests decode
 * again to check the outcome.
 */
#include "platform/services/picture_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "platform/engine/resources.h"
#include "support/pictures.h"
#include "support/test_runtime.h"

namespace {

TEST(PictureFile, EachFormatDecodesAtItsOwnSizeWhenItFits) {
    Picture source = Quarters(200, 100);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"png", EncodePngRgb(source)},
        {"jpeg", EncodeJpeg(source)},
        {"webp", EncodeWebp(source, false)},
        {"webp lossless", EncodeWebp(source, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 200 x 100 lies inside the 1080 x 1920 box, and the sizes expected below show that a
        // smaller picture is not enlarged to fill it.
        LoadedPicture loaded = ImagePictureFiles().Decode(c.bytes, 1080, 1920);
        ASSERT_TRUE(loaded.ok()) << loaded.detail;
        const Picture& p = *loaded.picture;
        EXPECT_EQ(p.width, 200);
        EXPECT_EQ(p.height, 100);
        // Sampled 10 pixels in from the corners and compared with Near, not for equality, because
        // JPEG and lossy WebP shift colours.
        EXPECT_TRUE(Near(p, 10, 10, kRed));
        EXPECT_TRUE(Near(p, 190, 10, kGreen));
        EXPECT_TRUE(Near(p, 10, 90, kBlue));
        EXPECT_TRUE(Near(p, 190, 90, kWhite));
    }
}

TEST(PictureFile, ALargePictureIsScaledDownToFitKeepingItsShape) {
    Picture source = Quarters(2400, 1200);
    for (auto bytes : {EncodePngRgb(source), EncodeJpeg(source), EncodeWebp(source, false)}) {
        LoadedPicture loaded = ImagePictureFiles().Decode(bytes, 600, 1000);
        ASSERT_TRUE(loaded.ok()) << loaded.detail;
        // The tighter side sets the scale: 600 / 2400 is 0.25 and 1000 / 1200 about 0.83, so 0.25
        // applies to both sides and 1200 becomes 300.
        EXPECT_EQ(loaded.picture->width, 600);
        EXPECT_EQ(loaded.picture->height, 300);
        EXPECT_EQ(loaded.sourceWidth, 2400);
        EXPECT_TRUE(Near(*loaded.picture, 20, 20, kRed));
        EXPECT_TRUE(Near(*loaded.picture, 580, 280, kWhite));
    }
}

// Stored picture: red top left, green top right, blue bottom left, white
// bottom right; each orientation shows another corner first.
TEST(PictureFile, JpegExifOrientationEndsUpright) {
    struct Case {
        int orientation;
        Rgb topLeft, topRight;
        bool sideways;
    } cases[] = {
        {1, kRed, kGreen, false}, {2, kGreen, kRed, false}, {3, kWhite, kBlue, false}, {4, kBlue, kWhite, false},
        {5, kRed, kBlue, true},   {6, kBlue, kRed, true},   {7, kWhite, kGreen, true}, {8, kGreen, kWhite, true},
    };
    // The two top corners are enough to tell the eight orientations apart, as no two cases share
    // the same pair of colours.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        LoadedPicture loaded = ImagePictureFiles().Decode(EncodeJpeg(Quarters(300, 150), c.orientation), 1080, 1920);
        ASSERT_TRUE(loaded.ok()) << loaded.detail;
        const Picture& p = *loaded.picture;
        EXPECT_EQ(loaded.orientation, c.orientation);
        // Orientations 5 to 8 include a quarter turn, so the stored 300 x 150 comes out as 150 x
        // 300.
        EXPECT_EQ(p.width, c.sideways ? 150 : 300);
        EXPECT_EQ(p.height, c.sideways ? 300 : 150);
        // sourceWidth is the width after turning, not the stored one: 150 for the sideways cases.
        // It equals the picture's width here because nothing had to be scaled.
        EXPECT_EQ(loaded.sourceWidth, p.width);
        EXPECT_TRUE(Near(p, 5, 5, c.topLeft));
        EXPECT_TRUE(Near(p, p.width - 6, 5, c.topRight));
    }
}

TEST(PictureFile, ASidewaysJpegFitsTheBoxOnceUpright) {
    // Stored 2000 x 1000, upright 1000 x 2000: fitted by its upright shape.
    LoadedPicture loaded = ImagePictureFiles().Decode(EncodeJpeg(Quarters(2000, 1000), 6, 80), 1080, 1920);
    ASSERT_TRUE(loaded.ok()) << loaded.detail;
    // The upright height is the tighter side: 1920 / 2000 is 0.96, and 1000 x 0.96 is 960. Fitting
    // the stored shape first would give 1080 x 540, which turns into a needlessly small 540 x
    // 1080.
    EXPECT_EQ(loaded.picture->width, 960);
    EXPECT_EQ(loaded.picture->height, 1920);
}

TEST(PictureFile, ExifReaderTakesOnlyWhatIsThere) {
    const uint8_t big[] = {'E', 'x', 'i',  'f',  0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8,
                           0,   1,   0x01, 0x12, 0, 3, 0,   0,   0, 1,  0, 6, 0, 0};
    EXPECT_EQ(ExifOrientation(big, sizeof big), 6);
    // Each shorter length, from 0 up to one byte missing, must fall back to 1, the upright
    // orientation. The reader therefore has to check the length it was given before each access.
    for (size_t cut = 0; cut < sizeof big; ++cut) EXPECT_EQ(ExifOrientation(big, cut), 1) << cut;
    uint8_t far[sizeof big];
    std::memcpy(far, big, sizeof big);
    far[10] = 0x7F;  // IFD offset far beyond the block
    EXPECT_EQ(ExifOrientation(far, sizeof far), 1);
    uint8_t odd[sizeof big];
    std::memcpy(odd, big, sizeof big);
    odd[25] = 9;  // no such orientation
    EXPECT_EQ(ExifOrientation(odd, sizeof odd), 1);
}

TEST(PictureFile, AHugeHeaderIsRefusedWithoutAllocatingItsPixels) {
    // 30000 x 100 is only 3 million pixels, so it is not refused for its size but because so few
    // bytes can't hold what the header claims.
    for (auto [w, h] : {std::pair<uint32_t, uint32_t>{20000, 20000}, {8192, 8192}, {30000, 100}}) {
        std::vector<uint8_t> png = ClaimingPng(w, h);
        LoadedPicture loaded;
        // The assignment inside the lambda happens in the child's copy of memory, so this loaded
        // stays untouched and the decode is repeated below.
        EXPECT_LT(ChildPeakMegabytes([&] { loaded = ImagePictureFiles().Decode(png, 1080, 1920); }), 64);
        loaded = ImagePictureFiles().Decode(png, 1080, 1920);
        EXPECT_EQ(loaded.problem, PictureProblem::Damaged) << w << " x " << h << ": " << loaded.detail;
        EXPECT_NE(loaded.detail.find("in only 69 bytes"), std::string::npos) << loaded.detail;
    }
    // The size limit is reported ahead of the missing data: 400 million pixels above still counts
    // as Damaged, 1.6 billion here as TooLarge.
    EXPECT_EQ(ImagePictureFiles().Decode(ClaimingPng(40000, 40000), 1080, 1920).problem, PictureProblem::TooLarge);
}

struct HostilePicture {
    std::string what;
    std::vector<uint8_t> bytes;
    PictureProblem problem;
    // Matched as a part of LoadedPicture::detail, so a case need not spell out the whole message.
    std::string detail;  // in the log line
};

// Small files that once cost gigabytes or minutes: each is refused, reading
// it holds a few megabytes at most, and a fair file of the same kind still opens.
TEST(PictureFile, HostileFilesAreRefusedAtLittleCost) {
    std::vector<HostilePicture> cases;
    // The lower-case first two letters of prVt mark an optional private chunk, so a kind the
    // decoder has no special handling for is covered too.
    for (const char* kind : {"tEXt", "zTXt", "iTXt", "sPLT", "pCAL", "sCAL", "iCCP", "prVt"})
        cases.push_back({std::string("a 141-byte PNG whose ") + kind + " chunk declares 2 GB", ChunkBombPng(kind),
                         PictureProblem::Damaged, "a damaged PNG"});
    cases.push_back({"a chunk of 256 MB declared", ChunkBombPng("tEXt", 0x10000000), PictureProblem::Damaged, ""});
    cases.push_back({"a 16-bit PNG of 24000 x 24000", ZeroPng(24000, 24000, 16), PictureProblem::TooLarge,
                     "24000 x 24000 pixels at 16 bits"});
    // Each progressive scan makes the decoder go over the picture again, so time grows with the
    // number of scans even when the file and its dimensions are small.
    cases.push_back(
        {"a JPEG of 1000 scans", ManyScanJpeg(512, 1000), PictureProblem::TooLarge, "more than 300 progressive scans"});
    for (const HostilePicture& c : cases) {
        LoadedPicture loaded;
        EXPECT_LT(ChildPeakMegabytes([&] { loaded = ImagePictureFiles().Decode(c.bytes, 1080, 1920); }), 32) << c.what;
        loaded = ImagePictureFiles().Decode(c.bytes, 1080, 1920);
        EXPECT_EQ(loaded.problem, c.problem) << c.what << ": " << loaded.detail;
        EXPECT_NE(loaded.detail.find(c.detail), std::string::npos) << c.what << ": " << loaded.detail;
    }
    // Within the caps they are pictures.
    for (const auto& fair : {ZeroPng(4000, 3000, 16), ManyScanJpeg(512, 40)}) {
        // 16 bits per sample and 40 scans are accepted here, so the refusals above must come from
        // the pixel count and the scan count, not from the kind of file.
        LoadedPicture loaded = ImagePictureFiles().Decode(fair, 1080, 1920);
        EXPECT_TRUE(loaded.ok()) << loaded.detail;
    }
}

TEST(PictureFile, AWidePictureIsScaledAsItIsReadNotHeldWhole) {
    // 20000 x 2000 pixels are 160 MB whole; fitted they are under 1 MB.
    std::vector<uint8_t> png = EncodePngRgb(Quarters(20000, 2000));
    std::vector<uint8_t> jpeg = EncodeJpeg(Quarters(20000, 2000), 0, 50);
    for (const auto* bytes : {&png, &jpeg}) {
        long peak = ChildPeakMegabytes([&] {
            LoadedPicture loaded = ImagePictureFiles().Decode(*bytes, 1080, 1920);
            // A failed expectation in the child would not be counted by the parent, so the child
            // reports through its exit status. _exit also keeps it from running the exit handlers
            // it inherited from the test program. The expected height is 2000 x 1080 / 20000 =
            // 108.
            if (!loaded.ok() || loaded.picture->width != 1080 || loaded.picture->height != 108) _exit(255);
        });
        // The lower bound is needed because a negative figure from a failed child would pass the
        // check against 64.
        EXPECT_GE(peak, 0) << "the child failed to decode";
        EXPECT_LT(peak, 64);
    }
}

// The test framework builds a new fixture object for each test, so files written by one are not
// seen by another.
class PictureFileRead : public ::testing::Test {
protected:
    TempFolder folder;
    std::string Path(const std::string& name) const { return folder.path + "/" + name; }
};

TEST_F(PictureFileRead, EachBadInputSaysWhatIsWrong) {
    std::vector<uint8_t> jpeg = EncodeJpeg(Quarters(400, 300));
    std::vector<uint8_t> png = EncodePngRgb(Quarters(400, 300));
    WriteBytes(Path("truncated.jpg"), std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2));
    std::vector<uint8_t> damaged = png;
    // XOR with a non-zero value changes each of the 16 bytes whatever it held, while the start of
    // the file and its length stay as they were.
    for (size_t i = png.size() / 2; i < png.size() / 2 + 16; ++i) damaged[i] ^= 0x5A;
    WriteBytes(Path("damaged.png"), damaged);
    // The name ends in .png but the content is text; expecting NotPicture shows that the bytes
    // decide, not the extension.
    WriteBytes(Path("notes.png"), {'h', 'e', 'l', 'l', 'o', '\n'});
    WriteBytes(Path("empty.jpg"), {});
    // The width of 32 is what makes this too small, since a side of 200 is accepted in the first
    // test.
    WriteBytes(Path("tiny.png"), EncodePngRgb(Quarters(32, 200)));
    WriteBytes(Path("header.png"), ClaimingPng(20000, 20000));
    mkdir(Path("album.png").c_str(), 0700);
    // An ordinary open for reading would wait here for a writer that never comes, so a Read that
    // did so would hang the test instead of failing it.
    mkfifo(Path("pipe.png").c_str(), 0600);
    struct Case {
        const char* name;
        PictureProblem problem;
    } cases[] = {
        {"truncated.jpg", PictureProblem::Damaged}, {"damaged.png", PictureProblem::Damaged},
        {"header.png", PictureProblem::Damaged},    {"notes.png", PictureProblem::NotPicture},
        {"empty.jpg", PictureProblem::NotPicture},  {"tiny.png", PictureProblem::TooSmall},
        {"album.png", PictureProblem::Folder},      {"pipe.png", PictureProblem::NotRegular},
        {"gone.png", PictureProblem::Missing},
    };
    for (const Case& c : cases) {
        LoadedPicture loaded = ImagePictureFiles().Read(Path(c.name), 1080, 1920);
        EXPECT_EQ(loaded.problem, c.problem) << c.name << ": " << loaded.detail;
        EXPECT_FALSE(loaded.picture) << c.name;
        // Read has to put the file's name into the detail, which Decode can't do as it sees only
        // bytes.
        EXPECT_NE(loaded.detail.find(c.name), std::string::npos) << loaded.detail;
        EXPECT_STRNE(PictureProblemText(loaded.problem), "");
    }
}

TEST_F(PictureFileRead, AGoodFileReadsAsItsDecodeDoes) {
    WriteBytes(Path("photo.jpg"), EncodeJpeg(Quarters(640, 480), 6));
    LoadedPicture loaded = ImagePictureFiles().Read(Path("photo.jpg"), 1080, 1920);
    ASSERT_TRUE(loaded.ok()) << loaded.detail;
    // Orientation 6 swaps the stored 640 x 480 to 480 x 640, which fits the box unscaled, so Read
    // must apply the turn just as Decode does.
    EXPECT_EQ(loaded.picture->width, 480);
    EXPECT_EQ(loaded.orientation, 6);
}

}  // namespace

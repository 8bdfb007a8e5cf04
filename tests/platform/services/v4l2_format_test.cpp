// What a V4L2 camera is asked for (format, size, rate) and its pictures
// turned into RGBA, without a device.
#include "platform/services/v4l2_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/pictures.h"

namespace {

constexpr uint32_t kRgb = kFourCcRgb24, kBgr = kFourCcBgr24, kYuyv = kFourCcYuyv, kUyvy = kFourCcUyvy,
                   kMjpg = kFourCcMjpeg;
// A raw sensor format that stands for what the app cannot read: RankModes has to drop it and
// ConvertPicture has to refuse it.
constexpr uint32_t kBayer = FourCc('B', 'A', '8', '1');

// Builds an offered mode from a rate in pictures a second, stored as the seconds between two
// pictures, num/den. 12.5 needs its own case because uint32_t(fps) cuts fractions: it would become
// 1/12 instead of 2/25. Another fractional rate passed here would be cut the same way.
V4l2Mode Mode(uint32_t fourcc, int w, int h, double fps, bool emulated = false) {
    // Rates as cameras give them: 1/30, 2/25 (12.5).
    uint32_t num = fps == 12.5 ? 2 : 1, den = fps == 12.5 ? 25 : uint32_t(fps);
    // A rate of 0 becomes 0/0, the mark of a camera that names no rate.
    return {fourcc, w, h, fps > 0 ? num : 0, fps > 0 ? den : 0, emulated};
}

// A text that is not four characters long gives code 0, and a code of unprintable bytes gives
// question marks, so it can go into a message as it is.
TEST(V4l2Format, FourCharacterCodesReadBothWays) {
    EXPECT_EQ(FourCcText(kYuyv), "YUYV");
    EXPECT_EQ(FourCcFromText("MJPG"), kMjpg);
    EXPECT_EQ(FourCcFromText("YUY"), 0u);
    EXPECT_EQ(FourCcText(0x01020304), "????");
}

TEST(V4l2Format, TheRateAskedForIsTheFastestUpTo30ElseTheSlowestAboveIt) {
    struct Case {
        std::vector<V4l2Interval> offered;
        V4l2Interval want;
    };
    // Intervals are seconds for each picture, so a smaller fraction is a faster rate: 1/50 is
    // taken over 1/60 as the slower of two above 30. An interval with a zero on either side is no
    // rate, and if nothing else is offered the answer is 0/0, as for an empty list.
    const Case cases[] = {
        {{{1, 1}, {1, 5}, {2, 25}, {1, 15}, {1, 25}, {1, 30}, {1, 40}, {1, 60}}, {1, 30}},
        {{{1, 60}, {1, 5}, {2, 25}}, {2, 25}},  // a slow one beats one above 30
        {{{1, 60}, {1, 50}}, {1, 50}},
        {{{1001, 30000}}, {1001, 30000}},  // 29.97
        {{{0, 30}, {1, 0}}, {0, 0}},
        {{}, {0, 0}},
    };
    for (const Case& c : cases) {
        V4l2Interval got = ChooseInterval(c.offered);
        // Numerator and denominator are compared apart, so the interval has to come back in the
        // very terms offered, such as 1001/30000 and not a rounded 1/30.
        EXPECT_EQ(got.num, c.want.num) << c.offered.size() << " offered";
        EXPECT_EQ(got.den, c.want.den) << c.offered.size() << " offered";
    }
    // A continuous range from 1/60 to 1 s: about 1/30.
    V4l2Interval step = ChooseStepwiseInterval({1, 60}, {1, 1}, {1, 1000000});
    // The steps of 1 microsecond start at 1/60 s, and 1/30 s lies 16666.67 steps above that, so no
    // step hits it exactly; 16667 steps give about 29.9997 a second, hence the tolerance.
    EXPECT_NEAR(double(step.den) / step.num, 30, 0.1);
    EXPECT_EQ(ChooseStepwiseInterval({0, 0}, {1, 1}, {1, 1}).num, 0u);
}

// vivid's webcam: every format at every size, the larger sizes slower.
std::vector<V4l2Mode> VividModes() {
    // Four formats at six sizes make 24 modes. YUYV is listed before RGB, so RGB can only win by
    // its rank and not by its place in the list; the raw format is there to be passed over.
    std::vector<V4l2Mode> modes;
    for (uint32_t f : {kYuyv, kRgb, kBgr, kBayer})
        for (V4l2Mode m : {Mode(f, 320, 180, 30), Mode(f, 640, 360, 30), Mode(f, 640, 480, 25),
                           Mode(f, 1280, 720, 12.5), Mode(f, 1920, 1080, 5), Mode(f, 3840, 2160, 2)})
            modes.push_back(m);
    return modes;
}

// The sizes wanted fit a picture shown whole on the screen. On a screen 1080 wide, 1280 x 720
// shrinks to 1080/1280 = 0.84, while 640 x 480 would grow by 1080/640 = 1.69; on a screen of 1920
// x 1080 only 1920 wide or more avoids growing. An empty allowed list sets no limit.
TEST(V4l2Format, TheModeChosenGivesThePictureTheScreenNeedsAtTheBestRate) {
    struct Case {
        const char* what;
        std::vector<V4l2Mode> offered;
        int screenW, screenH;
        std::vector<uint32_t> allowed;
        V4l2Mode want;
    };
    const std::vector<V4l2Mode> webcam = {Mode(kYuyv, 640, 480, 30),   Mode(kYuyv, 1280, 720, 10),
                                          Mode(kYuyv, 1920, 1080, 5),  Mode(kMjpg, 640, 480, 30),
                                          Mode(kMjpg, 1280, 720, 30),  Mode(kMjpg, 1920, 1080, 30),
                                          Mode(kMjpg, 3840, 2160, 15), Mode(kRgb, 1280, 720, 10, true)};
    const Case cases[] = {
        {"vivid: 30 a second beats sharper at 25 or 12.5; of the sizes at 30 the least enlarged, then the larger",
         VividModes(),
         1080,
         1920,
         {},
         Mode(kRgb, 640, 360, 30)},
        {"vivid with RGB refused: its YUYV", VividModes(), 1080, 1920, {kYuyv}, Mode(kYuyv, 640, 360, 30)},
        {"a webcam: MJPEG at 30 at the smallest size that needs no enlarging",
         webcam,
         1080,
         1920,
         {},
         Mode(kMjpg, 1280, 720, 30)},
        {"the same on a landscape screen", webcam, 1920, 1080, {}, Mode(kMjpg, 1920, 1080, 30)},
        {"the same kept to YUYV: smooth before sharp", webcam, 1080, 1920, {kYuyv}, Mode(kYuyv, 640, 480, 30)},
        {"a camera that names no rate: by size alone",
         {Mode(kYuyv, 640, 480, 0), Mode(kYuyv, 1280, 720, 0), Mode(kYuyv, 1920, 1080, 0)},
         1080,
         1920,
         {},
         Mode(kYuyv, 1280, 720, 0)},
        {"only a raw sensor format: libv4l2's RGB made from it",
         {Mode(kBayer, 1280, 720, 30), Mode(kRgb, 1280, 720, 30, true)},
         1080,
         1920,
         {},
         Mode(kRgb, 1280, 720, 30, true)},
        {"UYVY before MJPEG at the same rate and size",
         {Mode(kMjpg, 1280, 720, 30), Mode(kUyvy, 1280, 720, 30)},
         1080,
         1920,
         {},
         Mode(kUyvy, 1280, 720, 30)},
    };
    for (const Case& c : cases) {
        // Just the front of the ranking is compared, so the order of the modes behind it is left
        // open. The check for an empty list must come first, since front() of an empty vector is
        // undefined.
        std::vector<V4l2Mode> ranked = RankModes(c.offered, c.screenW, c.screenH, c.allowed);
        ASSERT_FALSE(ranked.empty()) << c.what;
        EXPECT_EQ(ranked.front(), c.want)
            << c.what << ": got " << FourCcText(ranked.front().fourcc) << " " << ranked.front().width << "x"
            << ranked.front().height << " at " << ranked.front().fps();
    }
}

// An empty ranking is the answer when no mode is usable. Emulated modes are judged after the
// camera's own: its YUYV at 640 x 480 and 5 a second keeps out even an emulated RGB of 1280 x 720
// at 30.
TEST(V4l2Format, NothingIsChosenThatCannotBeRead) {
    EXPECT_TRUE(RankModes({Mode(kBayer, 640, 480, 30)}, 1080, 1920).empty()) << "no conversion for it";
    EXPECT_TRUE(RankModes(VividModes(), 1080, 1920, {kMjpg}).empty()) << "a format the camera lacks";
    EXPECT_TRUE(RankModes({Mode(kYuyv, 0, 480, 30)}, 1080, 1920).empty()) << "a size of nothing";
    // libv4l2's conversions stay out while the camera's own formats serve.
    for (const V4l2Mode& m : RankModes(
             {Mode(kYuyv, 640, 480, 5), Mode(kRgb, 640, 480, 5, true), Mode(kRgb, 1280, 720, 30, true)}, 1080, 1920))
        EXPECT_FALSE(m.emulated);
}

// Two pixels of YUYV (Y0 U Y1 V) in BT.601's limited range and the RGB they stand for.
TEST(V4l2Format, YuyvAndUyvyPicturesTurnIntoTheirColours) {
    struct Case {
        uint8_t y, u, v;
        Rgb want;
    };
    // Worked for red, 81 90 240: luma gives 1.164 x (81 - 16) = 75.7 and V adds 1.596 x (240 -
    // 128) = 178.8, so R is about 254, while G and B fall just below 0 and have to be clamped.
    // Grey 126 gives 1.164 x 110 = 128.
    const Case cases[] = {
        {16, 128, 128, {0, 0, 0}},        {235, 128, 128, {255, 255, 255}}, {81, 90, 240, {255, 0, 0}},
        {145, 54, 34, {0, 255, 0}},       {41, 240, 110, {0, 0, 255}},      {210, 16, 146, {255, 255, 0}},
        {126, 128, 128, {128, 128, 128}},
    };
    for (const Case& c : cases) {
        // Both pixels share one U and one V and are given the same Y, so they must come out alike;
        // the two layouts differ only in whether luma or chroma comes first.
        const uint8_t yuyv[] = {c.y, c.u, c.y, c.v}, uyvy[] = {c.u, c.y, c.v, c.y};
        // std::pair turns the arrays into pointers, which gives both entries one type but loses
        // the length, so the 4 bytes are passed by hand.
        for (auto [fourcc, data] : {std::pair{kYuyv, yuyv}, std::pair{kUyvy, uyvy}}) {
            std::string error;
            PicturePtr p = ConvertPicture(fourcc, data, 4, 2, 1, 0, &error);
            ASSERT_NE(p, nullptr) << error;
            for (int px = 0; px < 2; ++px) {
                const uint8_t* got = p->rgba.data() + px * 4;
                // Two levels of slack allow for rounding in the conversion; alpha has none and
                // must be 255.
                EXPECT_NEAR(got[0], c.want.r, 2) << FourCcText(fourcc) << " Y " << int(c.y);
                EXPECT_NEAR(got[1], c.want.g, 2) << FourCcText(fourcc) << " Y " << int(c.y);
                EXPECT_NEAR(got[2], c.want.b, 2) << FourCcText(fourcc) << " Y " << int(c.y);
                EXPECT_EQ(got[3], 255);
            }
        }
    }
}

TEST(V4l2Format, RgbPicturesKeepTheirRowsAndOrder) {
    // 2 x 2 with rows padded to 8 bytes: red green / blue white.
    const uint8_t rgb[] = {255, 0, 0, 0, 255, 0, 9, 9, 0, 0, 255, 255, 255, 255, 9, 9};
    const uint8_t bgr[] = {0, 0, 255, 0, 255, 0, 9, 9, 255, 0, 0, 255, 255, 255, 9, 9};
    for (auto [fourcc, data] : {std::pair{kRgb, rgb}, std::pair{kBgr, bgr}}) {
        std::string error;
        PicturePtr p = ConvertPicture(fourcc, data, sizeof rgb, 2, 2, 8, &error);
        ASSERT_NE(p, nullptr) << error;
        EXPECT_TRUE(Near(*p, 0, 0, kRed)) << FourCcText(fourcc);
        EXPECT_TRUE(Near(*p, 1, 0, kGreen)) << FourCcText(fourcc);
        EXPECT_TRUE(Near(*p, 0, 1, kBlue)) << FourCcText(fourcc);
        EXPECT_TRUE(Near(*p, 1, 1, kWhite)) << FourCcText(fourcc);
        EXPECT_EQ(p->rgba[3], 255);
    }
}

TEST(V4l2Format, MjpegPicturesAreDecodedAtTheAgreedSize) {
    std::vector<uint8_t> jpeg = EncodeJpeg(Quarters(64, 48));
    std::string error;
    PicturePtr p = ConvertPicture(kMjpg, jpeg.data(), jpeg.size(), 64, 48, 0, &error);
    ASSERT_NE(p, nullptr) << error;
    // The points lie well inside the four quarters of 32 x 24, away from the borders where JPEG
    // blends neighbouring colours.
    EXPECT_TRUE(Near(*p, 8, 8, kRed));
    EXPECT_TRUE(Near(*p, 56, 8, kGreen));
    EXPECT_TRUE(Near(*p, 8, 40, kBlue));
    EXPECT_TRUE(Near(*p, 56, 40, kWhite));
    EXPECT_EQ(ConvertPicture(kMjpg, jpeg.data(), jpeg.size(), 128, 96, 0, &error), nullptr)
        << "a picture of another size than agreed";
}

TEST(V4l2Format, ShortOrBrokenPicturesAreRefusedWithAReason) {
    std::vector<uint8_t> jpeg = EncodeJpeg(Quarters(64, 48));
    // The cases keep bare pointers into jpeg and zeros, so both must outlive them and must not be
    // resized.
    const std::vector<uint8_t> zeros(100, 0);
    struct Case {
        const char* what;
        uint32_t fourcc;
        const uint8_t* data;
        size_t bytes;
        int w, h;
        uint32_t bytesPerLine;
    };
    // The first needs 2 x 2 x 3 = 12 bytes and is told 11. With rows of 16 bytes the second one
    // ends at 16 + 6 = 22, past the 20 given, though 12 would do unpadded. YUYV needs 4 x 2 = 8
    // and gets 7.
    const Case cases[] = {
        {"RGB one byte short", kRgb, zeros.data(), 2 * 2 * 3 - 1, 2, 2, 0},
        {"RGB rows padded beyond the bytes", kRgb, zeros.data(), 20, 2, 2, 16},
        {"YUYV short", kYuyv, zeros.data(), 7, 4, 1, 0},
        {"a JPEG cut in half", kMjpg, jpeg.data(), jpeg.size() / 2, 64, 48, 0},
        {"not a JPEG", kMjpg, zeros.data(), zeros.size(), 64, 48, 0},
        {"a format the app cannot read", kBayer, zeros.data(), zeros.size(), 4, 4, 0},
        {"no pixels", kRgb, zeros.data(), zeros.size(), 0, 4, 0},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a reason left by the case before cannot pass for this one.
        std::string error;
        EXPECT_EQ(ConvertPicture(c.fourcc, c.data, c.bytes, c.w, c.h, c.bytesPerLine, &error), nullptr) << c.what;
        EXPECT_NE(error, "") << c.what;
    }
}

}  // namespace

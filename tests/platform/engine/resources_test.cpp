// Loading by path from files and registrations, caching, lazy picture
// decoding, sheets, and the PNG codec.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/resources.h"
#include "support/test_runtime.h"

namespace {

// Checks the PNG codec and the Resources loader with pictures and sounds generated in memory, so
// no binary fixtures are needed. Gradient gives each pixel a colour computed from its position,
// which lets a test predict decoded or cut pixels by calling it again; the channels wrap at 256,
// so x = 7 gives red 280 - 256 = 24. WritePng and MonoWav produce input bytes, and ClaimingSize
// forges a header. The ResourcesTest fixture writes such bytes into a temporary folder and loads
// them back by path, mostly without the extension.
Picture Gradient(int w, int h) {
    Picture p;
    p.width = w;
    p.height = h;
    p.rgba.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* px = &p.rgba[(size_t(y) * w + x) * 4];
            px[0] = uint8_t(x * 40);
            px[1] = uint8_t(y * 60);
            px[2] = uint8_t(x + y);
            px[3] = 255;
        }
    return p;
}

// A PNG in another layout, written by libpng itself.
std::vector<uint8_t> WritePng(png_uint_32 format, int w, int h, const std::vector<uint8_t>& pixels,
                              const std::vector<uint8_t>& colormap = {}) {
    // Zeroed first, as libpng's simplified API expects, then only the fields a writer needs are
    // set.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = format;
    // Three bytes per palette entry, so 6 bytes make 2 entries; without a palette this is 0.
    image.colormap_entries = png_uint_32(colormap.size() / 3);
    png_alloc_size_t size = 0;
    const void* map = colormap.empty() ? nullptr : colormap.data();
    // This macro takes the image itself rather than its address and stores the needed byte count
    // in size. The row stride 0 tells libpng that rows are packed without padding.
    EXPECT_TRUE(png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, map));
    std::vector<uint8_t> out(size);
    // Here size goes in as the capacity of the buffer and comes back as the number of bytes
    // written, hence the second resize.
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, map));
    out.resize(size);
    return out;
}

// Builds a 16-bit mono PCM WAV file in memory, with the numbers written low byte first as RIFF
// requires.
std::vector<uint8_t> MonoWav(std::vector<int16_t> samples, uint32_t rate) {
    std::vector<uint8_t> b;
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
    };
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    uint32_t dataBytes = uint32_t(samples.size() * 2);
    tag("RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36. Four samples are 8 data bytes, giving 44 here and 52 bytes in
    // total.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    // Bytes per second: one channel of 2 bytes, so 16000 for a rate of 8000.
    u32(rate * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    for (int16_t s : samples) u16(uint16_t(s));
    return b;
}

TEST(Png, RgbRoundTripDropsAlpha) {
    Picture p = Gradient(5, 3);
    // Only the first pixel's alpha is changed. The expected picture below is a fresh Gradient with
    // alpha 255 throughout, so a kept 10 would show as a difference.
    p.rgba[3] = 10;  // alpha is not kept
    std::vector<uint8_t> png = EncodePngRgb(p);
    ASSERT_FALSE(png.empty());
    int w = 0, h = 0;
    ASSERT_TRUE(PngSize(png, w, h));
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    png_image header{};
    header.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&header, png.data(), png.size()));
    EXPECT_EQ(header.format, png_uint_32(PNG_FORMAT_RGB));  // 24-bit, no alpha channel
    // Only the header was read, so finish_read never runs and the reader's state has to be
    // released here.
    png_image_free(&header);

    std::string error;
    PicturePtr back = DecodePng(png, &error);
    ASSERT_TRUE(back) << error;
    ASSERT_TRUE(back->Valid());
    Picture expected = Gradient(5, 3);
    EXPECT_EQ(back->rgba, expected.rgba);
}

TEST(Png, DecodesGreyAlphaAndPaletteToRgba) {
    std::vector<uint8_t> grey = {0, 128, 255, 64};
    PicturePtr g = DecodePng(WritePng(PNG_FORMAT_GRAY, 2, 2, grey), nullptr);
    ASSERT_TRUE(g);
    // The first two pixels are enough: grey 0 and 128 are copied to all three colour channels, and
    // the missing alpha becomes 255.
    EXPECT_EQ(std::vector<uint8_t>(g->rgba.begin(), g->rgba.begin() + 8),
              (std::vector<uint8_t>{0, 0, 0, 255, 128, 128, 128, 255}));

    std::vector<uint8_t> rgba = {10, 20, 30, 0, 40, 50, 60, 128};
    PicturePtr a = DecodePng(WritePng(PNG_FORMAT_RGBA, 2, 1, rgba), nullptr);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->rgba[3], 0);
    EXPECT_EQ(a->rgba[7], 128);
    // The colour of the half-transparent pixel comes back unchanged, so it is not multiplied by
    // its alpha. For the fully transparent pixel only the alpha is checked.
    EXPECT_EQ(std::vector<uint8_t>(a->rgba.begin() + 4, a->rgba.begin() + 7), (std::vector<uint8_t>{40, 50, 60}));

    // Entry 0 is red and entry 1 is blue, so the indices 1, 0 at the start must decode to blue,
    // then red.
    std::vector<uint8_t> palette = {255, 0, 0, 0, 0, 255};
    std::vector<uint8_t> indices = {1, 0, 0, 1};
    PicturePtr pal = DecodePng(WritePng(PNG_FORMAT_RGB_COLORMAP, 2, 2, indices, palette), nullptr);
    ASSERT_TRUE(pal);
    EXPECT_EQ(std::vector<uint8_t>(pal->rgba.begin(), pal->rgba.begin() + 8),
              (std::vector<uint8_t>{0, 0, 255, 255, 255, 0, 0, 255}));
}

TEST(Png, BrokenBytesGiveNone) {
    std::vector<uint8_t> png = EncodePngRgb(Gradient(8, 8));
    // No bytes at all, bytes without the PNG signature, and a file cut 7 bytes after its 33 bytes
    // of signature and header chunk.
    std::vector<std::vector<uint8_t>> cases = {
        {}, std::vector<uint8_t>(100, 7), std::vector<uint8_t>(png.begin(), png.begin() + 40),  // header only
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        std::string error;
        EXPECT_FALSE(DecodePng(cases[i], &error)) << i;
        EXPECT_FALSE(error.empty()) << i;
    }
    int w = 0, h = 0;
    // The width occupies bytes 16 to 19 and the height bytes 20 to 23, so 20 bytes hold a width
    // but no height.
    EXPECT_FALSE(PngSize(std::vector<uint8_t>(png.begin(), png.begin() + 20), w, h));
    EXPECT_TRUE(EncodePngRgb(Picture{}).empty());
}

// The bytes of `png` with its header claiming another size (and a matching checksum).
std::vector<uint8_t> ClaimingSize(std::vector<uint8_t> png, uint32_t w, uint32_t h) {
    // PNG stores numbers high byte first, so the first byte written is v >> 24.
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
    };
    put(16, w);
    put(20, h);
    uint32_t crc = 0xFFFFFFFFu;  // over the chunk type and data
    // Bytes 12 to 28 are the 4-byte chunk type and 13 bytes of header data; the checksum follows
    // at 29. Without a matching one the decoder could refuse the file for its checksum, and the
    // size cap would not be tested.
    for (size_t i = 12; i < 29; ++i) {
        crc ^= png[i];
        // One bit per turn with the reflected CRC-32 polynomial; 0u - (crc & 1u) is all ones or
        // zero, which applies the polynomial only when the low bit is set.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    put(29, ~crc);
    return png;
}

// A header may claim any size: the cap is looked at before a pixel is allocated.
TEST(Png, PicturesLargerThanTheCapAreRefusedFromTheirHeader) {
    // The refused cases reuse this tiny file with a forged header, so the test never has to build
    // a huge picture.
    const std::vector<uint8_t> small = EncodePngRgb(Gradient(2, 2));
    struct Case {
        int w, h, maxSide;
        bool decoded;
    };
    // Each cap is tried on both sides: 8192 passes and 8193 fails for kept pictures, 4096 passes
    // and 4097 fails for assets. Width and height are each exceeded alone, so checking only one of
    // them would fail here.
    const Case cases[] = {
        {16384, 16384, kMaxKeptPictureSide, false},  // 1 GiB of pixels
        {16384, 16384, kMaxAssetPictureSide, false}, {8193, 1, kMaxKeptPictureSide, false},
        {1, 8193, kMaxKeptPictureSide, false},       {4097, 1, kMaxAssetPictureSide, false},
        {8192, 1, kMaxKeptPictureSide, true},        {4096, 2, kMaxAssetPictureSide, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + " within " + std::to_string(c.maxSide));
        std::string error;
        if (c.decoded) {
            // An accepted size is decoded to the end, so it needs a real picture of that size; a
            // forged header would fail on its pixel data.
            PicturePtr p = DecodePng(EncodePngRgb(Gradient(c.w, c.h)), &error, c.maxSide);
            ASSERT_TRUE(p) << error;
            EXPECT_EQ(p->width, c.w);
        } else {
            EXPECT_FALSE(DecodePng(ClaimingSize(small, uint32_t(c.w), uint32_t(c.h)), &error, c.maxSide));
            // The message separates a refusal for size from a failure on the pixel data, which
            // does not fit the claimed size either.
            EXPECT_NE(error.find("larger than"), std::string::npos) << error;
        }
    }
    std::string error;
    EXPECT_FALSE(DecodePng(EncodePngRgb(Gradient(4097, 1)), &error)) << "assets are capped by default";
}

// Resources over a temporary asset folder.
class ResourcesTest : public ::testing::Test {
protected:
    // Declared before res, which takes its path while being constructed.
    TempFolder assets;
    Resources res{assets.path};
    void Write(const std::string& relative, const std::vector<uint8_t>& bytes) {
        std::filesystem::path file = assets.path + "/" + relative;
        // The relative path may name a subfolder, such as SE/beep.wav, and opening a file for
        // writing does not create folders.
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary, so the file is flushed and closed when the statement ends and
        // can be loaded at once.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void Write(const std::string& relative, const std::string& text) {
        Write(relative, std::vector<uint8_t>(text.begin(), text.end()));
    }
};

TEST_F(ResourcesTest, MissingPathsGiveNone) {
    EXPECT_FALSE(res.LoadAudioClip("SE/none"));
    EXPECT_FALSE(res.LoadSprite("UI/none"));
    EXPECT_TRUE(res.LoadSpriteSheet("UI/none").empty());
    EXPECT_FALSE(res.LoadFromSheet("UI/none", "a"));
    EXPECT_FALSE(res.LoadTemplate("Prefab/none"));
    EXPECT_FALSE(res.LoadText("none.json"));
    // Starts with the right tag but has no usable content, so a file that exists and cannot be
    // parsed gives none as well.
    Write("SE/broken.wav", "RIFF nonsense");
    EXPECT_FALSE(res.LoadAudioClip("SE/broken"));
}

TEST_F(ResourcesTest, AssetFilesThatAreNotFilesOrTooLargeGiveNone) {
    std::filesystem::create_directories(assets.path + "/SE");
    // Opening a FIFO for reading blocks until a writer appears, so a loader that opened it plainly
    // would hang the test. The assertion matters: if the FIFO were not created, the load would
    // fail merely because the file is missing.
    ASSERT_EQ(::mkfifo((assets.path + "/SE/fifo.wav").c_str(), 0600), 0);
    // An endless source: reading it to its end would never finish.
    std::filesystem::create_symlink("/dev/zero", assets.path + "/SE/zero.wav");
    std::filesystem::create_directories(assets.path + "/UI");
    std::filesystem::create_symlink("/dev/urandom", assets.path + "/UI/noise.png");
    Write("UI/wide.png", EncodePngRgb(Gradient(kMaxAssetPictureSide + 1, 1)));
    Write("UI/sheet.png", EncodePngRgb(Gradient(kMaxAssetPictureSide + 1, 1)));
    // The rect itself is valid, so the empty result for this sheet comes from the picture being
    // one pixel too wide.
    Write("UI/sheet.sheet.json", R"({"sprites":[{"name":"a","rect":[0,0,1,1]}]})");
    EXPECT_FALSE(res.LoadAudioClip("SE/fifo"));
    EXPECT_FALSE(res.LoadAudioClip("SE/zero"));
    EXPECT_FALSE(res.LoadSprite("UI/noise"));
    EXPECT_FALSE(res.LoadSprite("UI/wide"));
    EXPECT_TRUE(res.LoadSpriteSheet("UI/sheet").empty());
    EXPECT_FALSE(res.LoadText("SE/fifo.wav"));
}

TEST_F(ResourcesTest, PathsLeavingTheAssetFolderAreRejected) {
    Write("inside.json", "{}");
    std::string name = std::filesystem::path(assets.path).filename().string();
    // Each of these would reach inside.json (or beyond) if joined blindly.
    for (const std::string& path : std::vector<std::string>{"../" + name + "/inside.json", "sub/../inside.json",
                                                            assets.path + "/inside.json", std::string("..")})
        EXPECT_FALSE(res.LoadText(path)) << path;
    // The same file loads by its plain path, so the refusals above are due to the paths. A single
    // dot is accepted, while sub/../inside.json is refused although it would end up inside the
    // folder.
    EXPECT_TRUE(res.LoadText("inside.json"));
    EXPECT_TRUE(res.LoadText("./inside.json"));
    EXPECT_FALSE(res.LoadAudioClip("../x"));
    EXPECT_FALSE(res.LoadSprite("/etc/x"));
}

TEST_F(ResourcesTest, FilesAreLoadedOnceAndCached) {
    Write("SE/beep.wav", MonoWav({1, 2, 3, 4}, 8000));
    AudioClipPtr a = res.LoadAudioClip("SE/beep");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name, "SE/beep");
    EXPECT_EQ(a->file, assets.path + "/SE/beep.wav");
    EXPECT_EQ(a->sampleRate, kMixerRate);
    // Four samples at 8000 Hz last half a millisecond; a mixer rate of 48000, for example, would
    // make them 24 frames.
    EXPECT_EQ(a->FrameCount(), 4 * kMixerRate / 8000);  // resampled once, when loaded
    std::filesystem::remove(assets.path + "/SE/beep.wav");
    // The file is gone by now, so the same pointer can only come from the cache.
    EXPECT_EQ(res.LoadAudioClip("SE/beep"), a);

    Write("UI/icon.png", EncodePngRgb(Gradient(4, 2)));
    SpritePtr s = res.LoadSprite("UI/icon");
    ASSERT_TRUE(s);
    EXPECT_EQ(res.LoadSprite("UI/icon"), s);
}

// A missing file is not remembered as a failure, unlike a picture whose decoding failed or a
// factory that gave none.
TEST_F(ResourcesTest, MissingFileFoundOnceItAppears) {
    EXPECT_FALSE(res.LoadAudioClip("SE/late"));
    Write("SE/late.wav", MonoWav({1}, 8000));
    EXPECT_TRUE(res.LoadAudioClip("SE/late"));
}

TEST_F(ResourcesTest, SpriteReadsTheHeaderAndDecodesOnFirstUse) {
    Write("UI/pic.png", EncodePngRgb(Gradient(6, 4)));
    SpritePtr s = res.LoadSprite("UI/pic");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->size(), (Vec2{6, 4}));
    EXPECT_FALSE(s->loaded());
    // The size is known from the header alone; no pixel memory is counted until Pixels is called.
    EXPECT_EQ(res.LoadedPictureBytes(), 0u);
    const Picture* p = s->Pixels();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->rgba, Gradient(6, 4).rgba);
    EXPECT_TRUE(s->loaded());
    // 6 x 4 pixels of 4 bytes, 96 in all.
    EXPECT_EQ(res.LoadedPictureBytes(), 6u * 4 * 4);
}

TEST_F(ResourcesTest, PictureBrokenAfterItsHeaderFailsOnceAndStaysFailed) {
    std::vector<uint8_t> png = EncodePngRgb(Gradient(6, 4));
    // The 33 bytes of signature and header chunk survive, but the pixel data is cut off. The
    // sprite therefore loads, and the failure appears only at the first use of its pixels.
    png.resize(40);
    Write("UI/torn.png", png);
    SpritePtr s = res.LoadSprite("UI/torn");
    ASSERT_TRUE(s);  // the header is fine
    EXPECT_FALSE(s->Pixels());
    Write("UI/torn.png", EncodePngRgb(Gradient(6, 4)));
    EXPECT_FALSE(s->Pixels());  // not read again
    EXPECT_FALSE(s->loaded());
}

TEST_F(ResourcesTest, SheetCutsSpritesAndSkipsBadRects) {
    Write("UI/sheet.png", EncodePngRgb(Gradient(8, 4)));
    // The sheet is 8 x 4 and a rect is x, y, width, height. The corner rect ends exactly at the
    // edges, 6 + 2 = 8 and 2 + 2 = 4, and is kept, while outside would reach 10 and 6. The others
    // are dropped for a negative origin, a missing number and a missing name, without spoiling the
    // valid entries.
    Write("UI/sheet.sheet.json", R"({"sprites":[
        {"name":"left","rect":[0,0,4,4]},
        {"name":"corner","rect":[6,2,2,2]},
        {"name":"outside","rect":[6,2,4,4]},
        {"name":"negative","rect":[-1,0,2,2]},
        {"name":"short","rect":[0,0,2]},
        {"rect":[0,0,1,1]}]})");
    auto sprites = res.LoadSpriteSheet("UI/sheet");
    ASSERT_EQ(sprites.size(), 2u);
    SpritePtr corner = res.LoadFromSheet("UI/sheet", "corner");
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->size(), (Vec2{2, 2}));
    const Picture* p = corner->Pixels();
    ASSERT_TRUE(p);
    Picture whole = Gradient(8, 4);
    // Top-left pixel of the cut is (6, 2) of the sheet, rows from the top.
    EXPECT_EQ(std::vector<uint8_t>(p->rgba.begin(), p->rgba.begin() + 4),
              std::vector<uint8_t>(whole.rgba.begin() + (2 * 8 + 6) * 4, whole.rgba.begin() + (2 * 8 + 6) * 4 + 4));
    EXPECT_FALSE(res.LoadFromSheet("UI/sheet", "outside"));
    ASSERT_TRUE(res.LoadFromSheet("UI/sheet", "left")->Pixels());
    // Only the two cuts count: 4 + 16 pixels of 4 bytes are 80, not the 128 of the whole sheet.
    EXPECT_EQ(res.LoadedPictureBytes(), (2u * 2 + 4u * 4) * 4);
}

TEST_F(ResourcesTest, SheetWithoutJsonIsOneSprite) {
    Write("UI/solo.png", EncodePngRgb(Gradient(3, 3)));
    auto sprites = res.LoadSpriteSheet("UI/solo");
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0]->size(), (Vec2{3, 3}));
    Write("UI/badjson.png", EncodePngRgb(Gradient(3, 3)));
    // A description that exists but cannot be parsed gives an empty sheet; there is no fallback to
    // one sprite for the whole picture.
    Write("UI/badjson.sheet.json", "{not json");
    EXPECT_TRUE(res.LoadSpriteSheet("UI/badjson").empty());
}

TEST_F(ResourcesTest, RegisteredResourcesComeFirst) {
    auto clip = std::make_shared<AudioClip>();
    clip->length = 1;
    res.RegisterAudioClip("Voice/a", clip);
    EXPECT_EQ(res.LoadAudioClip("Voice/a"), clip);

    auto sprite = std::make_shared<Sprite>("s", std::make_shared<Picture>(Gradient(2, 2)));
    res.RegisterSprite("UI/s", sprite);
    EXPECT_EQ(res.LoadSprite("UI/s"), sprite);
    res.RegisterSpriteSheet("UI/set", {sprite});
    // Found by the name given to the sprite's constructor, not by the path it was registered
    // under.
    EXPECT_EQ(res.LoadFromSheet("UI/set", "s"), sprite);

    Write("data.json", "from file");
    EXPECT_EQ(res.LoadText("data.json"), "from file");
    // Registered after the file was already loaded once, and it still wins.
    res.RegisterText("data.json", "registered");
    EXPECT_EQ(res.LoadText("data.json"), "registered");
}

TEST_F(ResourcesTest, TemplateFactoryRunsOnceEvenWhenItGivesNone) {
    int built = 0, failed = 0;
    res.RegisterTemplate("Prefab/Dialog", [&] {
        ++built;
        return std::make_shared<ObjectTemplate>(ObjectTemplate{"Dialog", nullptr});
    });
    res.RegisterTemplate("Prefab/Broken", [&]() -> TemplatePtr {
        ++failed;
        return nullptr;
    });
    TemplatePtr t = res.LoadTemplate("Prefab/Dialog");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->name, "Dialog");
    EXPECT_EQ(res.LoadTemplate("Prefab/Dialog"), t);
    EXPECT_FALSE(res.LoadTemplate("Prefab/Broken"));
    // The second request must not run the factory again: an empty result is remembered just as a
    // template is.
    EXPECT_FALSE(res.LoadTemplate("Prefab/Broken"));
    EXPECT_EQ(built, 1);
    EXPECT_EQ(failed, 1);
}

TEST(ResourcesWithoutFolder, OnlyRegisteredResourcesExist) {
    Resources res;
    // On Unix systems this names a real file below the root, so treating the absent folder as the
    // root would make the load succeed.
    EXPECT_FALSE(res.LoadText("etc/passwd"));
    EXPECT_FALSE(res.LoadSprite("x"));
}

}  // namespace

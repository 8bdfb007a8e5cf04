// Clips in every format the app reads, made by sox and opusenc at test time,
// loaded through the resources as the channels load them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/resources.h"
#include "support/test_runtime.h"
#include "support/voice_pack_maker.h"

namespace {

// Half a second of 440 Hz at -6 dBFS.
void MakeTone(const std::string& file, int rate, int channels) {
    // The fatal assertion leaves only this helper; the calling test runs on after it.
    ASSERT_TRUE(MakeToneFile(file, rate, 0.5, -6, 440, channels)) << file;
}

TEST(SoundFiles, EveryFormatLoadsAtTheMixerRate) {
    TempFolder assets;
    Resources res(assets.path);
    struct Case {
        const char* ext;
        int rate, channels;
    };
    const Case cases[] = {
        {".flac", 44100, 1}, {".ogg", 22050, 2}, {".opus", 48000, 1}, {".mp3", 44100, 2}, {".wav", 44100, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ext);
        // Adding 1 to the pointer skips the dot, so ".flac" gives "SE/tone_flac". Each case gets a
        // base name of its own, and the lookup by extension can't pick up a file left by an
        // earlier case.
        const std::string name = std::string("SE/tone_") + (c.ext + 1);
        MakeTone(assets.path + "/" + name + c.ext, c.rate, c.channels);
        std::string error;
        AudioClipPtr clip = res.LoadAudioClip(name, &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->file, assets.path + "/" + name + c.ext);
        EXPECT_EQ(clip->sampleRate, kMixerRate);
        EXPECT_EQ(clip->channels, c.channels);
        // MP3 pads its frames; every other format keeps the length exactly.
        EXPECT_NEAR(clip->length, 0.5, c.ext == std::string(".mp3") ? 0.06 : 0.002);
        int peak = 0;
        for (int16_t s : clip->samples) peak = std::max(peak, std::abs(int(s)));
        // -6 dBFS is 32768 * 10^(-6/20), about 16423, so close to half of full scale. The margin
        // of 1200 leaves room for lossy coding and resampling.
        EXPECT_NEAR(peak, 16384, 1200);
    }
}

TEST(SoundFiles, TheFirstExtensionFoundWinsAndADamagedFileIsNamed) {
    TempFolder assets;
    Resources res(assets.path);
    // The .wav is written first and the .flac still wins, so the order of creation does not
    // decide.
    MakeTone(assets.path + "/SE/both.wav", 8000, 1);
    MakeTone(assets.path + "/SE/both.flac", 8000, 1);
    EXPECT_EQ(res.AudioFile("SE/both"), assets.path + "/SE/both.flac");
    // An ofstream does not create folders, so Voice must exist before the damaged clip is written.
    std::filesystem::create_directories(assets.path + "/Voice");
    { std::ofstream(assets.path + "/Voice/bad.flac") << "fLaC but nothing after it"; }
    std::string error;
    EXPECT_FALSE(res.LoadAudioClip("Voice/bad", &error));
    EXPECT_NE(error.find(assets.path + "/Voice/bad.flac"), std::string::npos) << error;
    // With no file found, the error can carry only the name asked for. The message left from the
    // damaged clip lacks that name, so stale text could not pass the next check.
    EXPECT_FALSE(res.LoadAudioClip("Voice/none", &error));
    EXPECT_NE(error.find("Voice/none"), std::string::npos) << error;
}

}  // namespace

// Mixer play positions, mixing and resampling, sound sources, decoding.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "platform/engine/audio.h"
#include "platform/engine/runtime.h"
#include "support/test_runtime.h"

namespace {

// Has a length but no samples, which is enough for tests that only follow play time.
AudioClipPtr ClipOfLength(double seconds, int rate = 22050) {
    auto c = std::make_shared<AudioClip>();
    c->sampleRate = rate;
    c->length = seconds;
    return c;
}

AudioClipPtr Samples(std::vector<int16_t> samples, int rate, int channels = 1) {
    auto c = std::make_shared<AudioClip>();
    c->sampleRate = rate;
    c->channels = channels;
    c->samples = std::move(samples);
    // Samples are interleaved, so the frames are the sample count divided by the channels: 6
    // samples in stereo are 3 frames, at 8000 Hz 0.000375 s. The count is read from the clip
    // because the argument has been moved from.
    c->length = double(c->samples.size() / channels) / rate;
    return c;
}

TEST(AudioClip, FrameCountFromSamplesOrLength) {
    EXPECT_EQ(Samples({1, 2, 3, 4, 5, 6}, 8000, 2)->FrameCount(), 3);
    // Without samples the count comes from the length: 1.5 s times 22050 is 33075.
    EXPECT_EQ(ClipOfLength(1.5, 22050)->FrameCount(), 33075);
    EXPECT_EQ(ClipOfLength(0)->FrameCount(), 0);
}

TEST(AudioMixer, PlaysForTheClipLength) {
    AudioMixer mixer;
    auto src = mixer.NewSource();
    mixer.Play(src, ClipOfLength(1.0), 1);
    EXPECT_TRUE(mixer.IsPlaying(src));
    mixer.Advance(0.99);
    EXPECT_TRUE(mixer.IsPlaying(src));
    // 0.99 and 0.02 make 1.01 s, just past the end. The finished voice must also be removed, not
    // merely reported as silent.
    mixer.Advance(0.02);
    EXPECT_FALSE(mixer.IsPlaying(src));
    EXPECT_EQ(mixer.VoiceCount(), 0u);
}

TEST(AudioMixer, OverlappingOneShotsKeepTheSourcePlayingUntilTheLast) {
    AudioMixer mixer;
    auto src = mixer.NewSource(), other = mixer.NewSource();
    mixer.Play(src, ClipOfLength(1.0), 1);
    mixer.Advance(0.5);
    mixer.Play(src, ClipOfLength(1.0), 1);
    EXPECT_EQ(mixer.VoiceCount(), 2u);
    // The first voice is now at 1.1 s and gone, the second at 0.6 s. The last step takes the
    // second to 1.1 s too.
    mixer.Advance(0.6);  // the first has ended
    EXPECT_EQ(mixer.VoiceCount(), 1u);
    EXPECT_TRUE(mixer.IsPlaying(src));
    EXPECT_FALSE(mixer.IsPlaying(other));
    mixer.Advance(0.5);
    EXPECT_FALSE(mixer.IsPlaying(src));
}

TEST(AudioMixer, StopEndsOnlyThatSourceAtOnce) {
    AudioMixer mixer;
    auto a = mixer.NewSource(), b = mixer.NewSource();
    EXPECT_NE(a, b);
    mixer.Play(a, ClipOfLength(5), 1);
    mixer.Play(a, ClipOfLength(5), 1);
    mixer.Play(b, ClipOfLength(5), 1);
    // Both voices of a go with one call, while b keeps its own.
    mixer.Stop(a);
    EXPECT_FALSE(mixer.IsPlaying(a));
    EXPECT_TRUE(mixer.IsPlaying(b));
    EXPECT_EQ(mixer.VoiceCount(), 1u);
}

TEST(AudioMixer, EmptyOrMissingClipDoesNotPlay) {
    AudioMixer mixer;
    auto src = mixer.NewSource();
    // A null clip and one of zero length are both accepted, and neither leaves the source playing.
    mixer.Play(src, nullptr, 1);
    mixer.Play(src, ClipOfLength(0), 1);
    EXPECT_FALSE(mixer.IsPlaying(src));
}

TEST(AudioMixer, MixSumsVoicesWithGainAndClamps) {
    AudioMixer mixer;
    auto src = mixer.NewSource();
    mixer.Play(src, Samples({16384, 16384, 16384, 16384}, 8000), 0.5f);            // 0.5 * 0.5
    mixer.Play(src, Samples({8192, -8192, 8192, -8192, 0, 0, 0, 0}, 8000, 2), 1);  // stereo 0.25 / -0.25
    // Filled with 99 so that a Mix which added to the buffer, or left part of it untouched, would
    // show.
    std::vector<float> out(4 * 2, 99);
    mixer.Mix(out.data(), 4, 8000);
    EXPECT_FLOAT_EQ(out[0], 0.5f);  // left: 0.25 + 0.25
    EXPECT_FLOAT_EQ(out[1], 0.0f);  // right: 0.25 - 0.25
    // Index 4 is the left side of the third frame. The stereo clip is silent from there on, so
    // only the mono 0.25 remains.
    EXPECT_FLOAT_EQ(out[4], 0.25f);
    EXPECT_FLOAT_EQ(out[5], 0.25f);

    mixer.Stop(src);
    // 30000 / 32768 is about 0.92, so two of them reach about 1.83 and must be held at 1. The
    // clips last 2 of the 4 frames, which leaves the third frame silent and both voices finished.
    mixer.Play(src, Samples({30000, 30000}, 8000), 1);
    mixer.Play(src, Samples({30000, 30000}, 8000), 1);
    mixer.Mix(out.data(), 4, 8000);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[4], 0.0f);  // after the clips: silence
    EXPECT_EQ(mixer.VoiceCount(), 0u);
}

TEST(AudioMixer, MixResamplesLinearlyAndAdvancesByClipTime) {
    AudioMixer mixer;
    auto src = mixer.NewSource();
    // 4 frames at 11025 Hz mixed at 22050: every clip frame, then a midpoint.
    mixer.Play(src, Samples({0, 16384, 0, -16384}, 11025), 1);
    std::vector<float> out(4 * 2);
    mixer.Mix(out.data(), 4, 22050);
    // Each output frame moves half a clip frame, giving positions 0, 0.5, 1 and 1.5. The sample
    // 16384 reads as 0.5, and a midpoint between it and 0 as 0.25.
    const float expectedLeft[] = {0, 0.25f, 0.5f, 0.25f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(out[i * 2], expectedLeft[i]) << i;
        EXPECT_FLOAT_EQ(out[i * 2 + 1], expectedLeft[i]) << i;  // mono on both sides
    }
    EXPECT_TRUE(mixer.IsPlaying(src));  // half of the clip is left
    // Four more output frames cover positions 2 to 3.5 and bring the voice to the end at 4.
    mixer.Mix(out.data(), 4, 22050);
    EXPECT_FALSE(mixer.IsPlaying(src));
}

TEST(AudioSource, OneShotsAtVolumeTimesScaleAndStopOnDestroy) {
    TestRuntime t;
    Runtime& rt = t.rt;
    GameObject& o = rt.root().AddChild("Speaker");
    auto& source = o.AddComponent<AudioSource>();
    rt.Boot();
    EXPECT_FALSE(source.isPlaying());
    source.PlayOneShot(nullptr);
    EXPECT_FALSE(source.isPlaying());

    source.volume = 0.5f;
    source.PlayOneShot(Samples(std::vector<int16_t>(100, 16384), 8000), 0.5f);
    EXPECT_TRUE(source.isPlaying());
    std::vector<float> out(2);
    rt.mixer().Mix(out.data(), 1, 8000);
    // Three halves multiplied: the sample at 0.5, the source's volume and the scale of this shot.
    EXPECT_FLOAT_EQ(out[0], 0.125f);

    // Ten seconds long, so one frame cannot finish it: if no voice is left, the destroyed object
    // has stopped it.
    source.PlayOneShot(ClipOfLength(10));
    rt.Destroy(o);
    rt.Frame(1 / 60.f);
    EXPECT_EQ(rt.mixer().VoiceCount(), 0u);
}

TEST(AudioSource, PlayingStateFollowsFrameTimeWithoutADevice) {
    TestRuntime t;
    Runtime& rt = t.rt;
    auto& source = rt.root().AddChild("Speaker").AddComponent<AudioSource>();
    rt.Boot();
    source.PlayOneShot(ClipOfLength(0.5));
    // 29 frames are 0.483 s, still inside the clip. Two more make 0.517 s; a check after 30 would
    // sit right on the 0.5 s end, where rounding could decide it.
    for (int i = 0; i < 29; ++i) rt.Frame(1 / 60.f);
    EXPECT_TRUE(source.isPlaying());
    rt.Frame(1 / 60.f);
    rt.Frame(1 / 60.f);
    EXPECT_FALSE(source.isPlaying());
}

// --- WAV ---------------------------------------------------------------------------

struct WavBuilder {
    // Holds the chunks only; Finish puts the RIFF header in front of them.
    std::vector<uint8_t> bytes;
    void Tag(const char* t) {
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(t[i]));
    }
    void U32(uint32_t v) {
        // WAV numbers are little-endian, so the lowest byte goes first.
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
    }
    void U16(uint16_t v) {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
    }
    void Format(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits) {
        Tag("fmt ");
        U32(16);
        U16(format);
        U16(channels);
        U32(rate);
        // Bytes per second, then bytes per frame: 44100 Hz in 16-bit stereo gives 176400 and 4.
        U32(rate * channels * bits / 8);
        U16(uint16_t(channels * bits / 8));
        U16(bits);
    }
    // declared writes a size that differs from the body, for damaged files. Its default ~0u means
    // the true size, so that one value cannot itself be declared.
    void Chunk(const char* tag, const std::vector<uint8_t>& body, uint32_t declared = ~0u) {
        Tag(tag);
        U32(declared == ~0u ? uint32_t(body.size()) : declared);
        bytes.insert(bytes.end(), body.begin(), body.end());
        // Chunks begin at even offsets. The padding byte is not counted in the size written above.
        if (body.size() % 2) bytes.push_back(0);
    }
    std::vector<uint8_t> Finish() {
        std::vector<uint8_t> out;
        WavBuilder head;
        head.Tag("RIFF");
        // The RIFF size also covers the four letters WAVE that follow it, hence the 4.
        head.U32(uint32_t(bytes.size() + 4));
        head.Tag("WAVE");
        out = head.bytes;
        out.insert(out.end(), bytes.begin(), bytes.end());
        return out;
    }
};

TEST(DecodeAudio, SixteenBitStereoWithAnUnknownChunk) {
    WavBuilder w;
    // A reader that did not skip the padding byte would look for the next chunk one byte too
    // early.
    w.Chunk("LIST", {'a', 'b', 'c'});  // odd size: padded
    w.Format(1, 2, 44100, 16);
    // Low byte first: 00 40 is 0x4000, or 16384, and 00 C0 is 0xC000, or -16384. The last two
    // samples are the ends of the 16-bit range.
    w.Chunk("data", {0x00, 0x40, 0x00, 0xC0, 0xFF, 0x7F, 0x00, 0x80});
    std::string error;
    auto clip = DecodeAudio("SE/test", w.Finish(), &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name, "SE/test");
    EXPECT_EQ(clip->sampleRate, 44100);
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->samples, (std::vector<int16_t>{16384, -16384, 32767, -32768}));
    EXPECT_EQ(clip->FrameCount(), 2);
    EXPECT_DOUBLE_EQ(clip->length, 2.0 / 44100);
}

TEST(DecodeAudio, EightBitMonoIsCentredOn128) {
    WavBuilder w;
    w.Format(1, 1, 8000, 8);
    w.Chunk("data", {128, 255, 0});
    auto clip = DecodeAudio("x", w.Finish(), nullptr);
    ASSERT_TRUE(clip);
    // Each byte becomes (value - 128) * 256, so 255 gives 32512 and 0 gives -32768.
    EXPECT_EQ(clip->samples, (std::vector<int16_t>{0, 127 * 256, -128 * 256}));
}

TEST(DecodeAudio, MalformedFilesGiveNoneWithAReason) {
    auto good = [] {
        WavBuilder w;
        w.Format(1, 1, 8000, 16);
        return w;
    };
    std::vector<std::pair<std::string, std::vector<uint8_t>>> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"garbage", std::vector<uint8_t>(64, 0xAB)});
    {
        WavBuilder w;
        w.Chunk("data", {1, 2});
        cases.push_back({"no format", w.Finish()});
    }
    cases.push_back({"no data", good().Finish()});
    {
        WavBuilder w;
        w.Format(1, 6, 8000, 16);
        w.Chunk("data", std::vector<uint8_t>(12));
        cases.push_back({"six channels", w.Finish()});
    }
    {
        WavBuilder w;
        w.Format(1, 1, 0, 16);
        w.Chunk("data", {0, 0});
        cases.push_back({"zero rate", w.Finish()});
    }
    {
        WavBuilder w;
        // Written by hand because Format always writes the full 16 bytes; here the chunk declares
        // and holds only 4.
        w.Tag("fmt ");
        w.U32(4);
        w.U32(1);
        w.Chunk("data", {0, 0});
        cases.push_back({"short format", w.Finish()});
    }
    for (auto& [label, bytes] : cases) {
        std::string error;
        EXPECT_EQ(DecodeAudio("bad", bytes, &error), nullptr) << label;
        // The reason must begin with the name that was passed in, so a log line tells which sound
        // is bad.
        EXPECT_EQ(error.rfind("bad: ", 0), 0u) << label << ": " << error;
    }
}

// A file cut short or lying about its length plays the sound it holds.
TEST(DecodeAudio, DamagedLengthsGiveTheSamplesThatAreThere) {
    WavBuilder cut;
    cut.Format(1, 1, 8000, 16);
    cut.Chunk("data", {1, 0, 2, 0, 3, 0});
    std::vector<uint8_t> truncated = cut.Finish();
    // The header still claims 6 bytes of samples, but 4 are left, which makes 2 frames.
    truncated.erase(truncated.end() - 2, truncated.end());
    WavBuilder huge;
    huge.Format(1, 1, 8000, 16);
    // Claims nearly 4 GB but holds one sample. The size is so near the 32-bit limit that adding an
    // offset to it in 32 bits would wrap round.
    huge.Chunk("data", {1, 0}, 0xFFFFFFF0u);
    for (auto& [label, bytes, frames] :
         {std::tuple{"truncated data", truncated, 2}, {"huge data size", huge.Finish(), 1}}) {
        std::string error;
        AudioClipPtr clip = DecodeAudio("x", bytes, &error);
        ASSERT_TRUE(clip) << label << ": " << error;
        EXPECT_EQ(clip->FrameCount(), frames) << label;
    }
}

TEST(DecodeAudio, FloatSamplesAreClippedNotWrapped) {
    WavBuilder w;
    // Format 3 is the WAV code for floating point samples.
    w.Format(3, 1, 8000, 32);
    const float values[] = {0.5f, 2.0f, -3.0f};
    std::vector<uint8_t> body(sizeof values);
    std::memcpy(body.data(), values, sizeof values);
    w.Chunk("data", body);
    std::string error;
    AudioClipPtr clip = DecodeAudio("x", w.Finish(), &error);
    ASSERT_TRUE(clip) << error;
    ASSERT_EQ(clip->samples.size(), 3u);
    EXPECT_NEAR(clip->samples[0], 16384, 2);
    // 2.0 and -3.0 lie outside the range of -1 to 1 and must stop at its ends. Wrapped values
    // would be heard as loud clicks.
    EXPECT_EQ(clip->samples[1], 32767);
    EXPECT_EQ(clip->samples[2], -32768);
}

// A mono 16-bit 8 kHz WAV of one sample per value.
std::vector<uint8_t> Wav8k(const std::vector<int16_t>& samples) {
    WavBuilder w;
    w.Format(1, 1, 8000, 16);
    std::vector<uint8_t> body;
    for (int16_t s : samples) {
        body.push_back(uint8_t(s));
        // The high byte follows the low one, as WAV requires.
        body.push_back(uint8_t(uint16_t(s) >> 8));
    }
    w.Chunk("data", body);
    return w.Finish();
}

TEST(ResampleClip, KeepsLengthAndPitchAndLeavesTheMixerRateAlone) {
    constexpr int kFrom = 44100;
    std::vector<int16_t> tone(kFrom / 10);  // 0.1 s of 1 kHz
    // 4410 samples hold 100 full waves, and each wave changes sign twice, which gives the 200
    // expected below.
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t(16000 * std::sin(2 * M_PI * 1000 * double(i) / kFrom));
    std::string error;
    AudioClipPtr clip = ResampleClip(Samples(tone, kFrom), kMixerRate, &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->sampleRate, kMixerRate);
    // A converter may give a frame or two more or less, so the count is not compared exactly.
    EXPECT_NEAR(double(clip->FrameCount()), kMixerRate / 10.0, 2);
    EXPECT_NEAR(clip->length, 0.1, 1e-3);
    // Still 1 kHz: 200 sign changes in 0.1 s, counted away from the edges.
    int crossings = 0;
    for (size_t i = 1; i < clip->samples.size(); ++i) crossings += (clip->samples[i - 1] < 0) != (clip->samples[i] < 0);
    EXPECT_NEAR(crossings, 200, 3);
    AudioClipPtr same = Samples({1, 2}, kMixerRate);
    // At the right rate already, the very same clip comes back; the comparison is of pointers, not
    // of contents.
    EXPECT_EQ(ResampleClip(same, kMixerRate, &error), same);
}

TEST(DecodeAudio, TooManyDecodedSamplesAreRefused) {
    // A header may claim any length; the cap counts what decodes. Here: a
    // WAV just past the cap.
    std::vector<int16_t> over(kMaxDecodedSamples + 1);
    std::string error;
    // One sample over the cap is refused, while exactly the cap, tried next, is accepted.
    EXPECT_EQ(DecodeAudio("long", Wav8k(over), &error), nullptr);
    EXPECT_NE(error.find("long: decodes to more than"), std::string::npos) << error;
    std::vector<int16_t> at(kMaxDecodedSamples);
    EXPECT_TRUE(DecodeAudio("long", Wav8k(at), &error)) << error;
}

}  // namespace

// The real SDL sound path: SDL's disk driver plays in real time into a file,
// so the playing states can be checked against the clip length and the
// written samples against the clip. Timings only have to beat the clip length.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <thread>
#include <vector>

#include "platform/desktop/desktop_audio.h"
#include "platform/engine/audio.h"
#include "support/test_runtime.h"

namespace {

using Clock = std::chrono::steady_clock;

AudioClipPtr Tone(double seconds, float amplitude = 0.5f) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "tone";
    clip->sampleRate = 22050;
    clip->channels = 1;
    clip->samples.resize(size_t(seconds * clip->sampleRate));
    for (size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] = int16_t(std::sin(double(i) * 2 * 3.14159265 * 440 / clip->sampleRate) * amplitude * 32767);
    clip->length = seconds;
    return clip;
}

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Polls until the source falls silent; the seconds it took, or a negative value after `timeout`.
double WaitForSilence(const AudioMixer& mixer, AudioMixer::SourceId source, Clock::time_point start, double timeout) {
    while (mixer.IsPlaying(source)) {
        if (SecondsSince(start) > timeout) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return SecondsSince(start);
}

class DesktopAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        output = folder.path + "/out.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }
    TempFolder folder;
    std::string output;
    MemoryLog log;
    AudioMixer mixer;
};

TEST_F(DesktopAudioTest, AOneShotPlaysForAboutItsLengthAndReachesTheDevice) {
    {
        DesktopAudio audio(mixer, log);
        ASSERT_TRUE(audio.available()) << (log.lines.empty() ? "" : log.lines.back());
        AudioMixer::SourceId source = mixer.NewSource();
        auto start = Clock::now();
        mixer.Play(source, Tone(1.0), 1);
        audio.FollowMixer(0);
        ASSERT_TRUE(audio.deviceOpen()) << (log.lines.empty() ? "" : log.lines.back());
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_TRUE(mixer.IsPlaying(source)) << "still playing after a fifth of the clip";
        double took = WaitForSilence(mixer, source, start, 5.0);
        EXPECT_GT(took, 0.5) << "the device plays in real time, not at once";
        EXPECT_LT(took, 3.0);
    }
    // The device wrote float stereo; the tone must be in it at its level.
    std::ifstream in(output, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(samples.size(), size_t(2 * DesktopAudio::kRate * 0.9));  // at least the clip's second of stereo
    EXPECT_NEAR(peak, 0.5f, 0.05f);
}

TEST_F(DesktopAudioTest, OverlappingOneShotsKeepTheSourcePlayingUntilTheLastEnds) {
    DesktopAudio audio(mixer, log);
    AudioMixer::SourceId source = mixer.NewSource();
    auto start = Clock::now();
    mixer.Play(source, Tone(1.0), 0.5f);
    audio.FollowMixer(0);
    ASSERT_TRUE(audio.deviceOpen());
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    mixer.Play(source, Tone(1.0), 0.5f);  // ends about 1.7 s after the start
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_TRUE(mixer.IsPlaying(source)) << "the first one-shot is over, the second is not";
    double took = WaitForSilence(mixer, source, start, 6.0);
    EXPECT_GT(took, 1.3);
    EXPECT_LT(took, 4.0);
}

TEST_F(DesktopAudioTest, StopSilencesAtOnce) {
    DesktopAudio audio(mixer, log);
    AudioMixer::SourceId source = mixer.NewSource();
    mixer.Play(source, Tone(2.0), 1);
    audio.FollowMixer(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    mixer.Stop(source);
    EXPECT_FALSE(mixer.IsPlaying(source));
    EXPECT_EQ(mixer.VoiceCount(), 0u);
}

std::vector<float> ReadFloats(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

TEST_F(DesktopAudioTest, TheDeviceIsOpenOnlyWhileThereIsSomethingToPlayAndReopensWithoutLosingTheStart) {
    DesktopAudio audio(mixer, log);
    EXPECT_FALSE(audio.deviceOpen()) << "nothing played yet";
    EXPECT_EQ(audio.FollowMixer(0), std::numeric_limits<double>::infinity());
    EXPECT_FALSE(audio.deviceOpen());

    AudioMixer::SourceId source = mixer.NewSource();
    mixer.Play(source, Tone(0.1), 1);
    audio.FollowMixer(1);
    ASSERT_TRUE(audio.deviceOpen());
    ASSERT_GT(WaitForSilence(mixer, source, Clock::now(), 3.0), 0);
    // Silent from 2 s: it stays open for a while, then closes.
    EXPECT_DOUBLE_EQ(audio.FollowMixer(2), DesktopAudio::kCloseAfterSeconds);
    EXPECT_NEAR(audio.FollowMixer(3), DesktopAudio::kCloseAfterSeconds - 1, 1e-9);
    EXPECT_TRUE(audio.deviceOpen());
    audio.FollowMixer(2 + DesktopAudio::kCloseAfterSeconds);
    EXPECT_FALSE(audio.deviceOpen());

    // A clip whose first 50 ms are loud, then silence: the reopened device
    // (a new disk file) starts with the loud part, so nothing was cut off.
    auto onset = Tone(0.3);
    auto loud = std::make_shared<AudioClip>(*onset);
    for (size_t i = 0; i < loud->samples.size(); ++i) loud->samples[i] = i < 1102 ? int16_t(16384) : int16_t(0);
    mixer.Play(source, loud, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a slow device open
    EXPECT_TRUE(mixer.IsPlaying(source));
    audio.FollowMixer(10);
    ASSERT_TRUE(audio.deviceOpen());
    ASSERT_GT(WaitForSilence(mixer, source, Clock::now(), 3.0), 0);
    audio.FollowMixer(20);
    audio.FollowMixer(20 + DesktopAudio::kCloseAfterSeconds);  // closing flushes the file
    std::vector<float> out = ReadFloats(output);
    ASSERT_GT(out.size(), 2000u);
    EXPECT_NEAR(out[0], 0.5f, 0.02f);
    EXPECT_NEAR(out[2 * 2000], 0.5f, 0.02f) << "2000 frames = 42 ms at 48 kHz, inside the loud part";
}

TEST(DesktopAudioWithoutDevice, SaysSoOnceAndStaysClosed) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    MemoryLog log;
    AudioMixer mixer;
    {
        DesktopAudio audio(mixer, log);
        EXPECT_FALSE(audio.available());
        mixer.Play(mixer.NewSource(), Tone(0.1), 1);
        audio.FollowMixer(0);
        EXPECT_FALSE(audio.deviceOpen());
    }
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("audio: no device, running silently", 0), 0u) << log.lines[0];
}

}  // namespace

// The audio channels over the real main scene (channels and touch guard),
// with clips registered in memory.
#include "sound/audio_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "scene/main_scene.h"
#include "sound/alarm_voice_manager.h"
#include "sound/se_manager.h"
#include "sound/voice_manager.h"
#include "support/test_runtime.h"

namespace {

// Level writes its samples at this rate and Heard asks the mixer for the same one, so the levels a
// test compares are those it registered.
constexpr int kRate = 22050;

// Each test gets its own fixture, so clips, trace entries and channel state don't carry over from
// one test to the next. The managers are called through static functions and still act on this
// runtime, which is why the scene must be built and booted before a test plays anything.
class AudioManagerTest : public ::testing::Test {
protected:
    TestRuntime t;
    // Bound to a member of `t`, so it has to stay declared after it: members are initialised in
    // the order of their declaration.
    Runtime& rt = t.rt;

    void SetUp() override {
        BuildMainScene(rt);
        rt.Boot();
        rt.Frame(kFrame);
    }
    // A clip that keeps time but makes no sound.
    void Silent(const std::string& name, double seconds) {
        // There are no samples to take a length from, so it is set by hand. Use such a clip where
        // only timing, guard or callbacks matter; Heard can't tell it from silence.
        auto clip = std::make_shared<AudioClip>();
        clip->name = name;
        clip->length = seconds;
        rt.resources().RegisterAudioClip(name, clip);
    }
    // A clip whose every sample is `level`, so the mix tells which one plays.
    void Level(const std::string& name, double seconds, float level) {
        auto clip = std::make_shared<AudioClip>();
        clip->name = name;
        clip->sampleRate = kRate;
        // The length comes from the sample count: 0.2 s at 22050 makes 4410 samples. The cast
        // drops the fraction, so a level of 0.2 is stored as 6553, close enough for the tolerances
        // used below.
        clip->samples.assign(size_t(seconds * kRate), int16_t(level * 32767));
        rt.resources().RegisterAudioClip(name, clip);
    }
    // What the mixer gives now (one sample frame, left channel).
    float Heard() {
        // One sample frame is a left and a right value, hence room for two floats.
        float out[2];
        rt.mixer().Mix(out, 1, kRate);
        return out[0];
    }
    // Frames until `done` holds; the time then, or -1.
    double RunUntil(const std::function<bool()>& done, float limit) {
        // The condition is looked at only after a frame has run, so one that already holds still
        // costs a frame. A limit of 2 gives 120 frames. The -1 on a timeout makes `end - start`
        // negative, so the caller's time check fails too.
        for (int i = 0; i < int(limit * 60); ++i) {
            rt.Frame(kFrame);
            if (done()) return rt.time().time;
        }
        return -1;
    }
    void Run(float seconds) { t.Run(seconds); }
    bool Guarded() { return rt.root().FindDeep("TouchGuardObj")->activeSelf(); }
    std::vector<RecordingTrace::Entry> Events(const std::string& ev) const { return t.trace.Named(ev); }
};

// The three levels serve as names: 0.1, 0.2 and 0.3 times ten round to 1, 2 and 3, and silence
// rounds to 0.
TEST_F(AudioManagerTest, AListPlaysStrictlyInOrderAndCallsBackOnceAfterTheLast) {
    Level("Voice/a", 0.2, 0.1f);
    Level("Voice/b", 0.3, 0.2f);
    Level("Voice/c", 0.1, 0.3f);
    int finished = 0;
    double start = rt.time().time;
    VoiceManager::PlayAudios({"Voice/a", "Voice/b", "Voice/c"}, 1, false, [&] { ++finished; });
    EXPECT_TRUE(VoiceManager::IsPlaying());

    std::vector<int> heard;  // the clip heard in each frame, 1-based, without repeats
    double end = -1;
    // Sixty frames are about a second, well past the 0.6 s of clips; if the list never ends, `end`
    // stays -1 and the time checks fail.
    for (int i = 0; i < 60 && end < 0; ++i) {
        // Two clips sounding together would add up, and 0.1 with 0.2 would pass for the third
        // clip, so the voice count is checked as well.
        EXPECT_LE(rt.mixer().VoiceCount(), 1u);
        int clip = int(std::lround(Heard() * 10));
        if (clip && (heard.empty() || heard.back() != clip)) heard.push_back(clip);
        rt.Frame(kFrame);
        if (!VoiceManager::IsPlaying()) end = rt.time().time;
    }
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(finished, 1);
    // The clips last 0.2 + 0.3 + 0.1 = 0.6 s. The end is seen only at a frame, so it may come a
    // few frames late, but early by no more than rounding error.
    EXPECT_GE(end - start, 0.6 - 1e-6);
    EXPECT_LE(end - start, 0.6 + 4 * kFrame);
    Run(1);
    EXPECT_EQ(finished, 1);
}

TEST_F(AudioManagerTest, MissingClipsAreLeftOutWithoutAGap) {
    Silent("SE/a", 0.5);
    Silent("SE/c", 0.25);
    double start = rt.time().time;
    SeManager::PlayAudios({"SE/a", "SE/missing", "SE/c"}, 0.6f, false);
    // The two clips that exist last 0.5 + 0.25 = 0.75 s; a pause in place of the missing one would
    // push the end beyond the three frames allowed.
    double end = RunUntil([] { return !SeManager::IsPlaying(); }, 2);
    EXPECT_NEAR(end - start, 0.75, 3 * kFrame);

    auto plays = Events("play");
    // The whole list makes one trace entry, not one per clip, and its "clips" names just those
    // that were found.
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].fields["channel"], "SeManager");
    EXPECT_EQ(plays[0].fields["clips"], (nlohmann::json{"SE/a", "SE/c"}));
    EXPECT_FLOAT_EQ(plays[0].fields["vol"].get<float>(), 0.6f);
    EXPECT_EQ(plays[0].fields["loop"], false);
    EXPECT_EQ(plays[0].fields["guard"], false);
}

TEST_F(AudioManagerTest, TheTouchGuardHoldsUntilTheLastClipEnds) {
    Silent("Voice/a", 0.3);
    Silent("Voice/b", 0.3);
    VoiceManager::PlayAudiosAndTouchGuard({"Voice/a", "Voice/b"}, 1, false);
    EXPECT_TRUE(Guarded());
    // At 0.5 s the first clip (0.3 s) is over and the second is playing, so a guard tied to the
    // first alone would be gone. At 0.7 s both are over.
    Run(0.5f);
    EXPECT_TRUE(Guarded());
    Run(0.2f);
    EXPECT_FALSE(Guarded());
    EXPECT_FALSE(VoiceManager::IsPlaying());
}

TEST_F(AudioManagerTest, StopLiftsTheGuardAtOnceAndCallsBackOnlyWhenAsked) {
    Silent("Voice/long", 10);
    for (bool callback : {false, true}) {
        SCOPED_TRACE(callback);
        int finished = 0;
        // Looping and ten seconds long, so nothing but the Stop below can end it.
        VoiceManager::PlayAudiosAndTouchGuard("Voice/long", 1, true, [&] { ++finished; });
        Run(0.5f);
        ASSERT_TRUE(Guarded());
        VoiceManager::Stop(callback);
        EXPECT_FALSE(Guarded());
        EXPECT_FALSE(VoiceManager::IsPlaying());
        EXPECT_EQ(rt.mixer().VoiceCount(), 0u);
        EXPECT_EQ(finished, callback ? 1 : 0);
        Run(0.5f);
        VoiceManager::Stop(true);  // idle: nothing more
        EXPECT_EQ(finished, callback ? 1 : 0);
    }
    // Stop was called four times, but the two calls on an idle channel leave no entry.
    auto stops = Events("stop");
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0].fields["callback"], false);
    EXPECT_EQ(stops[1].fields["callback"], true);
    EXPECT_EQ(stops[1].fields["channel"], "VoiceManager");
}

TEST_F(AudioManagerTest, ALoopingAlarmPlaysOnUntilStopped) {
    Silent("Voice/alarm", 0.1);
    int finished = 0;
    AlarmVoiceManager::PlayAudios("Voice/alarm", 0.6f, true, [&] { ++finished; });
    // Two seconds of frames are about twenty passes of the 0.1 s clip. A gap between passes would
    // show as a frame in which the channel is not playing.
    for (int i = 0; i < 120; ++i) {
        rt.Frame(kFrame);
        ASSERT_TRUE(AlarmVoiceManager::IsPlaying());
    }
    EXPECT_EQ(finished, 0);
    AlarmVoiceManager::Stop(false);
    EXPECT_FALSE(AlarmVoiceManager::IsPlaying());
    EXPECT_EQ(finished, 0);
}

TEST_F(AudioManagerTest, ARequestWithNothingToPlayEndsInsideTheRequest) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop);
        int finished = 0;
        // With no clip found there is no end to wait for, so the callback has run and the guard is
        // off before the call returns, even when a loop was asked for.
        VoiceManager::PlayAudiosAndTouchGuard({"Voice/none", "Voice/neither"}, 1, loop, [&] { ++finished; });
        EXPECT_FALSE(VoiceManager::IsPlaying());
        EXPECT_FALSE(Guarded());
        EXPECT_EQ(finished, 1);
        rt.Frame(kFrame);
        EXPECT_EQ(finished, 1);
    }
}

TEST_F(AudioManagerTest, EachChannelHasItsOwnState) {
    Silent("Voice/a", 1);
    VoiceManager::PlayAudios("Voice/a", 1, false);
    EXPECT_TRUE(VoiceManager::IsPlaying());
    EXPECT_FALSE(SeManager::IsPlaying());
    EXPECT_FALSE(AlarmVoiceManager::IsPlaying());
    // Stopping an idle channel with a callback asked for must not reach the voice on the other
    // one.
    SeManager::Stop(true);
    EXPECT_TRUE(VoiceManager::IsPlaying());
}

TEST_F(AudioManagerTest, AFinishCallbackMayStartTheNextRequestOnTheSameChannel) {
    Silent("Voice/a", 0.2);
    int second = 0;
    // The inner request starts while the first one's callback is still running. If the channel
    // cleared its state after calling back instead of before, it would wipe out the request just
    // made.
    VoiceManager::PlayAudios("Voice/a", 1, false,
                             [&] { VoiceManager::PlayAudios("Voice/a", 1, false, [&] { ++second; }); });
    // The first clip ends near 0.2 s and the second near 0.4 s, so 0.3 s falls inside the second
    // and 0.6 s after it.
    Run(0.3f);
    EXPECT_TRUE(VoiceManager::IsPlaying());
    Run(0.3f);
    EXPECT_FALSE(VoiceManager::IsPlaying());
    EXPECT_EQ(second, 1);
}

// A second request on a busy channel takes its place: the first is told at
// once, its clip stops, the guard follows the second, and only the second's
// clip is heard and called back when it ends.
TEST_F(AudioManagerTest, ALaterRequestReplacesTheOneStillPlayingAndTellsIt) {
    Level("Voice/long", 1.0, 0.4f);
    Level("Voice/short", 0.2, 0.2f);
    struct Case {
        bool firstGuard, secondGuard, firstLoops;
    };
    for (Case c :
         {Case{false, false, false}, Case{true, false, false}, Case{false, true, false}, Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.firstGuard << c.secondGuard << c.firstLoops);
        std::vector<std::string> told;
        // The fields go clips, gain, loop, guard, callback; loop comes before guard here, while
        // Case lists the guards first.
        VoiceManager::Play({{"Voice/long"}, 1, c.firstLoops, c.firstGuard, [&] { told.push_back("first"); }});
        Run(0.1f);
        VoiceManager::Play({{"Voice/short"}, 1, false, c.secondGuard, [&] { told.push_back("second"); }});
        EXPECT_EQ(told, std::vector<std::string>{"first"});
        EXPECT_TRUE(VoiceManager::IsPlaying());
        EXPECT_EQ(rt.mixer().VoiceCount(), 1u);  // the second alone, not the two mixed
        // The second clip alone gives 0.2; the first would give 0.4, and both mixed 0.6.
        EXPECT_NEAR(Heard(), 0.2f, 1e-3);
        EXPECT_EQ(Guarded(), c.secondGuard);
        Run(0.3f);
        EXPECT_EQ(told, (std::vector<std::string>{"first", "second"}));
        EXPECT_FALSE(VoiceManager::IsPlaying());
        EXPECT_FALSE(Guarded());
        // This runs past the moment the first clip's own 1.0 s would have been up, when a leftover
        // timer would call back.
        Run(1.0f);
        EXPECT_EQ(told.size(), 2u);  // the first never calls back again
    }
}

// What the replaced request's callback starts in answer gives way to the
// later request; the later one plays on to its end.
TEST_F(AudioManagerTest, WhatTheReplacedCallbackStartsGivesWayToTheLaterRequest) {
    Silent("Voice/a", 1.0);
    Silent("Voice/b", 0.2);
    int answers = 0, later = 0;
    // The answer loops, so if it survived the later request the channel would still be playing at
    // the end. It has no callback, so giving way adds nothing to `answers`.
    VoiceManager::PlayAudios("Voice/a", 1, false, [&] {
        ++answers;
        VoiceManager::PlayAudios("Voice/a", 1, true);
    });
    Run(0.1f);
    VoiceManager::PlayAudios("Voice/b", 1, false, [&] { ++later; });
    Run(0.3f);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(later, 1);
    EXPECT_FALSE(VoiceManager::IsPlaying());
}

TEST_F(AudioManagerTest, TheGainScalesTheSourcesOwnVolume) {
    Level("SE/tone", 1, 0.5f);
    // What is heard is level times source volume times gain: 0.5 * 0.5 * 1 = 0.25, and 0.5 * 0.5 *
    // 0.6 = 0.15.
    rt.root().FindDeep("SeManager")->GetComponent<AudioSource>()->volume = 0.5f;
    struct Case {
        float gain, heard;
    };
    for (Case c : {Case{0, 0}, Case{1, 0.25f}, Case{0.6f, 0.15f}}) {
        SCOPED_TRACE(c.gain);
        SeManager::PlayAudios("SE/tone", c.gain, false);
        EXPECT_NEAR(Heard(), c.heard, 1e-3);
        SeManager::Stop(false);
    }
}

}  // namespace

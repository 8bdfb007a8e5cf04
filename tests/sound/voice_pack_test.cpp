// Voice packs made at test time with sox: a pack's clip replaces the
// built-in one, a clip it lacks or cannot play is the built-in one, voices
// of every level play at one loudness, and the choice of pack per heroine is
// kept in a file of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/app_manager.h"
#include "platform/engine/loudness.h"
#include "rules/alarm_voice.h"
#include "rules/voice_pack_check.h"
#include "sound/voice_pack_choice.h"
#include "support/test_runtime.h"
#include "support/voice_pack_maker.h"

namespace {

class VoicePackTest : public ::testing::Test {
protected:
    TempFolder assets;
    std::unique_ptr<TestRuntime> t;
    std::string packs, pack;

    void SetUp() override {
        for (const char* clip : {"slm_alarm_01", "slm_alarm_02", "slm_alarm_03", "slm_time_01", "slm_touch_01"})
            ASSERT_TRUE(MakeToneFile(BuiltIn(clip), 22050, 0.5));
        t = std::make_unique<TestRuntime>(assets.path);
        packs = t->folder.path + "/voices";
        pack = packs + "/real";
        WritePackJson(pack, "本物の声", {"slm"});
        // One format each, at 44.1 kHz where the format allows it.
        ASSERT_TRUE(MakeToneFile(pack + "/Char_slm/slm_alarm_01.flac", 44100, 1.0, -30));
        ASSERT_TRUE(MakeToneFile(pack + "/Char_slm/slm_time_01.ogg", 44100, 0.3, -4));
        ASSERT_TRUE(MakeToneFile(pack + "/Char_slm/slm_touch_01.opus", 48000, 0.6, -20));
        std::ofstream(pack + "/Char_slm/slm_alarm_03.flac") << "fLaC, then nothing a decoder wants";
    }
    std::string BuiltIn(const std::string& clip) const { return assets.path + "/Voice/Char_slm/" + clip + ".wav"; }
    Resources& res() { return t->rt.resources(); }
    bool Logged(const std::string& part) const {
        for (const std::string& line : t->log.lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(VoicePackTest, ThePacksClipsReplaceTheBuiltInOnesAndTheRestStay) {
    UseVoicePack(res(), "slm", pack);
    struct Case {
        const char* clip;
        std::string file;
    };
    const Case cases[] = {
        {"slm_alarm_01", pack + "/Char_slm/slm_alarm_01.flac"},
        {"slm_time_01", pack + "/Char_slm/slm_time_01.ogg"},
        {"slm_touch_01", pack + "/Char_slm/slm_touch_01.opus"},
        {"slm_alarm_02", BuiltIn("slm_alarm_02")},  // the pack has none
        {"slm_alarm_03", BuiltIn("slm_alarm_03")},  // the pack's cannot be read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        std::string error;
        AudioClipPtr clip = res().LoadAudioClip(std::string("Voice/Char_slm/") + c.clip, &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->file, c.file);
        EXPECT_EQ(clip->sampleRate, kMixerRate);
    }
    EXPECT_TRUE(Logged("in " + pack + "/Char_slm/slm_alarm_03.flac; playing the built-in clip"));
    // 44.1 kHz in, the mixer's rate out, the length kept.
    EXPECT_NEAR(res().LoadAudioClip("Voice/Char_slm/slm_alarm_01")->length, 1.0, 0.002);
    // Another heroine is not touched by her pack.
    EXPECT_EQ(VoicePackOf(res(), "vne"), "");
    UseVoicePack(res(), "slm", "");
    EXPECT_EQ(res().LoadAudioClip("Voice/Char_slm/slm_alarm_01")->file, BuiltIn("slm_alarm_01"));
}

TEST_F(VoicePackTest, VoicesOfAnyLevelPlayWithinOneLuOfTheTarget) {
    UseVoicePack(res(), "slm", pack);
    // Recorded at -30, -4 and -20 dBFS; the short word is measured too.
    for (const char* clip : {"slm_alarm_01", "slm_time_01", "slm_touch_01", "slm_alarm_02"}) {
        SCOPED_TRACE(clip);
        AudioClipPtr played = res().LoadAudioClip(std::string("Voice/Char_slm/") + clip);
        ASSERT_TRUE(played);
        EXPECT_NEAR(MeasureLoudness(*played), kVoiceLoudnessLufs, 1.0);
    }
    // Effects are left as they are.
    ASSERT_TRUE(MakeToneFile(assets.path + "/SE/quiet.wav", 22050, 0.5, -30));
    EXPECT_LT(MeasureLoudness(*res().LoadAudioClip("SE/quiet")), kVoiceLoudnessLufs - 5);
}

TEST_F(VoicePackTest, TheChoiceIsKeptInItsOwnFileAndAVanishedPackGivesWayToTheBuiltInVoices) {
    const std::string settingsFolder = t->folder.path + "/SaveData";
    VoicePackChoice::Choose(t->rt, "slm", pack);
    std::ifstream saved(t->folder.path + "/" + kVoicePackChoiceFile);
    std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_EQ(nlohmann::json::parse(text), (nlohmann::json{{"slm", pack}}));
    EXPECT_FALSE(std::filesystem::exists(settingsFolder + "/settings.json"));
    EXPECT_EQ(VoicePackChoice::ChosenName(t->rt, "slm"), "本物の声");
    EXPECT_EQ(VoicePackChoice::ChosenName(t->rt, "vne"), "標準");

    // A new start over the same data folder speaks with the pack.
    UseVoicePack(res(), "slm", "");
    VoicePackChoice::Restore(t->rt);
    EXPECT_EQ(VoicePackOf(res(), "slm"), pack);

    // The pack is gone by the next start: 標準, with a line in the log.
    std::filesystem::remove_all(pack);
    UseVoicePack(res(), "slm", "");
    VoicePackChoice::Restore(t->rt);
    EXPECT_EQ(VoicePackOf(res(), "slm"), "");
    EXPECT_TRUE(Logged("Voice pack: " + pack + " for slm is gone"));
    EXPECT_EQ(res().LoadAudioClip("Voice/Char_slm/slm_alarm_01")->file, BuiltIn("slm_alarm_01"));
}

TEST_F(VoicePackTest, PacksAreFoundPerHeroineAndBadFoldersAreLeftOut) {
    WritePackJson(packs + "/other", "別の声", {"vne", "slm", "nobody"});
    std::filesystem::create_directories(packs + "/empty");  // no pack.json
    WritePackJson(packs + "/none", "誰も", {"nobody"});
    TempFolder extra;
    WritePackJson(extra.path, "渡された声", {"tlk"});
    res().SetExtraVoicePack(extra.path);
    auto names = [&](const std::string& code) {
        std::vector<std::string> out;
        for (const VoicePack& p : VoicePackChoice::PacksFor(t->rt, code)) out.push_back(p.name);
        return out;
    };
    EXPECT_EQ(names("slm"), (std::vector<std::string>{"別の声", "本物の声"}));
    EXPECT_EQ(names("vne"), (std::vector<std::string>{"別の声"}));
    EXPECT_EQ(names("tlk"), (std::vector<std::string>{"渡された声"}));
    EXPECT_TRUE(names("yrn").empty());
    EXPECT_TRUE(Logged(packs + "/empty: no readable pack.json"));
    EXPECT_TRUE(Logged(packs + "/none: \"heroines\" names none"));
}

TEST_F(VoicePackTest, ACheckListsFoundMissingUnreadableAndTooLong) {
    ASSERT_TRUE(MakeToneFile(pack + "/Char_slm/slm_alarm_02.mp3", 44100, 0.5));
    ASSERT_TRUE(MakeToneFile(pack + "/Char_slm/slm_time_01.ogg", 44100, 3.5));  // longer than a time word may be
    ASSERT_TRUE(MakeToneFile(pack + "/Char_slm/slm_typo_01.flac", 44100, 0.5));
    VoicePackCheck check = CheckVoicePack(pack, assets.path);
    ASSERT_TRUE(check.usable()) << check.error;
    ASSERT_EQ(check.heroines.size(), 1u);
    const auto& h = check.heroines[0];
    EXPECT_EQ(h.found, (std::vector<std::string>{"slm_alarm_01.flac", "slm_alarm_02.mp3", "slm_touch_01.opus"}));
    ASSERT_EQ(h.unreadable.size(), 1u);
    EXPECT_EQ(h.unreadable[0].clip, "slm_alarm_03.flac");
    ASSERT_EQ(h.tooLong.size(), 1u);
    EXPECT_EQ(h.tooLong[0].clip, "slm_time_01.ogg");
    EXPECT_TRUE(h.missing.empty());
    EXPECT_EQ(check.unknown, (std::vector<std::string>{"Char_slm/slm_typo_01"}));
    // At run time the too long word is not used either.
    UseVoicePack(res(), "slm", pack);
    EXPECT_EQ(res().LoadAudioClip("Voice/Char_slm/slm_time_01")->file, BuiltIn("slm_time_01"));

    TempFolder hollow;
    WritePackJson(hollow.path, "空", {"slm"});
    EXPECT_FALSE(CheckVoicePack(hollow.path, assets.path).usable());
    EXPECT_FALSE(CheckVoicePack(hollow.path + "/nowhere", assets.path).usable());
}

// Clips that decode but that no one would hear: the check calls them silent,
// and the alarm, the time signal and the touch voice play as if the clip
// were damaged: the pack's clip gives way to the built-in one, and a built-in
// alarm voice to her next one.
TEST_F(VoicePackTest, AClipNoOneWouldHearIsSilentAndGivesWayAsADamagedOne) {
    struct Case {
        const char* name;
        std::function<void(const std::string& stem)> make;  // the file is stem + ".wav"
        const char* why;
    };
    const auto tone = [](int frames, double dbfs) {
        std::vector<int16_t> samples(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i)
            samples[size_t(i)] = int16_t(std::lround(32767 * std::pow(10, dbfs / 20) * std::sin(i * 0.125)));
        return samples;
    };
    const Case cases[] = {
        {"DigitalSilence",
         [](const std::string& stem) { WriteWavFile(stem + ".wav", 22050, std::vector<int16_t>(22050)); },
         "holds only silence"},
        {"OneSample", [](const std::string& stem) { WriteWavFile(stem + ".wav", 22050, {20000}); }, "too short"},
        {"Minus80dB", [](const std::string& stem) { ASSERT_TRUE(MakeToneFile(stem + ".wav", 44100, 1.0, -80)); },
         "too quiet"},
        {"HeaderClaimsMoreThanItHolds",
         [&](const std::string& stem) { WriteWavFile(stem + ".wav", 22050, tone(40, -6), 2 * 22050); }, ""},
    };
    const std::vector<std::string> clips = {"slm_alarm_01", "slm_time_01", "slm_touch_01"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& clip : clips) {
            for (const char* ext : kAudioExtensions) std::filesystem::remove(pack + "/Char_slm/" + clip + ext);
            c.make(pack + "/Char_slm/" + clip);
        }
        VoicePackCheck check = CheckVoicePack(pack, assets.path);
        ASSERT_EQ(check.heroines.size(), 1u);
        std::vector<std::string> silent;
        for (const auto& p : check.heroines[0].silent) {
            silent.push_back(p.clip);
            EXPECT_NE(p.why.find(c.why), std::string::npos) << p.why;
        }
        EXPECT_EQ(silent, (std::vector<std::string>{"slm_alarm_01.wav", "slm_time_01.wav", "slm_touch_01.wav"}));
        EXPECT_TRUE(check.heroines[0].found.empty());
        EXPECT_NE(FormatVoicePackCheck(check).find("無音        slm_alarm_01.wav: "), std::string::npos)
            << FormatVoicePackCheck(check);

        TestRuntime run(assets.path);
        Resources& voices = run.rt.resources();
        UseVoicePack(voices, "slm", pack);
        for (const std::string& clip : clips) {
            AudioClipPtr played = voices.LoadAudioClip("Voice/Char_slm/" + clip);
            ASSERT_TRUE(played) << clip;
            EXPECT_EQ(played->file, BuiltIn(clip));
        }
        MemoryLog log;
        EXPECT_EQ(PlayableAlarmClip(voices, AlarmVoiceCandidates("Char_slm/slm", 1), log),
                  "Voice/Char_slm/slm_alarm_01");

        // A built-in alarm voice that no one would hear: her next one rings.
        c.make(assets.path + "/Voice/Char_slm/slm_alarm_01");
        Resources builtIn(assets.path);
        EXPECT_EQ(PlayableAlarmClip(builtIn, AlarmVoiceCandidates("Char_slm/slm", 1), log),
                  "Voice/Char_slm/slm_alarm_02");
        ASSERT_FALSE(log.lines.empty());
        EXPECT_NE(log.lines.back().find("Voice/Char_slm/slm_alarm_01: "), std::string::npos) << log.lines.back();
        ASSERT_TRUE(MakeToneFile(BuiltIn("slm_alarm_01"), 22050, 0.5));
    }
}

}  // namespace

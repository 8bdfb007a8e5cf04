// The one rule of what an alarm rings, shared by the app and the alarm agent.
#include "rules/alarm_voice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/test_runtime.h"

namespace {

// The sound's own clip comes first and the other alarm clips follow without repeats. Number 09
// lies beyond the five, and 05 comes right after it, before 01 to 04. A sound with no text before
// an underscore yields no candidates.
TEST(AlarmVoice, AChannelSoundNamesHerVoiceThenHerOthers) {
    struct Case {
        const char* sound;
        std::vector<std::string> candidates;
    };
    const std::string v = "Voice/Char_vne/vne_";
    const Case cases[] = {
        {"vne_alarm_03", {v + "alarm_03", v + "alarm_01", v + "alarm_02", v + "alarm_04", v + "alarm_05"}},
        {"vne_alarm_09",
         {v + "alarm_09", v + "alarm_05", v + "alarm_01", v + "alarm_02", v + "alarm_03", v + "alarm_04"}},
        {"vne_time_01",
         {v + "time_01", v + "alarm_01", v + "alarm_02", v + "alarm_03", v + "alarm_04", v + "alarm_05"}},
        {"vne", {}},  // no character in it: only the built-in tone is left
        {"_alarm_01", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(AlarmVoiceCandidatesOfSound(c.sound), c.candidates) << c.sound;
}

TEST(AlarmVoice, ADamagedVoiceGivesWayToTheNextAndAllOfThemToTheTone) {
    TempFolder assets;
    std::filesystem::create_directories(assets.path + "/Voice/Char_vne");
    std::ofstream(assets.path + "/Voice/Char_vne/vne_alarm_01.opus") << "not a sound";
    Resources resources(assets.path);
    MemoryLog log;
    const std::vector<std::string> candidates = AlarmVoiceCandidatesOfSound("vne_alarm_01");
    EXPECT_EQ(PlayableAlarmClip(resources, candidates, log), Resources::kBuiltInAlarmTone);
    // Five candidates, one damaged and four absent, leave 5 + 1 = 6 lines in the log.
    EXPECT_EQ(log.lines.size(), candidates.size() + 1);

    std::filesystem::copy_file(std::string(LUMINABEL_ASSET_DIR) + "/Voice/Char_vne/vne_alarm_03.opus",
                               assets.path + "/Voice/Char_vne/vne_alarm_03.opus");
    // A new Resources on the same folder, so that nothing the first one found there can affect the
    // result.
    Resources again(assets.path);
    // 01 is still damaged and 02 absent, so the search reaches 03; the clip is named without its
    // extension.
    EXPECT_EQ(PlayableAlarmClip(again, candidates, log), "Voice/Char_vne/vne_alarm_03");
}

}  // namespace

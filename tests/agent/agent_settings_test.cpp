// What the alarm agent reads of the settings file is what the window reads:
// the same text gives the same alarm, heroine and volume, down to the odd
// values of a hand-edited or damaged file.
#include "agent/agent_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/save_data.h"

namespace {

// The window's reading, as the agent needs it.
std::optional<AgentSettings> AsTheWindowReadsIt(const std::string& text) {
    std::string error;
    const std::optional<SaveData> save = SaveDataFromJson(text, &error);
    if (!save) return std::nullopt;
    const DateSave& d = save->DateSettings;
    AgentSettings s;
    s.volAlarm = std::clamp(save->VolAlarm, 0, kVolumeLevels);
    s.alarm = AlarmSettings{d.AlarmEnable,
                            d.AlarmHou,
                            d.AlarmMin,
                            d.AlarmDow,
                            static_cast<int>(d.PlyAlarmVoice),
                            save->GameCharSetting.character};
    return s;
}

TEST(AgentSettings, TheAgentReadsTheAlarmAsTheWindowDoes) {
    const char* texts[] = {
        // as the window writes it
        R"({"DateSettings":{"CurAutoPlayMode":0,"AlarmEnable":true,"AlarmHou":6,"AlarmMin":45,"AlarmDow":62,)"
        R"("AlarmDay":20240315,"CurAlarmVoice":5,"PlyAlarmVoice":3},"GameCharSetting":{"character":2,"pose":1},)"
        R"("VolAlarm":4})",
        "{}",
        R"({"VolAlarm":1})",
        // numbers written as floats, too large, or of the wrong type
        R"({"DateSettings":{"AlarmEnable":true,"AlarmHou":7.0,"AlarmMin":7.5,"AlarmDow":"127"},"VolAlarm":2.0})",
        R"({"DateSettings":{"AlarmEnable":1,"AlarmHou":4294967296,"AlarmMin":-3},"VolAlarm":99})",
        R"({"DateSettings":{"AlarmEnable":true,"AlarmHou":1e999},"GameCharSetting":{"character":1e999},"VolAlarm":1e999})",
        // records that are not objects keep their defaults
        R"({"DateSettings":[true],"GameCharSetting":3,"VolAlarm":-2})",
        R"({"DateSettings":{"AlarmEnable":true,"PlyAlarmVoice":77},"GameCharSetting":{"character":-1}})",
        // not a settings file at all
        "[1, 2]",
        R"({"VolAlarm":)",
        "",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::string error;
        const std::optional<AgentSettings> agent = AgentSettingsFromJson(text, &error);
        const std::optional<AgentSettings> window = AsTheWindowReadsIt(text);
        ASSERT_EQ(agent.has_value(), window.has_value()) << error;
        if (!agent) continue;
        EXPECT_EQ(agent->volAlarm, window->volAlarm);
        EXPECT_EQ(agent->alarm, window->alarm);
    }
}

}  // namespace

// What the alarm agent takes from the app's settings file ("settings.json"
// in the save folder): the alarm volume, so that the agent rings as loud as
// the window would, and the alarm itself (on or off, its time, weekdays and
// voice, and the clock's heroine), so that the agent's schedule agrees with
// what the window shows. Read as the window reads the file.
#pragma once
#include <optional>
#include <string>

#include "platform/engine/services.h"
#include "rules/alarm_notification.h"
#include "rules/alarm_rules.h"

struct AgentSettings {
    int volAlarm = kDefaultVolumeLevel;
    // None when there is no file or it cannot be read: the schedule is then left as it is.
    std::optional<AlarmSettings> alarm;
};

inline constexpr const char* kAgentSettingsFile = "settings.json";

// A missing or damaged file gives the app's default volume and no alarm; the
// damage is logged.
AgentSettings ReadAgentSettings(const Storage& storage, const std::string& saveFolder, Log& log);
// The same from the file's text; none for a text the window could not read either.
std::optional<AgentSettings> AgentSettingsFromJson(const std::string& text, std::string* error);

// What the alarm agent takes from the app's settings file ("settings.json"
// in the save folder): the alarm volume, so that the agent rings as loud as
// the window would. A missing or damaged file gives the app's default.
#pragma once
#include <string>

#include "platform/engine/services.h"
#include "rules/alarm_rules.h"

struct AgentSettings {
    int volAlarm = kDefaultVolumeLevel;
};

inline constexpr const char* kAgentSettingsFile = "settings.json";

AgentSettings ReadAgentSettings(const Storage& storage, const std::string& saveFolder, Log& log);

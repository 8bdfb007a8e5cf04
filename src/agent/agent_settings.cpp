/*
 * Turns the app's settings file into the alarm volume and alarm record that the agent works with.
 * The text goes from storage through the JSON parser to field-by-field reads, where a missing or
 * unusable member leaves that field's default standing. Only a file that is absent, unreadable or
 * refused by the parser yields no alarm record at all.
 */
#include "agent/agent_settings.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "rules/settings_json.h"

namespace {

constexpr size_t kMaxSettingsBytes = size_t(1) << 20;  // as the app reads it

using Json = nlohmann::json;

// A member of `object` that is an object; null for none (its record keeps its defaults).
const Json* ObjectIn(const Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_object() ? &*it : nullptr;
}

// The field stays untouched when the object is null, the key is absent or SettingsInt gives
// nothing, so the caller's default survives.
void ReadInt(const Json* object, const char* key, int& field) {
    if (!object) return;
    if (auto it = object->find(key); it != object->end())
        if (auto n = SettingsInt(*it)) field = *n;
}

void ReadBool(const Json* object, const char* key, bool& field) {
    if (!object) return;
    if (auto it = object->find(key); it != object->end() && it->is_boolean()) field = it->get<bool>();
}

}  // namespace

std::optional<AgentSettings> AgentSettingsFromJson(const std::string& text, std::string* error) {
    const std::optional<Json> root = SettingsJsonOf(text, error);
    if (!root) return std::nullopt;
    AgentSettings settings;
    ReadInt(&*root, "VolAlarm", settings.volAlarm);
    // A level out of range plays as the app plays it: clamped.
    settings.volAlarm = std::clamp(settings.volAlarm, 0, kVolumeLevels);
    // The record exists from here on, even without a "DateSettings" object; its fields then keep
    // the defaults of AlarmSettings.
    AlarmSettings& alarm = settings.alarm.emplace();
    const Json* date = ObjectIn(*root, "DateSettings");
    ReadBool(date, "AlarmEnable", alarm.enable);
    ReadInt(date, "AlarmHou", alarm.hour);
    ReadInt(date, "AlarmMin", alarm.minute);
    ReadInt(date, "AlarmDow", alarm.weekDays);
    ReadInt(date, "PlyAlarmVoice", alarm.voice);
    ReadInt(ObjectIn(*root, "GameCharSetting"), "character", alarm.heroine);
    return settings;
}

AgentSettings ReadAgentSettings(const Storage& storage, const std::string& saveFolder, Log& log) {
    const std::string path = saveFolder + kAgentSettingsFile;
    if (!storage.Exists(path)) return {};
    std::string error;
    const std::optional<std::string> text = storage.ReadText(path, kMaxSettingsBytes, &error);
    // Reading and parsing report into the same string, so the one log line below serves both
    // failures.
    std::optional<AgentSettings> settings = text ? AgentSettingsFromJson(*text, &error) : std::nullopt;
    if (!settings) {
        log.Line("alarm: " + path + ": " + error + "; ringing at the default volume, the schedule as it is");
        return {};
    }
    return *settings;
}

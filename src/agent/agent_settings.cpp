#include "agent/agent_settings.h"

#include <nlohmann/json.hpp>

namespace {
constexpr size_t kMaxSettingsBytes = size_t(1) << 20;  // as the app reads it
}  // namespace

AgentSettings ReadAgentSettings(const Storage& storage, const std::string& saveFolder, Log& log) {
    AgentSettings settings;
    const std::string path = saveFolder + kAgentSettingsFile;
    if (!storage.Exists(path)) return settings;
    std::string error;
    const std::optional<std::string> text = storage.ReadText(path, kMaxSettingsBytes, &error);
    const nlohmann::json root = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!root.is_object()) {
        log.Line("alarm: " + (text ? path + ": not a JSON object" : error) + "; ringing at the default volume");
        return settings;
    }
    // A level out of range plays as the app plays it: clamped.
    if (auto it = root.find("VolAlarm"); it != root.end() && it->is_number_integer())
        settings.volAlarm = int(std::clamp<int64_t>(it->get<int64_t>(), 0, kVolumeLevels));
    return settings;
}

/*
 * Converts the ring settings to and from JSON and keeps them in a side file. Reading starts from
 * the defaults and replaces a field only when its value passes the check, so one bad entry does
 * not cost the others.
 */
#include "clock/ring_settings.h"

#include <algorithm>

#include "app/side_file.h"

namespace {

template<size_t N>
int ChoiceOr(const nlohmann::json& json, const char* key, const std::array<int, N>& choices, int fallback) {
    auto it = json.find(key);
    if (it == json.end() || !it->is_number_integer()) return fallback;
    // Compared at 64 bits before narrowing: 4294967301 cut to 32 bits would become 5 and pass as a
    // valid choice.
    const int64_t v = it->get<int64_t>();
    return std::find(choices.begin(), choices.end(), v) != choices.end() ? int(v) : fallback;
}

}  // namespace

nlohmann::json RingSettings::ToJson() const {
    return {{"SnoozeMin", SnoozeMin}, {"RingMin", RingMin}, {"GentleStart", GentleStart}};
}

RingSettings RingSettings::FromJson(const nlohmann::json& json) {
    RingSettings s;
    if (!json.is_object()) return s;
    s.SnoozeMin = ChoiceOr(json, "SnoozeMin", kSnoozeChoices, s.SnoozeMin);
    s.RingMin = ChoiceOr(json, "RingMin", kRingChoices, s.RingMin);
    if (auto it = json.find("GentleStart"); it != json.end() && it->is_boolean()) s.GentleStart = it->get<bool>();
    return s;
}

RingSettings RingSettings::Load(Runtime& rt) {
    std::optional<nlohmann::json> json = SideFile::Read(rt, FILE_NAME);
    return json ? FromJson(*json) : RingSettings{};
}

bool RingSettings::Save(Runtime& rt) const { return SideFile::Write(rt, FILE_NAME, ToJson()); }

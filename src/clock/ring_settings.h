// How an alarm rings, apart from the settings file: the snooze length, how
// long an unanswered ring goes on before it stops by itself, and a gentle
// start (the voice rises from a quarter of the set volume over its first
// seconds). Kept in SaveData/ring.json.
#pragma once
#include <array>
#include <optional>

#include <nlohmann/json.hpp>

#include "rules/alarm_rules.h"

class Runtime;

struct RingSettings {
    static constexpr const char* FILE_NAME = "ring.json";
    static constexpr std::array<int, 5> kSnoozeChoices = {5, 10, 15, 20, 30};   // minutes
    static constexpr std::array<int, 6> kRingChoices = {1, 5, 10, 15, 20, 30};  // minutes

    int SnoozeMin = 10;
    int RingMin = kAlarmRingCapMinutes;
    bool GentleStart = true;

    int SnoozeSeconds() const { return SnoozeMin * 60; }
    int RingSeconds() const { return RingMin * 60; }
    friend bool operator==(const RingSettings&, const RingSettings&) = default;

    nlohmann::json ToJson() const;
    // Every field that is missing or not one of its choices keeps its default.
    static RingSettings FromJson(const nlohmann::json& json);
    // The file's settings; the defaults without one (a damaged one is moved aside).
    static RingSettings Load(Runtime& rt);
    bool Save(Runtime& rt) const;
};

// The alarms the user adds beside the main one (whose time stays in the
// settings file): up to ten, each with its own time, weekdays, name and
// switch. One without a weekday rings once, at its next time after it was
// switched on, and then switches itself off. Kept in SaveData/alarms.json.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/services.h"

class Runtime;

struct AddedAlarm {
    int Id = 0;  // 1 and up, never reused while the alarm exists
    bool Enable = true;
    int Hou = 7, Min = 0;
    int Dow = 0;        // weekday mask, Sunday bit 0; none: rings once
    std::string Label;  // the user's name for it; "" for the heroine's own
    // With no weekday: the minute it rings, fixed when it was switched on.
    std::optional<DateTime> OnceAt;

    bool once() const { return Dow == 0; }
    // Whether it rings in the minute of `t` (switched on or not).
    bool RingsAt(const DateTime& t) const;
    // Its next ring at or after `now`; none when off.
    std::optional<DateTime> NextRing(const DateTime& now) const;
};

struct AddedAlarms {
    static constexpr const char* FILE_NAME = "alarms.json";
    static constexpr size_t kMax = 10;
    static constexpr size_t kMaxLabelBytes = 60;  // about twenty Japanese letters
    static constexpr int kMaxId = 9999;

    std::vector<AddedAlarm> list;  // oldest first

    AddedAlarm* Find(int id);
    // A new alarm at hour:minute, switched on; null when there are kMax already.
    AddedAlarm* Add(int hour, int minute, const DateTime& now);
    bool Remove(int id);
    // After a change of `alarm`: a once-only one that is on gets the next
    // moment of its time, unless it keeps the one it has.
    static void Arm(AddedAlarm& alarm, const DateTime& now);
    // Once-only alarms whose minute is over switch off; whether any did.
    bool SwitchOffPassed(const DateTime& now);

    // Control characters go and the name is cut to kMaxLabelBytes on a letter's boundary.
    static std::string CleanLabel(const std::string& text);

    nlohmann::json ToJson() const;
    // Entries that are not alarms are dropped; a missing or repeated id gets a new one.
    static AddedAlarms FromJson(const nlohmann::json& json);
    // The file's alarms; none without one (a damaged one is moved aside).
    static AddedAlarms Load(Runtime& rt);
    bool Save(Runtime& rt) const;
    friend bool operator==(const AddedAlarms& a, const AddedAlarms& b) { return a.ToJson() == b.ToJson(); }
};

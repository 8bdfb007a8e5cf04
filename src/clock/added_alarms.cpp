/*
 * Keeps the list of added alarms, works out when each one rings and stores the list as JSON in a
 * side file. An alarm either repeats on the weekdays set in Dow or rings once at the moment in
 * OnceAt, which Arm sets and which RingsAt and NextRing rely on. After a change to an alarm's
 * time, days or switch, Arm has to run again before those answers hold. Loading goes through
 * FromJson, which repairs or skips bad entries one by one, so one broken alarm does not cost the
 * others. Changes stay in memory until Save is called.
 */
#include "clock/added_alarms.h"

#include <algorithm>

#include "app/side_file.h"
#include "clock/android_alarm_utility.h"

namespace {

// Cuts seconds and milliseconds, so that times can be compared by the minute.
DateTime MinuteStart(const DateTime& t) { return DateTime{t.year, t.month, t.day, t.hour, t.minute, 0, 0}; }

// Gives nothing for a missing key, a value that is not an integer (7.0 included) or one outside lo
// to hi. The range is tested in 64 bits, before narrowing to int could change the value.
std::optional<int> IntIn(const nlohmann::json& o, const char* key, int lo, int hi) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_number_integer()) return std::nullopt;
    const int64_t v = it->get<int64_t>();
    if (v < lo || v > hi) return std::nullopt;
    return int(v);
}

// Bytes a UTF-8 sequence starting with `lead` takes; 0 for a byte that cannot start one.
size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    // The high bits of the first byte give the length: 0xC3 starts two bytes, 0xE3 three. A
    // continuation byte such as 0x81 matches no line and gives 0.
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

}  // namespace

// True throughout the minute, not just at its first second, and without looking at Enable.
bool AddedAlarm::RingsAt(const DateTime& t) const {
    if (t.hour != Hou || t.minute != Min) return false;
    if (once()) return OnceAt && MinuteStart(t) == MinuteStart(*OnceAt);
    const int weekday = t.dayOfWeek();
    // Bit n of Dow belongs to dayOfWeek() n: a Dow of 5 rings on days 0 and 2.
    return weekday >= 0 && weekday <= 6 && ((Dow >> weekday) & 1) != 0;
}

std::optional<DateTime> AddedAlarm::NextRing(const DateTime& now) const {
    if (!Enable) return std::nullopt;
    if (once()) {
        // The running minute still counts: at 7:00:30 an alarm for 7:00 is returned, at 7:01:00 it
        // is past.
        if (!OnceAt || OnceAt->ToSerialSeconds() < MinuteStart(now).ToSerialSeconds()) return std::nullopt;
        return OnceAt;
    }
    const DateTime today{now.year, now.month, now.day, Hou, Min, 0, 0};
    int64_t t = today.ToSerialSeconds();
    if (t < MinuteStart(now).ToSerialSeconds()) t += 86400;
    // Starts at the first coming ring time and walks day by day. Seven days in a row cover each
    // weekday, so a set day is found: with day 2 set and a start on day 3, it is six days on.
    for (int day = 0; day < 8; ++day) {
        DateTime candidate = DateTime::FromSerialMillis((t + int64_t(day) * 86400) * 1000);
        if ((Dow >> candidate.dayOfWeek()) & 1) return candidate;
    }
    return std::nullopt;
}

// The pointer leads into the list itself, so edits through it take effect there; do not keep it
// across Add or Remove.
AddedAlarm* AddedAlarms::Find(int id) {
    auto it = std::find_if(list.begin(), list.end(), [id](const AddedAlarm& a) { return a.Id == id; });
    return it == list.end() ? nullptr : &*it;
}

AddedAlarm* AddedAlarms::Add(int hour, int minute, const DateTime& now) {
    if (list.size() >= kMax) return nullptr;
    int id = 1;
    // One above the highest id in use: 1 and 4 give 5, and the gap is left alone.
    for (const AddedAlarm& a : list) id = std::max(id, a.Id + 1);
    if (id > kMaxId)  // ids ran out at the top: the lowest free one
        for (id = 1; Find(id); ++id) {
        }
    AddedAlarm a;
    a.Id = id;
    a.Hou = std::clamp(hour, 0, 23);
    a.Min = std::clamp(minute, 0, 59);
    // Armed before it is copied into the list, so the stored alarm already has its moment.
    Arm(a, now);
    list.push_back(a);
    return &list.back();
}

bool AddedAlarms::Remove(int id) {
    return std::erase_if(list, [id](const AddedAlarm& a) { return a.Id == id; }) > 0;
}

void AddedAlarms::Arm(AddedAlarm& a, const DateTime& now) {
    if (!a.once()) {
        a.OnceAt.reset();
        return;
    }
    // A switched-off alarm keeps its old moment; it is checked when Arm runs with the alarm on.
    if (!a.Enable) return;
    // A moment that still fits the set time and lies ahead is kept, so arming twice does not move
    // the alarm to another date.
    if (a.OnceAt && a.OnceAt->hour == a.Hou && a.OnceAt->minute == a.Min &&
        a.OnceAt->ToSerialSeconds() > now.ToSerialSeconds())
        return;
    a.OnceAt = AndroidAlarmUtility::FireTime(now, a.Hou, a.Min, 0);
}

bool AddedAlarms::SwitchOffPassed(const DateTime& now) {
    bool changed = false;
    for (AddedAlarm& a : list) {
        if (!a.Enable || !a.once()) continue;
        // The alarm stays on through its own minute: one for 7:00 goes off at 7:01:00. One without
        // a moment is switched off at once.
        if (a.OnceAt && now.ToSerialSeconds() < MinuteStart(*a.OnceAt).ToSerialSeconds() + 60) continue;
        a.Enable = false;
        changed = true;
    }
    return changed;
}

std::string AddedAlarms::CleanLabel(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t n = Utf8Length(lead);
        if (n == 0 || i + n > text.size()) {
            // Skips a single byte, so the next valid character after the damage is still found.
            ++i;  // not UTF-8: the byte goes
            continue;
        }
        bool whole = true;
        for (size_t k = 1; k < n; ++k) whole = whole && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (!whole) {
            ++i;
            continue;
        }
        // Tested before appending, so the limit ends the label between characters and does not
        // split one.
        if (out.size() + n > kMaxLabelBytes) break;
        if (!(n == 1 && (lead < 0x20 || lead == 0x7F))) out.append(text, i, n);
        i += n;
    }
    return out;
}

nlohmann::json AddedAlarms::ToJson() const {
    nlohmann::json alarms = nlohmann::json::array();
    for (const AddedAlarm& a : list) {
        nlohmann::json o = {{"Id", a.Id},   {"Enable", a.Enable}, {"Hou", a.Hou},
                            {"Min", a.Min}, {"Dow", a.Dow},       {"Label", a.Label}};
        // No moment is written as null, which FromJson takes as none because it accepts text
        // alone.
        o["OnceAt"] = a.OnceAt ? nlohmann::json(NotificationTimeText(*a.OnceAt)) : nlohmann::json();
        alarms.push_back(std::move(o));
    }
    return {{"Alarms", alarms}};
}

AddedAlarms AddedAlarms::FromJson(const nlohmann::json& json) {
    AddedAlarms out;
    if (!json.is_object()) return out;
    auto it = json.find("Alarms");
    if (it == json.end() || !it->is_array()) return out;
    std::vector<AddedAlarm> unnamed;  // given an id once every kept id is known
    for (const nlohmann::json& o : *it) {
        // Alarms still waiting for an id count towards the limit as well.
        if (!o.is_object() || out.list.size() + unnamed.size() >= kMax) continue;
        auto hour = IntIn(o, "Hou", 0, 23);
        auto minute = IntIn(o, "Min", 0, 59);
        if (!hour || !minute) continue;  // an alarm without its time is no alarm
        AddedAlarm a;
        a.Hou = *hour;
        a.Min = *minute;
        a.Dow = IntIn(o, "Dow", 0, 0x7F).value_or(0);
        if (auto e = o.find("Enable"); e != o.end() && e->is_boolean()) a.Enable = e->get<bool>();
        if (auto l = o.find("Label"); l != o.end() && l->is_string()) a.Label = CleanLabel(l->get<std::string>());
        if (auto t = o.find("OnceAt"); t != o.end() && t->is_string())
            if (auto at = DateTime::Parse(t->get<std::string>()); at && at->year >= 1 && at->year <= 9998)
                a.OnceAt = at;
        if (!a.once()) a.OnceAt.reset();
        // A once-only alarm that is on but knows no moment has nothing to ring.
        if (a.once() && !a.OnceAt) a.Enable = false;
        auto id = IntIn(o, "Id", 1, kMaxId);
        // The first alarm with an id keeps it; a repeated or invalid id is replaced below. Ids 2,
        // 2 and none become 2, 1 and 3.
        if (id && !out.Find(*id)) {
            a.Id = *id;
            out.list.push_back(a);
        } else {
            unnamed.push_back(a);
        }
    }
    for (AddedAlarm& a : unnamed) {
        int id = 1;
        while (out.Find(id)) ++id;
        a.Id = id;
        out.list.push_back(a);
    }
    return out;
}

AddedAlarms AddedAlarms::Load(Runtime& rt) {
    std::optional<nlohmann::json> json = SideFile::Read(rt, FILE_NAME);
    // When nothing can be read, the app starts with an empty list.
    return json ? FromJson(*json) : AddedAlarms{};
}

bool AddedAlarms::Save(Runtime& rt) const { return SideFile::Write(rt, FILE_NAME, ToJson()); }

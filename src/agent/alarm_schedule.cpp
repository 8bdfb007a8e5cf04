/*
 * Turns the alarm schedule into JSON text and back, works out the days an alarm falls on, and
 * guards the file that two processes change. Update takes the Lock, calls Read, lets the caller
 * edit the copy and calls Write when the copy differs. Read checks the text through
 * AlarmScheduleFromJson, then lets a newer answer from the lock file replace the schedule's own.
 * Write replaces the schedule and copies its answer and snooze into that lock file. Read and Write
 * take no lock themselves; Update, KeepAnswer and RemoveLeftovers do, so these three must not be
 * nested.
 */
#include "agent/alarm_schedule.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/engine/json_object.h"

namespace {

using json = nlohmann::json;

constexpr size_t kMaxText = 512;                   // bytes of a title, text or name
constexpr size_t kMaxFileBytes = size_t(1) << 20;  // the whole schedule file, far above a real one
constexpr size_t kMaxChannels = 64;
constexpr size_t kMaxShown = AlarmSchedule::kMaxShown;
constexpr int kMaxId = AlarmSchedule::kMaxId;

// Ids, sound and icon names: they end up in resource paths, so letters,
// digits and underscores only.
bool IsName(const std::string& s) {
    // An empty name fails as well, so a channel without a sound or a notification without an icon
    // is dropped as a whole.
    if (s.empty() || s.size() > 40) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// The length counts bytes, not characters, and an empty text passes. A NUL is refused because it
// would cut the text short wherever it is used as a C string.
bool IsText(const std::string& s) { return s.size() <= kMaxText && s.find('\0') == std::string::npos; }

// A missing key and a value of another type both give none. The type is checked before get, which
// would throw on a mismatch.
std::optional<std::string> GetString(const json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Years 1-9998: a day added to any of them is still written with four digits.
std::optional<DateTime> GetTime(const json& o, const char* key) {
    auto s = GetString(o, key);
    if (!s) return std::nullopt;
    auto t = DateTime::Parse(*s);
    if (!t || t->year < 1 || t->year > 9998) return std::nullopt;
    return t;
}

// Out of range gives none rather than the nearest limit, so the caller decides between a default
// and dropping the entry. A number written as 7.0 is not an integer here.
std::optional<int> GetInt(const json& o, const char* key, int lo, int hi) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_number_integer()) return std::nullopt;
    // Read with 64 bits first: 3000000000 then fails the range check instead of turning into some
    // other int.
    const int64_t v = it->get<int64_t>();
    if (v < lo || v > hi) return std::nullopt;
    return int(v);
}

// Unlike the getters above, a missing or mistyped flag never costs the entry; it takes the value
// of `missing`.
bool GetBool(const json& o, const char* key, bool missing = false) {
    auto it = o.find(key);
    return it != o.end() && it->is_boolean() ? it->get<bool>() : missing;
}

// The keys must match those ChannelFrom reads. The enums are stored as numbers, so renumbering
// them would change the meaning of files already written.
json ChannelJson(const NotificationChannel& c) {
    return {{"id", c.id},
            {"name", c.name},
            {"description", c.description},
            {"importance", int(c.importance)},
            {"sound", c.sound},
            {"showBadge", c.showBadge},
            {"lights", c.enableLights},
            {"vibration", c.enableVibration},
            {"bypassDnd", c.bypassDnd},
            {"lockScreen", int(c.lockScreenVisibility)}};
}

// All or nothing: one bad string or number rejects the channel, while a bad flag just reads as
// false.
std::optional<NotificationChannel> ChannelFrom(const json& o) {
    if (!o.is_object()) return std::nullopt;
    NotificationChannel c;
    auto id = GetString(o, "id");
    auto name = GetString(o, "name");
    auto description = GetString(o, "description");
    auto sound = GetString(o, "sound");
    // Range checked here because the enum casts below take any number without complaint.
    auto importance = GetInt(o, "importance", 0, 4);
    auto lockScreen = GetInt(o, "lockScreen", -1, 1);
    if (!id || !IsName(*id) || !name || !IsText(*name) || !description || !IsText(*description) || !sound ||
        !IsName(*sound) || !importance || !lockScreen)
        return std::nullopt;
    c.id = *id;
    c.name = *name;
    c.description = *description;
    c.sound = *sound;
    c.importance = NotificationImportance(*importance);
    c.lockScreenVisibility = LockScreenVisibility(*lockScreen);
    c.showBadge = GetBool(o, "showBadge");
    c.enableLights = GetBool(o, "lights");
    c.enableVibration = GetBool(o, "vibration");
    c.bypassDnd = GetBool(o, "bypassDnd");
    return c;
}

json NotificationJson(const ScheduledNotification& n) {
    return {{"id", n.id},
            {"channel", n.channelId},
            {"title", n.title},
            {"text", n.text},
            {"smallIcon", n.smallIcon},
            {"largeIcon", n.largeIcon},
            {"intent", n.intentData},
            {"fire", NotificationTimeText(n.fireTime)},
            {"number", n.number}};
}

std::optional<ScheduledNotification> NotificationFrom(const json& o) {
    if (!o.is_object()) return std::nullopt;
    ScheduledNotification n;
    auto id = GetInt(o, "id", 1, kMaxId);
    auto channel = GetString(o, "channel");
    auto title = GetString(o, "title");
    auto text = GetString(o, "text");
    auto smallIcon = GetString(o, "smallIcon");
    auto largeIcon = GetString(o, "largeIcon");
    auto intent = GetString(o, "intent");
    auto fire = GetTime(o, "fire");
    auto number = GetInt(o, "number", 0, 9999);
    // The intent is limited in length only. One that holds no weekday mask is kept, and
    // WeekMaskOfIntent gives 0 for it.
    if (!id || !channel || !IsName(*channel) || !title || !IsText(*title) || !text || !IsText(*text) || !smallIcon ||
        !IsName(*smallIcon) || !largeIcon || !IsName(*largeIcon) || !intent || intent->size() > 64 || !fire || !number)
        return std::nullopt;
    n.id = *id;
    n.channelId = *channel;
    n.title = *title;
    n.text = *text;
    n.smallIcon = *smallIcon;
    n.largeIcon = *largeIcon;
    n.intentData = *intent;
    n.fireTime = *fire;
    n.number = *number;
    return n;
}

}  // namespace

// --- rules ------------------------------------------------------------------------------

int WeekMaskOfIntent(const std::string& intent) {
    constexpr std::string_view kPrefix = "Week:0x";
    // Exactly nine characters, the seven of the prefix and two digits, so the loop below sees two
    // digits and the mask cannot overflow.
    if (intent.size() != kPrefix.size() + 2 || !intent.starts_with(kPrefix)) return 0;
    int mask = 0;
    for (char c : intent.substr(kPrefix.size())) {
        // Upper case digits only: "3E" gives 3 * 16 + 14 = 62, bits 1 to 5, while "3e" makes the
        // whole intent count as no mask.
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return 0;
        mask = mask * 16 + digit;
    }
    // Seven weekdays use bits 0 to 6; bit 7 is cut off, so 0xFF gives 127 and 0x80 gives 0, an
    // empty mask.
    return mask & 0x7F;
}

std::optional<DateTime> NextDayInMask(const DateTime& from, int mask) {
    if ((mask & 0x7F) == 0) return std::nullopt;
    const int64_t start = from.ToSerialSeconds();
    // Seven days in a row meet each weekday once, so a mask with a bit set finds its day. With
    // 0x3E and a start on dayOfWeek() 6, days 6 and 0 are passed over and the result is two days
    // later.
    for (int day = 0; day < 7; ++day) {
        DateTime t = DateTime::FromSerialMillis((start + int64_t(day) * 86400) * 1000);
        if ((mask >> t.dayOfWeek()) & 1) return t;
    }
    return std::nullopt;
}

std::string ShortTimeText(const DateTime& t) {
    char text[16];
    // The hour is not padded, the minute is: 7 and 5 give "7:05".
    std::snprintf(text, sizeof text, "%d:%02d", t.hour, t.minute);
    return text;
}

std::optional<DateTime> LastDayInMask(const DateTime& from, const DateTime& until, int mask) {
    auto first = NextDayInMask(from, mask);
    if (!first) return std::nullopt;
    // `first` is already a day of the mask, so it is the earliest possible answer and the one to
    // fall back on.
    const int64_t start = first->ToSerialSeconds(), end = until.ToSerialSeconds();
    if (start > end) return std::nullopt;
    // The same time of day on the last day up to `until`, then back to a day of the mask.
    const int64_t latest = start + (end - start) / 86400 * 86400;
    // If `first` is day 0 at 7:00 and `until` is day 10 at 6:00, 9 whole days fit between them and
    // the search starts on day 9 at 7:00. From there at most six steps back reach a day of the
    // mask.
    for (int day = 0; day < 7; ++day) {
        const int64_t t = latest - int64_t(day) * 86400;
        // Back at `first`: no later day fits, and it is returned below without another look at the
        // mask.
        if (t <= start) break;
        DateTime candidate = DateTime::FromSerialMillis(t * 1000);
        if ((mask >> candidate.dayOfWeek()) & 1) return candidate;
    }
    return first;
}

// The search starts at the stored fire time and not at the present, so the result can lie in the
// past. A weekly alarm without a valid mask is never due.
std::optional<DateTime> NextDueOf(const AddedScheduleEntry& entry) {
    const ScheduledNotification& n = entry.alarm.content;
    if (entry.spent) return std::nullopt;
    if (entry.alarm.once) return n.fireTime;
    return NextDayInMask(n.fireTime, WeekMaskOfIntent(n.intentData));
}

namespace {

// Id, icons and number are not compared: an alarm that differs in these alone keeps its old entry
// and the old values with it.
bool SameAlarm(const AddedAlarmNotification& a, const AddedAlarmNotification& b) {
    const ScheduledNotification &x = a.content, &y = b.content;
    // For a weekly alarm the date is just where the search starts, so 7:00 on another day is the
    // same moment. For a once-only alarm another date is another alarm, which has to ring even if
    // the old one is spent.
    const bool sameMoment = a.once ? x.fireTime == y.fireTime
                                   : x.fireTime.hour == y.fireTime.hour && x.fireTime.minute == y.fireTime.minute;
    return a.key == b.key && a.once == b.once && sameMoment && x.channelId == y.channelId && x.title == y.title &&
           x.text == y.text && x.intentData == y.intentData;
}

}  // namespace

// Returns the new list and leaves s.added alone, since the old entries are looked up during the
// whole merge; the caller assigns the result. Of `s` itself only nextId moves.
std::vector<AddedScheduleEntry> MergeAddedAlarms(AlarmSchedule& s, const std::vector<AddedAlarmNotification>& alarms) {
    std::vector<AddedScheduleEntry> merged;
    auto taken = [&merged](int key) {
        return std::any_of(merged.begin(), merged.end(), [key](const auto& e) { return e.alarm.key == key; });
    };
    for (const AddedAlarmNotification& a : alarms) {
        // Skipped without a word: keys out of range, repeats of a key (the first one wins) and
        // alarms beyond the limit. Key 0 is out of range because it means the main alarm.
        if (a.key < 1 || a.key > AlarmSchedule::kMaxKey || taken(a.key) || merged.size() >= AlarmSchedule::kMaxAdded)
            continue;
        const AddedScheduleEntry* old = s.Added(a.key);
        if (old && SameAlarm(old->alarm, a)) {
            // The old entry is taken whole, with its id, its fire time and its spent flag, so a
            // once-only alarm that was handled does not ring again.
            merged.push_back(*old);
            continue;
        }
        AddedScheduleEntry e{a, false};
        // TakeId does not see the ids given out in this loop, as `merged` is not in the schedule
        // yet. They differ because each call moves nextId on.
        e.alarm.content.id = s.TakeId();
        merged.push_back(e);
    }
    // The snoozed alarm is gone from the list, but its content is still needed when the snooze
    // rings. Marked spent, it is found by AlarmOf while NextDueOf gives it no time of its own.
    if (s.snooze && s.snoozeOf != 0 && !taken(s.snoozeOf))
        if (const AddedScheduleEntry* old = s.Added(s.snoozeOf); old && merged.size() < AlarmSchedule::kMaxAdded)
            merged.push_back({old->alarm, true});
    return merged;
}

// The pointer leads into the vector: adding or removing entries makes it invalid.
const AddedScheduleEntry* AlarmSchedule::Added(int key) const {
    for (const auto& e : added)
        if (e.alarm.key == key) return &e;
    return nullptr;
}

const ScheduledNotification* AlarmSchedule::AlarmOf(int key) const {
    if (key == 0) return alarm ? &*alarm : nullptr;
    const AddedScheduleEntry* e = Added(key);
    return e ? &e->alarm.content : nullptr;
}

std::vector<int> AlarmSchedule::Keys() const {
    // Key 0 is listed even when no main alarm is set, so AlarmOf can give null for a key from this
    // list.
    std::vector<int> keys = {0};
    for (const auto& e : added) keys.push_back(e.alarm.key);
    return keys;
}

// Ids rise and start again at 1 after kMaxId, so an id just freed is not soon given to something
// else.
int AlarmSchedule::TakeId() {
    auto used = [this](int id) {
        return (alarm && alarm->id == id) ||
               std::any_of(shown.begin(), shown.end(), [id](const auto& n) { return n.id == id; }) ||
               std::any_of(added.begin(), added.end(), [id](const auto& e) { return e.alarm.content.id == id; });
    };
    // A start outside 1 to kMaxId is put back to 1 before the search.
    int id = nextId >= 1 && nextId <= kMaxId ? nextId : 1;
    while (used(id)) id = id < kMaxId ? id + 1 : 1;  // at most kMaxShown + 1 ids are in use
    nextId = id < kMaxId ? id + 1 : 1;
    return id;
}

void AlarmSchedule::AddShown(const ShownNotification& n) {
    // Removed before the size check, so replacing an entry in a full list does not push out the
    // oldest one too.
    std::erase_if(shown, [&n](const auto& s) { return s.id == n.id; });
    // New entries go to the end, which makes the first the oldest.
    if (shown.size() >= kMaxShown) shown.erase(shown.begin());
    shown.push_back(n);
    nextId = n.id < kMaxId ? n.id + 1 : 1;
}

const NotificationChannel* AlarmSchedule::Channel(const std::string& id) const {
    for (const auto& c : channels)
        if (c.id == id) return &c;
    return nullptr;
}

bool operator==(const AlarmSchedule& a, const AlarmSchedule& b) {
    // Compares what would be written. A field left out of AlarmScheduleToJson would therefore not
    // count as a change, and Update would not save it. The order of the list entries counts as
    // well.
    return AlarmScheduleToJson(a) == AlarmScheduleToJson(b);
}

// --- the file ---------------------------------------------------------------------------

std::string AlarmScheduleToJson(const AlarmSchedule& s) {
    // Made as arrays so that an empty list is written as [] and not as null.
    json channels = json::array();
    for (const auto& c : s.channels) channels.push_back(ChannelJson(c));
    json shown = json::array();
    for (const auto& n : s.shown)
        shown.push_back({{"id", n.id},
                         {"notification", NotificationJson(n.content)},
                         {"at", NotificationTimeText(n.at)},
                         {"missed", n.missed}});
    json added = json::array();
    for (const auto& e : s.added)
        added.push_back({{"key", e.alarm.key},
                         {"notification", NotificationJson(e.alarm.content)},
                         {"once", e.alarm.once},
                         {"spent", e.spent}});
    // A time or alarm that is not set is written as null, which the reader takes as absent and not
    // as a dropped entry.
    json root = {{"channels", channels},
                 {"alarm", s.alarm ? NotificationJson(*s.alarm) : json()},
                 {"snooze", s.snooze ? json(NotificationTimeText(*s.snooze)) : json()},
                 {"snoozeOf", s.snoozeOf},
                 {"added", added},
                 {"shown", shown},
                 {"appRings", s.appRings ? json(NotificationTimeText(*s.appRings)) : json()},
                 {"appOnScreen", s.appOnScreen},
                 {"extraVoicePack", s.extraVoicePack},
                 {"answered", s.answered ? json(NotificationTimeText(*s.answered)) : json()},
                 {"nextId", s.nextId},
                 {"snoozeSeconds", s.snoozeSeconds},
                 {"ringSeconds", s.ringSeconds},
                 {"gentleStart", s.gentleStart}};
    // The library sorts the keys of an object, so equal schedules give equal text, which the
    // comparison above rests on.
    return root.dump(1);
}

// Only text that ParseJsonObject refuses fails as a whole. After that each part is checked alone
// and falls back to none, a default or being dropped.
std::optional<AlarmSchedule> AlarmScheduleFromJson(const std::string& text, std::string* error) {
    std::optional<json> parsed = ParseJsonObject(text, error);
    if (!parsed) return std::nullopt;
    json& root = *parsed;
    AlarmSchedule s;
    std::string dropped;
    auto drop = [&](const std::string& what) { dropped += (dropped.empty() ? "" : ", ") + what; };
    if (auto it = root.find("channels"); it != root.end() && it->is_array()) {
        for (const auto& c : *it) {
            auto channel = ChannelFrom(c);
            if (!channel || s.channels.size() >= kMaxChannels) drop("a channel");
            else s.channels.push_back(*channel);
        }
    }
    // Null is how "no alarm" is written, so it must not be reported as a loss.
    if (auto it = root.find("alarm"); it != root.end() && !it->is_null()) {
        s.alarm = NotificationFrom(*it);
        if (!s.alarm) drop("the alarm");
    }
    if (auto it = root.find("snooze"); it != root.end() && !it->is_null()) {
        s.snooze = GetTime(root, "snooze");
        if (!s.snooze) drop("the snooze time");
    }
    s.snoozeOf = GetInt(root, "snoozeOf", 0, AlarmSchedule::kMaxKey).value_or(0);
    if (auto it = root.find("added"); it != root.end() && it->is_array()) {
        for (const auto& o : *it) {
            std::optional<ScheduledNotification> content;
            std::optional<int> key;
            if (o.is_object()) {
                key = GetInt(o, "key", 1, AlarmSchedule::kMaxKey);
                if (auto n = o.find("notification"); n != o.end()) content = NotificationFrom(*n);
            }
            // The order matters: `key` is used only after it is known to be there. A key that
            // occurs twice keeps its first entry.
            if (!content || !key || s.Added(*key) || s.added.size() >= AlarmSchedule::kMaxAdded) {
                drop("an added alarm");
                continue;
            }
            s.added.push_back({{*key, *content, GetBool(o, "once")}, GetBool(o, "spent")});
        }
    }
    if (auto it = root.find("shown"); it != root.end() && it->is_array()) {
        for (const auto& o : *it) {
            std::optional<ScheduledNotification> content;
            std::optional<int> id;
            std::optional<DateTime> at;
            if (o.is_object()) {
                id = GetInt(o, "id", 1, kMaxId);
                at = GetTime(o, "at");
                if (auto n = o.find("notification"); n != o.end()) content = NotificationFrom(*n);
            }
            if (!content || !id || !at || s.shown.size() >= kMaxShown) {
                drop("a shown notification");
                continue;
            }
            s.shown.push_back({*id, *content, *at, GetBool(o, "missed")});
        }
    }
    // These two times and the settings below fall back without being named in *error.
    if (auto it = root.find("appRings"); it != root.end() && !it->is_null()) s.appRings = GetTime(root, "appRings");
    if (auto it = root.find("answered"); it != root.end() && !it->is_null()) s.answered = GetTime(root, "answered");
    s.appOnScreen = GetBool(root, "appOnScreen");
    // Only an absolute folder: the agent runs in another working folder than the window.
    if (auto pack = GetString(root, "extraVoicePack"); pack && IsText(*pack) && pack->starts_with('/'))
        s.extraVoicePack = *pack;
    s.nextId = GetInt(root, "nextId", 1, kMaxId).value_or(1);
    constexpr int kShortest = AlarmSchedule::kMinLengthSeconds, kLongest = AlarmSchedule::kMaxLengthSeconds;
    // A length out of range takes the default, not the nearest limit: a snooze of 30 seconds
    // becomes 600, not 60.
    s.snoozeSeconds = GetInt(root, "snoozeSeconds", kShortest, kLongest).value_or(AlarmSchedule::kDefaultSnoozeSeconds);
    s.ringSeconds = GetInt(root, "ringSeconds", kShortest, kLongest).value_or(AlarmSchedule::kDefaultRingSeconds);
    s.gentleStart = GetBool(root, "gentleStart", true);
    // Starts the search past the ids in the file even if nextId is missing or behind: shown ids 4
    // and 9 and an alarm with id 12 give 13. Ids end at kMaxId, so adding 1 stays within an int.
    for (const auto& n : s.shown) s.nextId = std::max(s.nextId, n.id + 1);
    if (s.alarm) s.nextId = std::max(s.nextId, s.alarm->id + 1);
    for (const auto& e : s.added) s.nextId = std::max(s.nextId, e.alarm.content.id + 1);
    if (s.nextId > kMaxId) s.nextId = 1;  // TakeId steps over the ids in use
    // Set on success too, as "" or as "dropped a channel, the alarm", so failure shows in the
    // return value and not in the error text.
    if (error) *error = dropped.empty() ? "" : "dropped " + dropped;
    return s;
}

AlarmScheduleFile::AlarmScheduleFile(Storage& storage, Log& log, std::string saveFolder)
    : storage_(storage), log_(log), folder_(std::move(saveFolder)) {
    // An empty folder stays empty: a slash added to it would point path() at the root of the file
    // system.
    if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

namespace {

// The lock file also holds the latest answer and snooze, always in the same
// bytes: once written they are overwritten in place, which needs no free space.
constexpr const char* kLockName = ".alarm_schedule.lock";
constexpr size_t kTimeBytes = 19;                  // "YYYY-MM-DD HH:MM:SS"
// 19 + 1 + 19 = 39 bytes. The snooze starts at byte 20, so both times must keep their width.
constexpr size_t kKeptBytes = 2 * kTimeBytes + 1;  // answered, a space, snooze

struct KeptAnswer {
    std::optional<DateTime> answered, snooze;
};

// No time is written as 19 dashes, which cover an older time completely and leave the snooze in
// its place.
std::string KeptTimeText(const std::optional<DateTime>& t) {
    return t ? NotificationTimeText(*t) : std::string(kTimeBytes, '-');
}

bool WriteKeptAnswer(int fd, const AlarmSchedule& s) {
    const std::string text = KeptTimeText(s.answered) + " " + KeptTimeText(s.snooze);
    // A time of another width would shift the snooze, so nothing is written then. A short write
    // counts as failure.
    return text.size() == kKeptBytes && ::pwrite(fd, text.data(), text.size(), 0) == ssize_t(kKeptBytes);
}

std::optional<DateTime> KeptTime(const std::string& text) {
    auto t = DateTime::Parse(text);
    if (!t || t->year < 1 || t->year > 9998) return std::nullopt;
    return t;
}

KeptAnswer ReadKeptAnswer(const std::string& folder) {
    // Without O_CREAT, so reading leaves no file behind, and without the lock, since Update calls
    // this while holding it.
    const int fd = ::open((folder + kLockName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return {};
    char text[kKeptBytes];
    const ssize_t n = ::pread(fd, text, sizeof text, 0);
    ::close(fd);
    // A lock file that was only ever locked is empty and holds no answer.
    if (n != ssize_t(kKeptBytes)) return {};
    return {KeptTime(std::string(text, kTimeBytes)), KeptTime(std::string(text + kTimeBytes + 1, kTimeBytes))};
}

// No time is earlier than any time, and equal times are not later.
bool Later(const std::optional<DateTime>& a, const std::optional<DateTime>& b) {
    return a && (!b || a->ToSerialSeconds() > b->ToSerialSeconds());
}

// What could not be written wins while its answer is the newer one.
void TakeKeptAnswer(const std::string& folder, AlarmSchedule& s) {
    KeptAnswer kept = ReadKeptAnswer(folder);
    // After a normal Write both places hold the same answer, and the schedule's values stand.
    if (!Later(kept.answered, s.answered)) return;
    s.answered = kept.answered;
    // Copied even when it is none: the snooze belongs to the newer answer, and the one in the
    // schedule is out of date.
    s.snooze = kept.snooze;
}

}  // namespace

// Waits until the other holder is done. The lock belongs to this one opening of the file, so a
// second Lock on the same folder in the same process would wait for the first without end. When
// the file cannot be opened, fd stays -1.
AlarmScheduleFile::Lock::Lock(const std::string& folder) {
    fd = ::open((folder + kLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) ::flock(fd, LOCK_EX);  // held for a read and a write, milliseconds
}

AlarmScheduleFile::Lock::~Lock() {
    // Closing the descriptor releases the lock. O_CLOEXEC keeps a program started meanwhile from
    // inheriting it and holding on.
    if (fd >= 0) ::close(fd);
}

AlarmSchedule AlarmScheduleFile::Read() {
    const std::string file = path();
    if (!storage_.Exists(file)) {
        AlarmSchedule none;
        // An answer may have been kept although the schedule was never written.
        TakeKeptAnswer(folder_, none);
        return none;
    }
    std::string error;
    auto text = storage_.ReadText(file, kMaxFileBytes, &error);
    if (!text) {
        log_.Line(error);
        return {};
    }
    auto schedule = AlarmScheduleFromJson(*text, &error);
    if (!schedule) {
        // Never trusted: kept aside for a look, then replaced by an empty schedule.
        log_.Line("alarm schedule " + file + " is damaged (" + error + "); it is kept as " + file + ".broken");
        std::string ignored;
        storage_.WriteTextAtomic(file + ".broken", *text, &ignored);
        // Without this, the next Read would meet the same damage and log it again.
        storage_.WriteTextAtomic(file, AlarmScheduleToJson({}), &ignored);
        return {};
    }
    // Here the error names dropped entries. They are missing from the returned schedule, so the
    // next Write removes them from the file for good.
    if (!error.empty()) log_.Line("alarm schedule " + file + ": " + error);
    TakeKeptAnswer(folder_, *schedule);
    return *schedule;
}

bool AlarmScheduleFile::Answered(const DateTime& minute) {
    auto answered = Read().answered;
    // A later answer covers earlier minutes: with 7:30 answered, 7:00 counts as answered too.
    return answered && answered->ToSerialSeconds() >= minute.ToSerialSeconds();
}

bool AlarmScheduleFile::KeepAnswer(const AlarmSchedule& schedule) {
    // Takes the lock itself, so it must not be called from inside a change given to Update.
    Lock lock(folder_);
    return lock.fd >= 0 && WriteKeptAnswer(lock.fd, schedule);
}

// Expects the caller to hold the Lock, as Update does.
bool AlarmScheduleFile::Write(const AlarmSchedule& schedule) {
    std::string error;
    const bool written = storage_.CreateDirectories(folder_, &error) &&
                         storage_.WriteTextAtomic(path(), AlarmScheduleToJson(schedule), &error);
    _reportWrite(written ? "" : error);
    if (written) {
        // The kept answer's bytes are there while the disk has room.
        const int fd = ::open((folder_ + kLockName).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            // This descriptor takes no lock, so it neither waits for the one the caller holds nor
            // releases it when closed. The result is ignored because the schedule itself is
            // already written.
            WriteKeptAnswer(fd, schedule);
            ::close(fd);
        }
    }
    return written;
}

void AlarmScheduleFile::RemoveLeftovers() {
    Lock lock(folder_);
    for (const std::string& name : storage_.RemoveTempFilesOf(path()))
        log_.Line("alarm schedule: removed the unfinished write " + folder_ + name);
}

// A disk that stays full would otherwise fill the log with the same line.
void AlarmScheduleFile::_reportWrite(const std::string& error) {
    // Logs changes only: a success, two equal failures and a success give two lines, one for the
    // failure and one for the recovery.
    if (error == failedWith_) return;
    if (error.empty()) log_.Line("alarm schedule " + path() + " is written again");
    else log_.Line(error);
    failedWith_ = error;
}

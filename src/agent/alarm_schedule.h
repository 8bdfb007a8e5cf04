// The alarm schedule shared by the app and the desktop alarm agent: one
// JSON file in the save folder, replaced atomically under a lock by
// whichever side changes it. The app writes the channels and the scheduled
// notification; the agent writes what it shows and how far it has got.
// Everything read from the file is data and is checked: ids and sound names
// against a fixed pattern, texts for length, times for range.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/services.h"
#include "rules/alarm_rules.h"

// A notification the agent shows (or showed, until the app clears it).
struct ShownNotification {
    int id = 0;
    ScheduledNotification content;
    DateTime at;          // when it was shown
    bool missed = false;  // the quiet notice of an alarm that did not ring or was not answered
};

// An alarm added beside the main one, with how far the agent got with it.
struct AddedScheduleEntry {
    AddedAlarmNotification alarm;
    // Rings no more: once-only and its moment was handled, or kept only for the snooze that waits.
    bool spent = false;
};

struct AlarmSchedule {
    std::vector<NotificationChannel> channels;
    // The one scheduled alarm; its fire time is where the search for the
    // next day of its weekday mask starts.
    std::optional<ScheduledNotification> alarm;
    std::optional<DateTime> snooze;  // the alarm rings again then
    int snoozeOf = 0;                // whose snooze: an added alarm's key, 0 the main alarm
    std::vector<AddedScheduleEntry> added;
    std::vector<ShownNotification> shown;
    std::optional<DateTime> appRings;  // the minute the app rang the alarm itself
    // The latest alarm minute whose ring was answered (stopped, snoozed,
    // opened, or left to its ring length), by the app or the agent: neither
    // rings it again, whoever starts next.
    std::optional<DateTime> answered;
    bool appOnScreen = false;  // the app's window is shown and its clock runs
    // The voice pack folder the window offers beside the installed ones
    // (--voices), absolute; empty: none. The agent's voices follow the window's.
    std::string extraVoicePack;
    int nextId = 1;  // where the search for a free id starts
    // The app's ring settings: how long a snooze lasts, how long an unanswered ring goes on.
    int snoozeSeconds = kDefaultSnoozeSeconds;
    int ringSeconds = kDefaultRingSeconds;
    bool gentleStart = true;  // the ring rises from a quarter of the volume

    static constexpr int kDefaultSnoozeSeconds = 10 * 60;
    static constexpr int kDefaultRingSeconds = kAlarmRingCapSeconds;
    static constexpr int kMinLengthSeconds = 60, kMaxLengthSeconds = 60 * 60;

    static constexpr int kMaxId = 1000000000;
    static constexpr size_t kMaxShown = 32;
    static constexpr size_t kMaxAdded = 10;
    static constexpr int kMaxKey = 9999;

    const NotificationChannel* Channel(const std::string& id) const;
    // The added alarm `key`; null when there is none.
    const AddedScheduleEntry* Added(int key) const;
    // The content of the main alarm (key 0) or of an added one; null when there is none.
    const ScheduledNotification* AlarmOf(int key) const;
    AddedScheduleEntry* Added(int key) { return const_cast<AddedScheduleEntry*>(std::as_const(*this).Added(key)); }
    ScheduledNotification* AlarmOf(int key) {
        return const_cast<ScheduledNotification*>(std::as_const(*this).AlarmOf(key));
    }
    // The main alarm's key (0), then each added alarm's.
    std::vector<int> Keys() const;
    // An id that neither the alarm nor a shown notification has; moves nextId past it.
    int TakeId();
    // Adds `n` (replacing one of its id); the oldest goes when there are too many.
    void AddShown(const ShownNotification& n);
    friend bool operator==(const AlarmSchedule&, const AlarmSchedule&);
};

// The file name inside the save folder.
inline constexpr const char* kAlarmScheduleFile = "alarm_schedule.json";

std::string AlarmScheduleToJson(const AlarmSchedule& schedule);
// Null with *error set when the text is not a schedule; entries that fail
// their checks are dropped (and named in *error) while the rest is kept.
std::optional<AlarmSchedule> AlarmScheduleFromJson(const std::string& text, std::string* error);

// When an entry of the schedule rings next: the next day of its weekday
// mask from its fire time, or its fire time for a once-only one not spent.
std::optional<DateTime> NextDueOf(const AddedScheduleEntry& entry);

// The added alarms after the app scheduled `alarms`: one the same as it
// was (but for its fire time) keeps the entry with how far the agent got;
// a changed one starts afresh with an id of its own; the alarm a snooze
// waits for stays until the snooze rang. At most kMaxAdded, keys unique.
std::vector<AddedScheduleEntry> MergeAddedAlarms(AlarmSchedule& schedule,
                                                 const std::vector<AddedAlarmNotification>& alarms);

// The weekday mask in "Week:0x3E"; 0 for anything else.
int WeekMaskOfIntent(const std::string& intent);
// The first moment at or after `from`, at its time of day, that falls on a
// weekday of `mask`; none for an empty mask.
std::optional<DateTime> NextDayInMask(const DateTime& from, int mask);
// The last such moment at or before `until` (and not before `from`); found
// directly, however far back `from` lies.
std::optional<DateTime> LastDayInMask(const DateTime& from, const DateTime& until, int mask);
// "7:00"
std::string ShortTimeText(const DateTime& t);

// A read-modify-write of the schedule file under an advisory lock, so the
// app and the agent never lose each other's change. A missing file reads as
// an empty schedule; a damaged one is logged, kept beside as ".broken" and
// replaced.
class AlarmScheduleFile {
public:
    AlarmScheduleFile(Storage& storage, Log& log, std::string saveFolder);
    std::string path() const { return folder_ + kAlarmScheduleFile; }
    AlarmSchedule Read();
    // Whether `minute` of the alarm was answered (also as kept by KeepAnswer).
    bool Answered(const DateTime& minute);
    // `change` edits the schedule; it is written back only when it changed.
    // False when the file could not be written (logged).
    template<class F> bool Update(F&& change) {
        Lock lock(folder_);
        AlarmSchedule s = Read();
        AlarmSchedule before = s;
        change(s);
        return s == before || Write(s);
    }
    bool Write(const AlarmSchedule& schedule);
    // Removes what writes that died half way left; under the lock every
    // writer takes, so none of them is in progress.
    void RemoveLeftovers();
    // Keeps the answer and the snooze of `schedule` where no new disk space
    // is needed (the lock file, overwritten in place), for when the schedule
    // cannot be written: Read takes them from there while they are newer.
    // False when even that failed.
    bool KeepAnswer(const AlarmSchedule& schedule);

private:
    void _reportWrite(const std::string& error);
    struct Lock {
        explicit Lock(const std::string& folder);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        int fd = -1;
    };
    Storage& storage_;
    Log& log_;
    std::string folder_;      // with a trailing slash
    std::string failedWith_;  // the last write's error, logged once
};

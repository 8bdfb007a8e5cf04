// Services the subsystems reach through the Runtime: local clock, random
// numbers, debug log, trace, storage and notifications. Each backend gives
// its own implementation; none of them throws through the app.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// A local (wall-clock) date and time.
struct DateTime {
    int year = 2000, month = 1, day = 1;   // month 1-12
    int hour = 0, minute = 0, second = 0;  // 0-23, 0-59, 0-59
    int millisecond = 0;
    int dayOfWeek() const;  // Sunday 0 ... Saturday 6
    int DateNumber() const { return year * 10000 + month * 100 + day; }
    // Seconds since 1970-01-01 00:00 of the same calendar (no zone applied).
    int64_t ToSerialSeconds() const;
    int64_t ToSerialMillis() const { return ToSerialSeconds() * 1000 + millisecond; }
    static DateTime FromSerialMillis(int64_t millis);
    // "YYYY-MM-DD HH:MM:SS[.mmm]"
    static std::optional<DateTime> Parse(std::string_view text);
    std::string ToString() const;  // "YYYY-MM-DD HH:MM:SS.mmm"
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

class LocalClock {
public:
    virtual ~LocalClock() = default;
    virtual DateTime Now() const = 0;
};

// The real local date and time of the machine.
DateTime SystemLocalTime();

// The one seedable uniform random generator of the app.
class Random {
public:
    explicit Random(uint32_t seed = 5489u) : engine_(seed) {}
    // Ignored once the seed is fixed.
    void Seed(uint32_t seed) {
        if (!fixed_) engine_.seed(seed);
    }
    // A run that must repeat (a script) keeps this seed whatever the app seeds later.
    void FixSeed(uint32_t seed) {
        engine_.seed(seed);
        fixed_ = true;
    }
    int Range(int minInclusive, int maxExclusive);  // maxExclusive <= min: min
    float Range(float minInclusive, float maxInclusive);
    float Value() { return Range(0.0f, 1.0f); }

private:
    std::mt19937 engine_;
    bool fixed_ = false;
};

class Log {
public:
    virtual ~Log() = default;
    virtual void Line(std::string_view text) = 0;
};

// Structured events for automation (the headless trace). Default: dropped.
class Trace {
public:
    virtual ~Trace() = default;
    virtual void Event(std::string_view ev, nlohmann::json fields) {
        (void)ev;
        (void)fields;
    }
};

// Reads a whole regular file of at most maxBytes. Anything else fails with
// the reason: a FIFO or a device (never waited on, never read without end),
// a folder, a file that is or grows larger than maxBytes.
std::optional<std::vector<uint8_t>> ReadRegularFile(const std::string& path, size_t maxBytes, std::string* error);
// The first `count` bytes (fewer when the file is shorter) of a regular file.
std::optional<std::vector<uint8_t>> ReadRegularFileStart(const std::string& path, size_t count, std::string* error);

// A script as the user hands it over: a file, or a pipe (`<(...)`,
// /dev/stdin). Read up to kMaxScriptBytes with no line longer than
// kMaxScriptLineBytes, so that an endless source (/dev/zero) is refused
// ("cannot read script PATH: ...") instead of held.
constexpr size_t kMaxScriptBytes = size_t(4) << 20;
constexpr size_t kMaxScriptLineBytes = 64 * 1024;
std::optional<std::string> ReadScriptText(const std::string& path, std::string* error);

// Files and folders. Every failure is reported, never thrown.
class Storage {
public:
    virtual ~Storage() = default;
    // The app's private persistent data folder, without a trailing slash.
    virtual std::string DataFolder() const = 0;
    virtual bool Exists(const std::string& path) const = 0;
    // Every read names the most bytes that its kind of file may hold.
    virtual std::optional<std::vector<uint8_t>> ReadFile(const std::string& path, size_t maxBytes,
                                                         std::string* error) const = 0;
    // Replaces the file as a whole: a crash or a full disk leaves either the
    // old file or the new one, never a torn one.
    virtual bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& data, std::string* error) = 0;
    virtual bool CreateDirectories(const std::string& path, std::string* error) = 0;
    virtual bool Remove(const std::string& path, std::string* error) = 0;
    // Moves a file (or a link, a FIFO: whatever the name stands for) to a new
    // name in the same folder; fails rather than replace an existing `to`.
    virtual bool Rename(const std::string& from, const std::string& to, std::string* error) = 0;
    // Names of the entries in a folder, sorted; empty when it cannot be read.
    virtual std::vector<std::string> List(const std::string& folder) const = 0;
    // Seconds since the entry was last written (negative for a time ahead of
    // the clock); none when there is no such entry.
    virtual std::optional<int64_t> SecondsSinceWritten(const std::string& path) const = 0;
    // Nothing can be written in the data folder now (a disk remounted read-only).
    virtual bool ReadOnly() const { return false; }

    std::optional<std::string> ReadText(const std::string& path, size_t maxBytes, std::string* error) const;
    bool WriteTextAtomic(const std::string& path, std::string_view text, std::string* error);
    // Removes what WriteFileAtomic leaves behind when a process dies half
    // way: "NAME.tmp-XXXXXX" files in `folder` older than kStaleTempSeconds
    // (a younger one may be another process's write in progress). Returns
    // the names removed.
    std::vector<std::string> RemoveStaleTempFiles(const std::string& folder);
    // The same for the temporary files of one file, whatever their age: for
    // a caller that holds the lock every writer of `path` takes.
    std::vector<std::string> RemoveTempFilesOf(const std::string& path);
    static constexpr int64_t kStaleTempSeconds = 10 * 60;
    // True for the temporary names WriteFileAtomic gives.
    static bool IsAtomicWriteTemp(std::string_view name);
};

// Local notifications: the alarm while the app is away.
enum class NotificationImportance { None = 0, Min = 1, Low = 2, Default = 3, High = 4 };
enum class LockScreenVisibility { Secret = -1, Private = 0, Public = 1 };

struct NotificationChannel {
    std::string id, name, description;
    NotificationImportance importance = NotificationImportance::High;
    std::string sound;  // a sound resource of the app
    bool showBadge = false, enableLights = false, enableVibration = false, bypassDnd = false;
    LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Private;
};

struct ScheduledNotification {
    int id = 0;  // given by the service
    std::string channelId, title, text, smallIcon, largeIcon, intentData;
    DateTime fireTime;
    int number = 0;
    int64_t repeatIntervalSeconds = 0;  // 0: once
    bool autoCancel = false;            // removed when tapped
};

// An alarm the user added beside the main one, as scheduled; `key` is the
// app's own id for it (1 and up), kept while the alarm is edited.
struct AddedAlarmNotification {
    int key = 0;
    ScheduledNotification content;  // fireTime: where the search for its next day starts, or its one moment
    bool once = false;              // no weekday: rings at fireTime and never again
};

// Every operation answers at once; an unavailable service counts 0,
// answers false and schedules nothing.
class NotificationService {
public:
    virtual ~NotificationService() = default;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // The same for each in turn; a service that stores them may keep them in one write.
    virtual void RegisterChannels(const std::vector<NotificationChannel>& channels) {
        for (const NotificationChannel& c : channels) RegisterChannel(c);
    }
    // Returns the notification's id, or -1 when nothing was scheduled.
    virtual int Schedule(const ScheduledNotification& notification) = 0;
    virtual void CancelAllScheduled() = 0;
    virtual void CancelAll() = 0;  // scheduled and displayed
    virtual void CancelAllDisplayed() = 0;
    virtual int DisplayedCount() = 0;
    // The notification whose opening started the app, if it was started so.
    virtual std::optional<ScheduledNotification> LaunchNotification() const = 0;
    // Whether the system delivers notifications on channels with their own sound.
    virtual bool UsesChannels() const = 0;
    // The app rings the alarm of this minute itself, so the service keeps quiet
    // about it (and a snooze due in that minute is taken).
    virtual void AlarmRingsInApp(const DateTime& minute) { (void)minute; }
    // The alarm answered in the app with a snooze rings again at `until`
    // (none: no snooze waits), also while the app is closed.
    virtual void AlarmSnoozed(const std::optional<DateTime>& until) { (void)until; }
    // The same for the added alarm `key` (0: the main alarm).
    virtual void AlarmSnoozedOf(const std::optional<DateTime>& until, int key) {
        (void)key;
        AlarmSnoozed(until);
    }
    // Whose snooze waits: an added alarm's key, 0 for the main alarm.
    virtual int SnoozeKey() { return 0; }
    // Replaces the added alarms that ring (those switched on); one kept as it
    // was keeps how far the alarm agent has got with it.
    virtual void ScheduleAdded(const std::vector<AddedAlarmNotification>& alarms) { (void)alarms; }
    virtual std::vector<AddedAlarmNotification> ScheduledAdded() { return {}; }
    // How long a snooze lasts, how long an unanswered ring goes on, and
    // whether a ring starts quietly and rises.
    virtual void RingLengths(int snoozeSeconds, int ringSeconds, bool gentleStart) {
        (void)snoozeSeconds;
        (void)ringSeconds;
        (void)gentleStart;
    }
    // The ring of the alarm of `minute` was answered in the app.
    virtual void AlarmAnsweredInApp(const DateTime& minute) { (void)minute; }
    // Whether the alarm of `minute` was answered anywhere (the app, the
    // notification, the 15-minute stop), in this run or an earlier one.
    virtual bool AlarmAnswered(const DateTime& minute) {
        (void)minute;
        return false;
    }
    // When a snooze (chosen in the window or the notification) rings the alarm again.
    virtual std::optional<DateTime> Snooze() { return std::nullopt; }
    // The scheduled alarm, as the service keeps it.
    virtual std::optional<ScheduledNotification> ScheduledAlarm() { return std::nullopt; }
    // Why a suspended machine will not ring the alarm, in the settings' words;
    // "" when it will, or while nobody knows.
    virtual std::string SleepWakeProblem() { return {}; }
};

// "YYYY-MM-DD HH:MM:SS": how notification times are written in traces and files.
std::string NotificationTimeText(const DateTime& t);

// The device gallery: pictures the user keeps, outside the app's own folder.
class Gallery {
public:
    enum class Permission { Denied, Granted, ShouldAsk };
    virtual ~Gallery() = default;
    virtual Permission CheckWritePermission() const = 0;
    // Saves PNG bytes as `fileName` in `album`; `done` (may be empty) gets
    // whether it was saved and, when not, where and why ("cannot create
    // /home/u/Pictures/Luminabel: Read-only file system"). A picture already
    // saved under that name is kept.
    using SaveDone = std::function<void(bool saved, const std::string& why)>;
    virtual void SaveImage(const std::vector<uint8_t>& png, const std::string& album, const std::string& fileName,
                           SaveDone done) = 0;
    // The newest picture files (PNG, JPEG, WebP by name) of the user's
    // pictures folder and of `album` in it, newest first, as absolute paths;
    // empty where there is no such folder. `older` counts the pictures left
    // out beyond the list's length.
    struct PictureFileList {
        std::vector<std::string> paths;
        size_t older = 0;
    };
    virtual PictureFileList ListPictureFiles(const std::string& album) const {
        (void)album;
        return {};
    }
};

// The share sheet: hands a post (picture, text, link) to whatever the user
// picks. The outcome arrives later, on the main thread.
enum class ShareStatus { NotDetermined, Shared, NotShared };
const char* ShareStatusName(ShareStatus status);

struct ShareRequest {
    std::vector<std::string> files;
    std::string title, text, link;
    // Where a kept copy of the picture goes: a gallery album and a file name
    // (initialised, so a post written without them still reads as complete).
    std::string album = {}, keepFileName = {};
};
using ShareCallback = std::function<void(ShareStatus status, const std::string& target)>;

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual void Open(const ShareRequest& request, ShareCallback onResult) = 0;
    // The maker's profile page that every post links to; none unless configured.
    std::string profileLink;
};

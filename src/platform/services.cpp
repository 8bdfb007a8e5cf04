/*
 * Implements calendar arithmetic, random ranges, file storage and an in-memory list of
 * notifications. Dates are converted through a count of days since 1970, and the resulting serial
 * seconds decide when a scheduled notification is due. File reads share one bounded routine that
 * accepts regular files only. Writes go to a temporary file that is renamed over the target, and
 * leftovers of interrupted writes are recognised by their name. Notifications move from scheduled
 * to displayed only when a call asks for it, not by a timer.
 */
#include "platform/services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

// --- DateTime ---------------------------------------------------------------------

namespace {
// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Counts years from March, which puts the leap day at the end of the year. 1970-01-01 becomes
    // year 1969, era 4, year 369 of the era, day 306 of the year; that makes 584388 + 135080 -
    // 719468 = 0.
    y -= m <= 2;
    // Subtracting 399 turns truncating division into rounding down: year -1 gives era -1 and year
    // 399 within it, so `yoe` stays in 0..399.
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. The last day of an era, 146096, gives
    // (146096 - 100 + 4 - 1) / 365 = 399; without the corrections it would give 400.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    // `mp` counts from March as 0, so 10 and 11 are January and February, which belong to the next
    // calendar year; the line below adds that year back.
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

// Rounds towards minus infinity where plain division rounds towards zero: -1 over 86400000 gives
// -1, not 0. `b` must not be 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Zero days for an impossible month also keeps the index inside the table.
    if (m < 1 || m > 12) return 0;
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// Reads exactly `width` digits at `pos`.
bool Digits(std::string_view s, size_t pos, size_t width, int& out) {
    // On failure `out` may already have been changed, so callers must drop it.
    if (pos + width > s.size()) return false;
    out = 0;
    for (size_t i = pos; i < pos + width; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}
}  // namespace

int DateTime::dayOfWeek() const {
    int64_t days = DaysFromCivil(year, month, day);
    // Sunday is 0: day 0 gives 4. The second modulo handles dates before 1970, where % can be
    // negative: day -5 gives -1, then 6, a Saturday.
    return int(((days + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
}

int64_t DateTime::ToSerialSeconds() const {
    // Milliseconds are dropped, and the fields are counted as they stand, with no time zone
    // applied.
    return DaysFromCivil(year, month, day) * 86400 + int64_t(hour) * 3600 + minute * 60 + second;
}

DateTime DateTime::FromSerialMillis(int64_t millis) {
    int64_t days = FloorDiv(millis, 86400000);
    // Rounding the days down keeps the rest in 0..86399999 for negative input too: -1 ms is day -1
    // with rest 86399999, or 1969-12-31 23:59:59.999.
    int64_t rest = millis - days * 86400000;
    DateTime t;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = int(rest / 3600000);
    t.minute = int(rest / 60000 % 60);
    t.second = int(rest / 1000 % 60);
    t.millisecond = int(rest % 1000);
    return t;
}

DateTime SystemLocalTime() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    DateTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = std::min(local.tm_sec, 59);  // a leap second reads as :59
    // Uses the same clock reading as the fields above; a fresh one could already lie in the next
    // second.
    t.millisecond = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return t;
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    // Either "YYYY-MM-DD HH:MM:SS" or the same with ".mmm". Checking the length first keeps the
    // fixed indexes below in range.
    if (text.size() != 19 && text.size() != 23) return std::nullopt;
    if (text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':') return std::nullopt;
    DateTime t;
    if (!Digits(text, 0, 4, t.year) || !Digits(text, 5, 2, t.month) || !Digits(text, 8, 2, t.day) ||
        !Digits(text, 11, 2, t.hour) || !Digits(text, 14, 2, t.minute) || !Digits(text, 17, 2, t.second))
        return std::nullopt;
    if (text.size() == 23 && (text[19] != '.' || !Digits(text, 20, 3, t.millisecond))) return std::nullopt;
    // Digits accepts no sign, so the time fields need only an upper bound. The month is tested
    // before DaysInMonth uses it.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) || t.hour > 23 ||
        t.minute > 59 || t.second > 59)
        return std::nullopt;
    return t;
}

std::string DateTime::ToString() const {
    char buf[64];
    // For years 0 to 9999 this gives 23 characters, the longer form that Parse reads back.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", year, month, day, hour, minute, second,
                  millisecond);
    return buf;
}

// --- Random -------------------------------------------------------------------------

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty or reversed range gives its lower end, as Range(3, 3) gives 3; the distribution
    // below requires min <= max.
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(engine_);
}

float Random::Range(float minInclusive, float maxInclusive) {
    // Written as a negation so that a NaN bound also ends here.
    if (!(maxInclusive > minInclusive)) return minInclusive;
    // Both ends reachable: the raw 32-bit draw over its whole range.
    double t = double(engine_()) / double(std::mt19937::max());
    // Worked out in double so that the difference of two large floats can't overflow; the clamp
    // below catches rounding in the cast back.
    float v = float(minInclusive + (double(maxInclusive) - minInclusive) * t);
    return std::clamp(v, minInclusive, maxInclusive);
}

// --- Storage ------------------------------------------------------------------------

std::optional<std::string> Storage::ReadText(const std::string& path, size_t maxBytes, std::string* error) const {
    auto bytes = ReadFile(path, maxBytes, error);
    if (!bytes) return std::nullopt;
    // The bytes are taken as they are, with no check of their encoding.
    return std::string(bytes->begin(), bytes->end());
}

bool Storage::WriteTextAtomic(const std::string& path, std::string_view text, std::string* error) {
    return WriteFileAtomic(path, std::vector<uint8_t>(text.begin(), text.end()), error);
}

namespace {
// Must match the template WriteFileAtomic gives to mkstemp, or leftovers would no longer be
// recognised.
constexpr std::string_view kTempMark = ".tmp-";
constexpr size_t kTempRandomChars = 6;  // the XXXXXX of mkstemp

// Returns false in every case so that callers can return its result directly. `err` is passed in
// because errno may change before the message is built.
bool Fail(std::string* error, const std::string& what, const std::string& path, int err) {
    if (error) *error = what + " " + path + ": " + std::strerror(err);
    return false;
}

bool FailWith(std::string* error, const std::string& what, const std::string& path, const std::string& why) {
    if (error) *error = what + " " + path + ": " + why;
    return false;
}

std::string TooLarge(size_t maxBytes) { return "larger than " + std::to_string(maxBytes) + " bytes"; }

std::string JoinPath(const std::string& folder, const std::string& name) {
    // An empty folder gives the bare name; adding a slash would point at the root.
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}
}  // namespace

bool Storage::IsAtomicWriteTemp(std::string_view name) {
    // Asks for at least one character before the mark: "a.tmp-Ab12Cd" passes, ".tmp-Ab12Cd" alone
    // does not.
    if (name.size() <= kTempMark.size() + kTempRandomChars) return false;
    std::string_view tail = name.substr(name.size() - kTempRandomChars);
    std::string_view mark = name.substr(name.size() - kTempRandomChars - kTempMark.size(), kTempMark.size());
    return mark == kTempMark && std::all_of(tail.begin(), tail.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

// Goes by name alone and would also take the file of a write still in progress, so call it when
// nothing is writing to the folder. Files that can't be removed are left out of the result.
std::vector<std::string> Storage::RemoveStaleTempFiles(const std::string& folder) {
    std::vector<std::string> removed;
    for (const std::string& name : List(folder)) {
        if (!IsAtomicWriteTemp(name)) continue;
        if (Remove(JoinPath(folder, name), nullptr)) removed.push_back(name);
    }
    return removed;
}

namespace {
// A longer file fails unless `cut`, which keeps its first maxBytes.
std::optional<std::vector<uint8_t>> ReadRegular(const std::string& path, size_t maxBytes, bool cut,
                                                std::string* error) {
    auto failed = [&](const std::string& why) {
        FailWith(error, "cannot read", path, why);
        return std::nullopt;
    };
    // Looked at before opening: opening a device can itself have effects.
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file is accepted.
    if (::stat(path.c_str(), &st) != 0) return failed(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return failed("not a regular file");
    // Non-blocking: if a FIFO took the file's place since, the open must not wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return failed(std::strerror(errno));
    // The caller builds `why` from errno before this runs, so the close can't spoil the message.
    auto closeAndFail = [&](const std::string& why) {
        ::close(fd);
        return failed(why);
    };
    // Checks the opened file itself, since the path may name something else by now.
    if (::fstat(fd, &st) != 0) return closeAndFail(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return closeAndFail("not a regular file");
    if (st.st_size < 0 || (!cut && uint64_t(st.st_size) > maxBytes)) return closeAndFail(TooLarge(maxBytes));

    std::vector<uint8_t> data;
    // Only a size hint; the loop reads to the end of the file whatever the size said.
    data.reserve(std::min(size_t(st.st_size), maxBytes));
    uint8_t buf[65536];
    for (;;) {
        // With `cut` the request shrinks to what is left: a limit of 100000 reads at most 65536,
        // then 34464, then stops. Without it whole buffers are requested, so bytes past the limit
        // are noticed and fail the read.
        size_t want = cut ? std::min(sizeof buf, maxBytes - data.size()) : sizeof buf;
        if (want == 0) break;
        ssize_t n = ::read(fd, buf, want);
        // A signal interrupted the read before any data came; try again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return closeAndFail(std::strerror(errno));
        if (n == 0) break;
        // The file may grow while it is read.
        if (size_t(n) > maxBytes - data.size()) return closeAndFail(TooLarge(maxBytes));
        data.insert(data.end(), buf, buf + n);
    }
    ::close(fd);
    return data;
}
}  // namespace

std::optional<std::vector<uint8_t>> ReadRegularFile(const std::string& path, size_t maxBytes, std::string* error) {
    return ReadRegular(path, maxBytes, false, error);
}

std::optional<std::vector<uint8_t>> ReadRegularFileStart(const std::string& path, size_t count, std::string* error) {
    return ReadRegular(path, count, true, error);
}

bool FileStorage::Exists(const std::string& path) const {
    std::error_code ec;
    // The error code overload doesn't throw; a path that can't be examined counts as missing.
    return std::filesystem::exists(path, ec);
}

std::optional<std::vector<uint8_t>> FileStorage::ReadFile(const std::string& path, size_t maxBytes,
                                                          std::string* error) const {
    return ReadRegularFile(path, maxBytes, error);
}

// May write fewer bytes than asked, and returns a negative number with errno set on failure;
// WriteFileAtomic loops over the rest.
long FileStorage::WriteSome(int fd, const uint8_t* data, size_t size) { return long(::write(fd, data, size)); }

// The new content is completed under a temporary name and then renamed, so a reader of `path`
// finds either the whole old file or the whole new one. Any failure before the rename leaves the
// old file as it was.
bool FileStorage::WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& data, std::string* error) {
    std::filesystem::path target(path);
    std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
    // Placed beside the target because rename can't cross file systems.
    std::string tmpl = path + ".tmp-XXXXXX";
    std::vector<char> tmpPath(tmpl.begin(), tmpl.end());
    // mkstemp writes the chosen name into this buffer, so it must be writable and end in a null
    // character.
    tmpPath.push_back('\0');
    int fd = ::mkstemp(tmpPath.data());
    if (fd < 0) return Fail(error, "cannot write", path, errno);

    // Handles failures both before and after the close; a negative `fd` means there is nothing
    // left to close.
    auto abandon = [&](int err) {
        if (fd >= 0) ::close(fd);
        ::unlink(tmpPath.data());
        return Fail(error, "cannot write", path, err);
    };

    // mkstemp makes the file private; keep the mode of the file being replaced instead.
    struct stat old {};
    ::fchmod(fd, ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);

    size_t done = 0;
    while (done < data.size()) {
        long n = WriteSome(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return abandon(errno);
        // Zero progress would loop forever, and a count above the request would run past the data;
        // both end as an I/O error.
        if (n == 0 || size_t(n) > data.size() - done) return abandon(EIO);
        done += size_t(n);
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // on an incomplete file.
    if (::fsync(fd) != 0) return abandon(errno);
    int closed = ::close(fd);
    // Set even if the close failed: the descriptor must not be closed twice, as its number may be
    // in use again.
    fd = -1;
    if (closed != 0) return abandon(errno);
    if (::rename(tmpPath.data(), path.c_str()) != 0) return abandon(errno);

    // Makes the rename itself durable. The new file is already in place, so a
    // folder that cannot be synced (some file systems refuse) is not a failure.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool FileStorage::CreateDirectories(const std::string& path, std::string* error) {
    std::error_code ec;
    // A folder that already exists is not an error.
    std::filesystem::create_directories(path, ec);
    if (!ec) return true;
    if (error) *error = "cannot create folder " + path + ": " + ec.message();
    return false;
}

bool FileStorage::Rename(const std::string& from, const std::string& to, std::string* error) {
    // The kernel checks for an existing target and renames in one step, failing with EEXIST
    // instead of replacing it.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // These two codes can mean that the flag is unsupported; any other is a real failure of the
    // rename.
    if (errno != EINVAL && errno != ENOSYS) return Fail(error, "cannot rename", from, errno);
    // A file system without RENAME_NOREPLACE: only this process writes the folder.
    if (Exists(to)) return Fail(error, "cannot rename", from, EEXIST);
    if (::rename(from.c_str(), to.c_str()) != 0) return Fail(error, "cannot rename", from, errno);
    return true;
}

std::vector<std::string> FileStorage::List(const std::string& folder) const {
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    // A missing folder gives an empty list, and an error midway ends the loop with the names found
    // so far. Subfolders are listed too.
    for (; !ec && it != end; it.increment(ec)) names.push_back(it->path().filename().string());
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// Also removes an empty folder, while one with content fails.
bool FileStorage::Remove(const std::string& path, std::string* error) {
    std::error_code ec;
    std::filesystem::remove(path, ec);  // a missing file is not an error
    if (!ec) return true;
    if (error) *error = "cannot remove " + path + ": " + ec.message();
    return false;
}

// --- MemoryNotificationService ------------------------------------------------------

std::string NotificationTimeText(const DateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

// Does nothing without a trace. `fields` is a copy of its own, so adding the operation doesn't
// touch the caller's data.
void MemoryNotificationService::Report(std::string_view op, nlohmann::json fields) {
    if (!trace_) return;
    fields["op"] = op;
    trace_->Event("notify", std::move(fields));
}

// Moves due notifications to the displayed list, in the order they are stored rather than by fire
// time. Without a clock nothing becomes due.
void MemoryNotificationService::Deliver() {
    if (!clock_) return;
    const int64_t now = clock_->Now().ToSerialSeconds();
    for (auto it = scheduled.begin(); it != scheduled.end();) {
        // Compares whole seconds, and a notification whose second has just begun is already due.
        if (it->fireTime.ToSerialSeconds() > now) {
            ++it;
            continue;
        }
        displayed.push_back(*it);
        it = scheduled.erase(it);
    }
}

void MemoryNotificationService::RegisterChannel(const NotificationChannel& c) {
    // Registering an id again updates it, as the phone's service does.
    auto same = std::find_if(channels.begin(), channels.end(), [&](const auto& k) { return k.id == c.id; });
    if (same != channels.end()) *same = c;
    else channels.push_back(c);
    Report("channel", {{"id", c.id}, {"name", c.name}, {"sound", c.sound}});
}

int MemoryNotificationService::Schedule(const ScheduledNotification& n) {
    ScheduledNotification copy = n;
    // Id 0 asks for a new id; the caller learns it from the return value.
    if (copy.id == 0) copy.id = nextId++;
    // The same id replaces the earlier notification, as the phone's service does.
    auto same = std::find_if(scheduled.begin(), scheduled.end(), [&](const auto& s) { return s.id == copy.id; });
    if (same != scheduled.end()) *same = copy;
    else scheduled.push_back(copy);
    Report("schedule", {{"id", copy.id},
                        {"fire", NotificationTimeText(copy.fireTime)},
                        {"title", copy.title},
                        {"text", copy.text},
                        {"channel", copy.channelId},
                        {"intent", copy.intentData}});
    return copy.id;
}

void MemoryNotificationService::CancelAllScheduled() {
    // Whatever is already due must move to the displayed list first, or clearing would lose it
    // unseen.
    Deliver();
    scheduled.clear();
    Report("clear", {{"what", "scheduled"}});
}

void MemoryNotificationService::CancelAll() {
    // No delivery is needed here, as both lists are emptied.
    scheduled.clear();
    displayed.clear();
    Report("clear", {{"what", "all"}});
}

void MemoryNotificationService::CancelAllDisplayed() {
    // Brings in what is due first; otherwise it would turn up as displayed right after this
    // clearing.
    Deliver();
    displayed.clear();
    Report("clear", {{"what", "displayed"}});
}

int MemoryNotificationService::DisplayedCount() {
    // Asking for the count is itself a moment of delivery, so the answer includes what fell due
    // since the last call.
    Deliver();
    const int count = int(displayed.size());
    // The ringing clock asks every frame: only a changed answer is news.
    if (lastCount_ != count) Report("count", {{"displayed", count}});
    lastCount_ = count;
    return count;
}

void MemoryNotificationService::AlarmRingsInApp(const DateTime& minute) {
    // Leaves a trace only; neither list changes.
    Report("ring", {{"minute", NotificationTimeText(minute)}});
}

/*
 * Supplies the engine with calendar arithmetic, random ranges, clean-up of temporary files left by
 * atomic writes, and size-limited file reading. Dates are converted through a count of days since
 * 1970-01-01, with divisions that round down so that earlier dates work too. The file readers open
 * a path, check the opened descriptor and collect chunks up to a limit. They report failure as an
 * empty optional plus a message in *error, which may be null.
 */
#include "platform/engine/services.h"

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
    // January and February count toward the previous year, which puts the leap day at the very end
    // of the shifted year.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. Shifting a negative year by 399 makes the division
    // round down.
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    // Day of the year counted from March 1 as 0; January 1 comes out as 306.
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the era is 4 and doe is 135080, so 584388 + 135080 - 719468 gives 0.
    return era * 146097 + doe - 719468;
}

// Exact inverse of DaysFromCivil, working with the same years that begin in March.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365; without these terms the last days of a year
    // could fall into the next one.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    // Month 0 is March here, so 10 and 11 are January and February, which belong to the following
    // calendar year. Day 0 gives mp 10 and yoe 369, hence 1970-01-01.
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

// C++ division rounds toward zero. This takes one off when the signs differ and there is a
// remainder, so -1 over 86400000 is -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Zero days for an impossible month makes every day in it invalid and keeps the table index in
    // range.
    if (m < 1 || m > 12) return 0;
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// Reads exactly `width` digits at `pos`.
bool Digits(std::string_view s, size_t pos, size_t width, int& out) {
    if (pos + width > s.size()) return false;
    // Written even when a later character fails, so the value counts only if the result is true.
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
    // 0 is Sunday. The second modulo handles dates before 1970, where the first can be negative:
    // day -5 gives -1, then 6, a Saturday.
    return int(((days + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
}

int64_t DateTime::ToSerialSeconds() const {
    // Milliseconds are dropped and no time zone is applied; the fields are taken as they stand.
    return DaysFromCivil(year, month, day) * 86400 + int64_t(hour) * 3600 + minute * 60 + second;
}

DateTime DateTime::FromSerialMillis(int64_t millis) {
    // Rounding down keeps the rest between 0 and 86399999. Thus -1 becomes day -1 with 86399999
    // left, which is 1969-12-31 23:59:59.999.
    int64_t days = FloorDiv(millis, 86400000);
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
    // Read once, so the seconds and the milliseconds describe the same instant.
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    DateTime t;
    // The C struct counts years from 1900 and months from 0.
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = std::min(local.tm_sec, 59);  // a leap second reads as :59
    t.millisecond = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return t;
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    // Either `YYYY-MM-DD HH:MM:SS` or the same with `.mmm`. The length must be checked first, as
    // the next line indexes fixed positions.
    if (text.size() != 19 && text.size() != 23) return std::nullopt;
    if (text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':') return std::nullopt;
    DateTime t;
    if (!Digits(text, 0, 4, t.year) || !Digits(text, 5, 2, t.month) || !Digits(text, 8, 2, t.day) ||
        !Digits(text, 11, 2, t.hour) || !Digits(text, 14, 2, t.minute) || !Digits(text, 17, 2, t.second))
        return std::nullopt;
    if (text.size() == 23 && (text[19] != '.' || !Digits(text, 20, 3, t.millisecond))) return std::nullopt;
    // Lower bounds are tested only for month and day, because Digits cannot give a negative
    // number. 2024-02-29 passes and 2023-02-29 does not.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) || t.hour > 23 ||
        t.minute > 59 || t.second > 59)
        return std::nullopt;
    return t;
}

std::string DateTime::ToString() const {
    char buf[64];
    // The milliseconds are always printed, so a four-digit year gives the 23-character form that
    // DateTime::Parse reads back.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", year, month, day, hour, minute, second,
                  millisecond);
    return buf;
}

// --- Random -------------------------------------------------------------------------

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty or reversed range gives its lower end and draws nothing, so the engine state does
    // not advance.
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both its ends, hence the minus one.
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(engine_);
}

float Random::Range(float minInclusive, float maxInclusive) {
    // Written as a negation so that a NaN bound also ends up here.
    if (!(maxInclusive > minInclusive)) return minInclusive;
    // Both ends reachable: the raw 32-bit draw over its whole range.
    double t = double(engine_()) / double(std::mt19937::max());
    float v = float(minInclusive + (double(maxInclusive) - minInclusive) * t);
    // Rounding from double to float can land just outside the range.
    return std::clamp(v, minInclusive, maxInclusive);
}

// --- Storage ------------------------------------------------------------------------

std::optional<std::string> Storage::ReadText(const std::string& path, size_t maxBytes, std::string* error) const {
    auto bytes = ReadFile(path, maxBytes, error);
    if (!bytes) return std::nullopt;
    // The bytes are taken over unchanged, with no check of their encoding.
    return std::string(bytes->begin(), bytes->end());
}

bool Storage::WriteTextAtomic(const std::string& path, std::string_view text, std::string* error) {
    return WriteFileAtomic(path, std::vector<uint8_t>(text.begin(), text.end()), error);
}

namespace {
constexpr std::string_view kTempMark = ".tmp-";
// IsAtomicWriteTemp relies on this length to find the mark by counting back from the end of a
// name.
constexpr size_t kTempRandomChars = 6;  // the XXXXXX of mkstemp

bool FailWith(std::string* error, const std::string& what, const std::string& path, const std::string& why) {
    if (error) *error = what + " " + path + ": " + why;
    return false;
}

std::string TooLarge(size_t maxBytes) { return "larger than " + std::to_string(maxBytes) + " bytes"; }

std::string JoinPath(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}
}  // namespace

bool Storage::IsAtomicWriteTemp(std::string_view name) {
    // At least one character must stand before the mark: `a.tmp-Xy12Zk` matches, `.tmp-Xy12Zk`
    // does not.
    if (name.size() <= kTempMark.size() + kTempRandomChars) return false;
    std::string_view tail = name.substr(name.size() - kTempRandomChars);
    std::string_view mark = name.substr(name.size() - kTempRandomChars - kTempMark.size(), kTempMark.size());
    return mark == kTempMark && std::all_of(tail.begin(), tail.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

// Returns the names actually removed, without the folder.
std::vector<std::string> Storage::RemoveStaleTempFiles(const std::string& folder) {
    std::vector<std::string> removed;
    for (const std::string& name : List(folder)) {
        if (!IsAtomicWriteTemp(name)) continue;
        const std::string path = JoinPath(folder, name);
        const std::optional<int64_t> age = SecondsSinceWritten(path);
        // Recently written files stay, since a write may still be using them, and so do files
        // whose age cannot be told.
        if (age && *age > kStaleTempSeconds && Remove(path, nullptr)) removed.push_back(name);
    }
    return removed;
}

// Age plays no part here, unlike in RemoveStaleTempFiles, so call it when no write to this path is
// under way.
std::vector<std::string> Storage::RemoveTempFilesOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    // `data/save.json` gives the folder `data/` and the prefix `save.json.tmp-`. The exact length
    // test below keeps out longer names that merely begin the same way.
    const std::string prefix = path.substr(slash == std::string::npos ? 0 : slash + 1) + std::string(kTempMark);
    std::vector<std::string> removed;
    for (const std::string& name : List(folder))
        if (IsAtomicWriteTemp(name) && name.size() == prefix.size() + kTempRandomChars && name.starts_with(prefix) &&
            Remove(JoinPath(folder, name), nullptr))
            removed.push_back(name);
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
    if (::stat(path.c_str(), &st) != 0) return failed(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return failed("not a regular file");
    // Non-blocking: if a FIFO took the file's place since, the open must not wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return failed(std::strerror(errno));
    // The error text is an argument, built before close runs, so close cannot change the errno it
    // describes.
    auto closeAndFail = [&](const std::string& why) {
        ::close(fd);
        return failed(why);
    };
    // Asked again of the descriptor, because the path may have come to mean another file since the
    // first look.
    if (::fstat(fd, &st) != 0) return closeAndFail(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return closeAndFail("not a regular file");
    if (st.st_size < 0 || (!cut && uint64_t(st.st_size) > maxBytes)) return closeAndFail(TooLarge(maxBytes));

    std::vector<uint8_t> data;
    data.reserve(std::min(size_t(st.st_size), maxBytes));
    uint8_t buf[65536];
    for (;;) {
        // With `cut` and a limit of 100000, the reads ask for up to 65536 bytes, then for what is
        // left, and stop at 0.
        size_t want = cut ? std::min(sizeof buf, maxBytes - data.size()) : sizeof buf;
        if (want == 0) break;
        ssize_t n = ::read(fd, buf, want);
        // A signal interrupted the read before any data came, so it is simply tried again.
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
    // A file shorter than `count` is no error; all of it is returned.
    return ReadRegular(path, count, true, error);
}

// Refuses folders but not pipes or devices, so a script can be fed from another process. The size
// is therefore checked as data arrives, not taken from fstat.
std::optional<std::string> ReadScriptText(const std::string& path, std::string* error) {
    auto failed = [&](const std::string& why) {
        FailWith(error, "cannot read script", path, why);
        return std::nullopt;
    };
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return failed(std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return failed(S_ISDIR(st.st_mode) ? "a folder" : std::strerror(errno));
    }
    std::string text;
    char buf[65536];
    // Where the unfinished line begins, kept across chunks because a line may span several.
    size_t lineStart = 0;
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first, since close may overwrite errno.
            int err = errno;
            ::close(fd);
            return failed(std::strerror(err));
        }
        if (n == 0) break;
        // Subtracting keeps the check free of overflow, as the text never grows past the limit.
        if (size_t(n) > kMaxScriptBytes - text.size()) {
            ::close(fd);
            return failed(TooLarge(kMaxScriptBytes));
        }
        text.append(buf, size_t(n));
        for (size_t nl; (nl = text.find('\n', lineStart)) != std::string::npos;) lineStart = nl + 1;
        // Measured after each chunk, so input that never sends a newline can fail here without
        // being read to its end.
        if (text.size() - lineStart > kMaxScriptLineBytes) {
            ::close(fd);
            // Newlines before the long line, plus one, give its number counted from 1.
            const auto line = std::count(text.begin(), text.begin() + long(lineStart), '\n') + 1;
            return failed("line " + std::to_string(line) + " is longer than " + std::to_string(kMaxScriptLineBytes) +
                          " bytes");
        }
    }
    ::close(fd);
    return text;
}

// --- Notifications ------------------------------------------------------------------

std::string NotificationTimeText(const DateTime& t) {
    char text[32];
    // Stops at whole seconds, unlike DateTime::ToString.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

// --- ShareSheet ---------------------------------------------------------------------

const char* ShareStatusName(ShareStatus status) {
    // There is no default label, so compilers can warn when a new status lacks a case; a value
    // outside the enum reads as NotDetermined.
    switch (status) {
    case ShareStatus::Shared: return "Shared";
    case ShareStatus::NotShared: return "NotShared";
    case ShareStatus::NotDetermined: break;
    }
    return "NotDetermined";
}

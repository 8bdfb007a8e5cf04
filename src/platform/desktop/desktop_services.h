// Desktop services: the machine's local clock (with a shift for scripts and
// --clock), a log written to a file and to standard error, and the lock that
// keeps one running app per data folder.
#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/services.h"

class DesktopClock : public LocalClock {
public:
    explicit DesktopClock(std::optional<DateTime> start = std::nullopt);
    DateTime Now() const override;
    // From now on the clock reads `now` and runs on in real time.
    void Set(const DateTime& now);

private:
    int64_t shiftMillis_ = 0;
};

// $XDG_STATE_HOME/luminabel/luminabel.log, else ~/.local/state/luminabel/luminabel.log.
std::string DefaultLogPath();
// $XDG_CACHE_HOME/luminabel, else ~/.cache/luminabel: what the app can make again.
std::string DefaultCacheDir();
// Points libX11's compose cache ($XCOMPOSECACHE) at "compose" in the app's
// cache folder, made private if need be, unless the user set one: without a
// cache every start parses the whole X compose file for the input method.
// Before SDL starts. The folder used; empty when there is none.
std::string UseOwnComposeCache();

// Lines that come again and again (a client that raises the window in a
// loop) are written the first kWritten times in a row; the rest are counted
// and said in one line when another line comes, when the run ends, or after
// kMaxCounted of them. A line counts as a repeat within kWindowSeconds of the one before.
class RepeatedLines {
public:
    static constexpr int kWritten = 3;
    static constexpr int64_t kMaxCounted = 10000;
    static constexpr double kWindowSeconds = 60;
    // The lines to write for `line` at `seconds` (any steady clock).
    std::vector<std::string> Take(std::string_view line, double seconds);
    // The count of what was held back, as a line; none when nothing was.
    std::optional<std::string> Flush();

private:
    std::string last_;
    double lastAt_ = 0;
    int64_t repeats_ = 0;  // after the line itself
    int64_t held_ = 0;     // of those, not written
};

// Appends to a log file and writes to standard error, with outside text
// escaped (no control characters) and repeats held back. At maxBytes the
// file becomes NAME.old (one kept) and a new one starts; two processes
// sharing the file (the window and the alarm agent) each notice the other's
// rotation.
class FileLog : public Log {
public:
    static constexpr uint64_t kMaxBytes = uint64_t(1) << 20;
    explicit FileLog(const std::string& path,
                     uint64_t maxBytes = kMaxBytes);  // a file that cannot be opened leaves standard error alone
    ~FileLog() override;
    FileLog(const FileLog&) = delete;
    FileLog& operator=(const FileLog&) = delete;
    void Line(std::string_view text) override;
    bool fileOpen() const { return file_ != nullptr; }

private:
    void Write(const std::string& line);
    void RotateIfFull(size_t adding);

    std::string path_;
    uint64_t maxBytes_;
    std::FILE* file_ = nullptr;
    RepeatedLines repeats_;
};

// An advisory lock (flock) on a file in the data folder, held for the run.
// The file is the user's alone (0600); a lock that only processes of other
// users hold (on a file they opened while it was readable) is no instance of
// ours: that file is set aside and a new one locked. In a folder that became
// read-only an existing lock file is locked as it is, and without one the
// run goes on unlocked.
class InstanceLock {
public:
    enum class Result { Acquired, HeldByOther, Failed };
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    Result Acquire(const std::string& dataFolder, std::string* error, const char* fileName = kFileName);
    // Whether a process of this user holds the lock now.
    static bool IsHeld(const std::string& dataFolder, const char* fileName = kFileName);
    // What Acquire did that the log should say, once (empty: nothing unusual).
    const std::string& note() const { return note_; }
    static constexpr const char* kFileName = ".luminabel.lock";
    static constexpr const char* kAgentFileName = ".luminabel-alarm-agent.lock";
    // Where the lock is taken when the data folder is read-only and holds no
    // lock file: $XDG_RUNTIME_DIR/luminabel/, which only the user can write
    // (empty when there is no such folder; `make`: creates luminabel/).
    static std::string RuntimeLockPath(const std::string& dataFolder, const char* fileName, bool make);

private:
    Result _acquireInRuntimeFolder(const std::string& dataFolder, const char* fileName);
    void _say(const std::string& line);
    void _writePid();
    int fd_ = -1;
    std::string note_;
};

// Makes the data folder the user's alone: the folder and its SaveData 0700,
// the files directly in them 0600 (only what the user owns; links are left
// as they are). Creates the folder (0700) when it is missing. Returns a line
// for each thing it tightened.
std::vector<std::string> MakeDataFolderPrivate(const std::string& dataFolder);
// Whether only processes of other users hold a lock on the file of `fd`
// (per /proc/locks); false when a holder is this user's or cannot be told.
bool LockedOnlyByOthers(int fd);

// This program's own absolute path, as the kernel has it now: after an
// upgrade replaced the file it reads "... (deleted)".
std::string ExecutablePath();
// This program's path as it was started, for starting it again later:
// argv[0] made absolute (or found on $PATH), else ExecutablePath(). An
// upgrade puts the new program under the same path; empty when none is found.
std::string ProgramPathAtStart(const char* argv0);
// Starts argv[0] (an absolute path) with the argument vector, never through
// a shell, in a session of its own with standard streams on /dev/null; it
// is not a child of this process, so nothing waits for it.
bool SpawnDetached(const std::vector<std::string>& argv, std::string* error);

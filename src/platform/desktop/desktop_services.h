// Desktop services: the machine's local clock (with a shift for scripts and
// --clock), a log written to a file and to standard error, and the lock that
// keeps one running app per data folder.
#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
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

class FileLog : public Log {
public:
    explicit FileLog(const std::string& path);  // a file that cannot be opened leaves standard error alone
    ~FileLog() override;
    FileLog(const FileLog&) = delete;
    FileLog& operator=(const FileLog&) = delete;
    void Line(std::string_view text) override;
    bool fileOpen() const { return file_ != nullptr; }

private:
    std::FILE* file_ = nullptr;
};

// An advisory lock (flock) on a file in the data folder, held for the run.
class InstanceLock {
public:
    enum class Result { Acquired, HeldByOther, Failed };
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    Result Acquire(const std::string& dataFolder, std::string* error, const char* fileName = kFileName);
    // Whether some process holds the lock now.
    static bool IsHeld(const std::string& dataFolder, const char* fileName = kFileName);
    static constexpr const char* kFileName = ".luminabel.lock";
    static constexpr const char* kAgentFileName = ".luminabel-alarm-agent.lock";

private:
    int fd_ = -1;
};

// This program's own absolute path.
std::string ExecutablePath();
// Starts argv[0] (an absolute path) with the argument vector, never through
// a shell, in a session of its own with standard streams on /dev/null; it
// is not a child of this process, so nothing waits for it.
bool SpawnDetached(const std::vector<std::string>& argv, std::string* error);

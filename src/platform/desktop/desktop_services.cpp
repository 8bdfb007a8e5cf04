#include "platform/desktop/desktop_services.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

DesktopClock::DesktopClock(std::optional<DateTime> start) {
    if (start) Set(*start);
}

DateTime DesktopClock::Now() const { return DateTime::FromSerialMillis(SystemLocalTime().ToSerialMillis() + shiftMillis_); }

void DesktopClock::Set(const DateTime& now) { shiftMillis_ = now.ToSerialMillis() - SystemLocalTime().ToSerialMillis(); }

std::string DefaultLogPath() {
    std::string dir;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg) dir = std::string(xdg) + "/luminabel";
    else if (const char* home = std::getenv("HOME"); home && *home) dir = std::string(home) + "/.local/state/luminabel";
    else dir = "luminabel-state";
    return dir + "/luminabel.log";
}

FileLog::FileLog(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    file_ = std::fopen(path.c_str(), "ae");
    if (!file_) std::fprintf(stderr, "luminabel: cannot open the log file %s: %s\n", path.c_str(), std::strerror(errno));
}

FileLog::~FileLog() {
    if (file_) std::fclose(file_);
}

void FileLog::Line(std::string_view text) {
    std::fprintf(stderr, "%.*s\n", int(text.size()), text.data());
    if (file_) {
        std::fprintf(file_, "%.*s\n", int(text.size()), text.data());
        std::fflush(file_);
    }
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
}

InstanceLock::Result InstanceLock::Acquire(const std::string& dataFolder, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(dataFolder, ec);
    std::string path = dataFolder + "/" + kFileName;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
        return Result::Failed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int e = errno;
        close(fd);
        if (e == EWOULDBLOCK) return Result::HeldByOther;
        if (error) *error = "cannot lock " + path + ": " + std::strerror(e);
        return Result::Failed;
    }
    fd_ = fd;
    // The holder's process id, for whoever looks.
    std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd_, 0) == 0 && write(fd_, pid.data(), pid.size()) < 0) {
        // Only informative; the lock itself is what counts.
    }
    return Result::Acquired;
}

/*
 * Supplies what the app needs from a Linux desktop: a clock that can be shifted, default folders,
 * a log that condenses repeats and rotates, a lock that keeps instances off the same data folder,
 * and the starting of other programs. Acquire first tightens the folder's permissions, then locks
 * a file in it with flock, and turns to the user's runtime folder when the data folder cannot be
 * written and has no lock file. Log text runs from Line through RepeatedLines to Write, which
 * rotates before it appends.
 */
#include "platform/desktop/desktop_services.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/engine/utf8.h"

DesktopClock::DesktopClock(std::optional<DateTime> start) {
    if (start) Set(*start);
}

DateTime DesktopClock::Now() const {
    return DateTime::FromSerialMillis(SystemLocalTime().ToSerialMillis() + shiftMillis_);
}

void DesktopClock::Set(const DateTime& now) {
    // Only the difference to the system clock is stored, so a set clock keeps running: set to
    // 10:00 when the system says 09:00, the shift is 3,600,000 ms, and at 09:05 Now gives 10:05.
    shiftMillis_ = now.ToSerialMillis() - SystemLocalTime().ToSerialMillis();
}

std::string DefaultLogPath() {
    std::string dir;
    // A variable that is set but empty counts as unset, here and in DefaultCacheDir. Without
    // either variable the log goes to a folder relative to the working directory.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg) dir = std::string(xdg) + "/luminabel";
    else if (const char* home = std::getenv("HOME"); home && *home) dir = std::string(home) + "/.local/state/luminabel";
    else dir = "luminabel-state";
    return dir + "/luminabel.log";
}

std::string DefaultCacheDir() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return std::string(xdg) + "/luminabel";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.cache/luminabel";
    return "";
}

// Points libX11's compose cache at a private folder and returns the folder in use, or an empty
// string when none could be had. A value the user has set wins and is returned unchanged.
std::string UseOwnComposeCache() {
    if (const char* set = std::getenv("XCOMPOSECACHE"); set && *set) return set;
    const std::string cache = DefaultCacheDir();
    if (cache.empty()) return "";
    const std::string dir = cache + "/compose";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // libX11 keeps its cache only in a folder of the user's own.
    struct stat st {};
    // The result of create_directories is not looked at; this check decides instead. lstat does
    // not follow links, so a symbolic link in the folder's place is refused.
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return "";
    if ((st.st_mode & 0077) != 0) chmod(dir.c_str(), 0700);
    setenv("XCOMPOSECACHE", dir.c_str(), 1);
    return dir;
}

// Returns the lines to write now, which may be none. A first line and its next kWritten repeats
// come out as they are; further repeats are only counted in held_, and the count comes out ahead
// of the next line that is not a repeat.
std::vector<std::string> RepeatedLines::Take(std::string_view line, double seconds) {
    std::vector<std::string> out;
    const bool repeat = line == last_ && seconds - lastAt_ < kWindowSeconds;
    // The time moves on with every repeat, so the window is measured from the latest appearance
    // and a steady stream stays one run however long it lasts.
    lastAt_ = seconds;
    if (repeat) {
        ++repeats_;
        if (repeats_ <= kWritten) {
            out.emplace_back(line);
        } else if (++held_ >= kMaxCounted) {
            // held_ is at least 1 here, so Flush has a value to dereference.
            out.push_back(*Flush());
            repeats_ = kWritten;  // still the same line: go on counting
        }
        return out;
    }
    if (auto said = Flush()) out.push_back(std::move(*said));
    last_ = line;
    repeats_ = 0;
    out.emplace_back(line);
    return out;
}

std::optional<std::string> RepeatedLines::Flush() {
    if (held_ == 0) return std::nullopt;
    std::string said = "(the line before came " + std::to_string(held_) + " more times)";
    held_ = 0;
    return said;
}

namespace {
double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::FILE* OpenLogFile(const std::string& path, bool quiet) {
    // "a" appends at the file's current end, even when another process writes to it too, and "e"
    // closes the descriptor on exec, so started programs do not inherit the log.
    std::FILE* file = std::fopen(path.c_str(), "ae");
    if (!file && !quiet)
        std::fprintf(stderr, "luminabel: cannot open the log file %s: %s\n", EscapeControls(path).c_str(),
                     std::strerror(errno));
    return file;
}
}  // namespace

FileLog::FileLog(const std::string& path, uint64_t maxBytes) : path_(path), maxBytes_(maxBytes) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    file_ = OpenLogFile(path_, false);
}

FileLog::~FileLog() {
    // Repeats still held back are written out before the file closes; otherwise their count would
    // be lost.
    if (auto said = repeats_.Flush()) Write(*said);
    if (file_) std::fclose(file_);
}

void FileLog::Line(std::string_view text) {
    for (const std::string& line : repeats_.Take(EscapeControls(text), SteadySeconds())) Write(line);
}

void FileLog::Write(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    if (!file_) return;
    RotateIfFull(line.size() + 1);
    // Rotation closes the file and may fail to open the new one, so file_ has to be checked again.
    if (!file_) return;
    std::fprintf(file_, "%s\n", line.c_str());
    std::fflush(file_);
}

void FileLog::RotateIfFull(size_t adding) {
    struct stat own {};
    // With a limit of 1000 and 990 bytes in the file, a line of 9 characters and its newline still
    // fits, and one of 10 rotates. The size comes from the file itself, so it includes what other
    // processes appended.
    if (::fstat(::fileno(file_), &own) != 0 || uint64_t(own.st_size) + adding <= maxBytes_) return;
    // Another process may have rotated it already: then only the new file is opened.
    struct stat named {};
    const bool stillNamed =
        ::stat(path_.c_str(), &named) == 0 && named.st_ino == own.st_ino && named.st_dev == own.st_dev;
    // The rename replaces an earlier .old file, so one old log is kept at most.
    if (stillNamed) ::rename(path_.c_str(), (path_ + ".old").c_str());
    std::fclose(file_);
    file_ = OpenLogFile(path_, true);
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
}

// Tells whether the locks listed on this file belong to other users alone. Doubt counts as no: an
// unreadable list, a holder that cannot be looked up or no holder at all returns false, so the
// caller does not replace a lock that may be ours.
bool LockedOnlyByOthers(int fd) {
    struct stat own {};
    if (fstat(fd, &own) != 0) return false;
    std::ifstream locks("/proc/locks");
    std::string line;
    bool anyHolder = false;
    while (std::getline(locks, line)) {
        // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; "1: -> FLOCK ..." waits, holds nothing.
        std::istringstream in(line);
        std::string id, kind, mode, access, pid, file;
        in >> id >> kind;
        if (kind == "->") continue;
        in >> mode >> access >> pid >> file;
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        // The device numbers are hexadecimal and the inode decimal: 08:01:5678 is major 8, minor
        // 1, inode 5678.
        if (std::sscanf(file.c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3) continue;
        if (inode != own.st_ino || major != ::major(own.st_dev) || minor != ::minor(own.st_dev)) continue;
        struct stat holder {};
        if (pid.empty() || pid == "0" || stat(("/proc/" + pid).c_str(), &holder) != 0) return false;
        // The owner of /proc/<pid> is the user the holder runs as; one holder of our own settles
        // the answer.
        if (holder.st_uid == getuid()) return false;
        anyHolder = true;
    }
    return anyHolder;
}

namespace {
// Whether a process of this user holds the lock on the file at `path`.
bool HeldAt(const std::string& path) {
    if (path.empty()) return false;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    // A shared lock is refused only while someone holds an exclusive one, so two probes do not
    // disturb each other. The lock taken by a successful probe ends with the close.
    bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK && !LockedOnlyByOthers(fd);
    close(fd);
    return held;
}

// A folder of this user's alone: theirs, and no one else may enter it.
bool OnlyTheUsers(const std::string& folder) {
    struct stat st {};
    return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 0077) == 0;
}
}  // namespace

std::string InstanceLock::RuntimeLockPath(const std::string& dataFolder, const char* fileName, bool make) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat data {};
    if (!runtime || runtime[0] != '/' || !OnlyTheUsers(runtime) || stat(dataFolder.c_str(), &data) != 0) return "";
    const std::string folder = std::string(runtime) + "/luminabel";
    // Only an acquiring caller creates the folder; a mere probe leaves nothing behind. A failed
    // mkdir needs no handling, as the next check covers a folder that exists already and one that
    // is still absent.
    if (make) mkdir(folder.c_str(), 0700);
    if (!OnlyTheUsers(folder)) return "";
    // The folder's device and inode: every spelling of its path, a bind mount too, meets here.
    char name[64];
    // Device 0x801 and inode 5678 give a name that starts with 801-5678, followed by fileName.
    std::snprintf(name, sizeof name, "%llx-%llu", static_cast<unsigned long long>(data.st_dev),
                  static_cast<unsigned long long>(data.st_ino));
    return folder + "/" + name + fileName;
}

bool InstanceLock::IsHeld(const std::string& dataFolder, const char* fileName) {
    return HeldAt(dataFolder + "/" + fileName) || HeldAt(RuntimeLockPath(dataFolder, fileName, false));
}

InstanceLock::Result InstanceLock::_acquireInRuntimeFolder(const std::string& dataFolder, const char* fileName) {
    const std::string path = RuntimeLockPath(dataFolder, fileName, true);
    const int fd = path.empty() ? -1 : open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // Acquired does not prove that a lock is held: without a usable runtime folder the app goes
    // on, fd_ is left as it was, and the note says so.
    if (fd < 0) {
        _say("cannot lock " + dataFolder + "/" + fileName +
             " in a read-only folder, nor in a runtime folder of the user's own; going on without it");
        return Result::Acquired;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved because close may change it.
        const int e = errno;
        close(fd);
        if (e == EWOULDBLOCK) return Result::HeldByOther;
        _say("cannot lock " + path + ": " + std::strerror(e) + "; going on without a lock");
        return Result::Acquired;
    }
    fd_ = fd;
    _say("the data folder " + dataFolder + " is read-only and has no " + fileName + "; locked " + path + " instead");
    _writePid();
    return Result::Acquired;
}

void InstanceLock::_say(const std::string& line) { note_ += (note_.empty() ? "" : "; ") + line; }

void InstanceLock::_writePid() {
    // The holder's process id, for whoever looks.
    std::string pid = std::to_string(getpid()) + "\n";
    // Emptying the file first matters when the new id is shorter: 99 written over 12345 would
    // otherwise leave stray digits behind.
    if (ftruncate(fd_, 0) == 0 && write(fd_, pid.data(), pid.size()) < 0) {
        // Only informative; the lock itself is what counts.
    }
}

namespace {
// Tells whether the name still leads to the opened file. Device and inode together identify a
// file, and lstat keeps a link put in its place from matching.
bool SameFile(int fd, const std::string& path) {
    struct stat byFd {
    }, byName{};
    return fstat(fd, &byFd) == 0 && lstat(path.c_str(), &byName) == 0 && byFd.st_ino == byName.st_ino &&
           byFd.st_dev == byName.st_dev;
}
}  // namespace

InstanceLock::Result InstanceLock::Acquire(const std::string& dataFolder, std::string* error, const char* fileName) {
    for (const std::string& line : MakeDataFolderPrivate(dataFolder)) _say(line);
    const std::string path = dataFolder + "/" + fileName;
    // Each round opens the name anew. A round is repeated only when the file was replaced, by this
    // process or another, and three rounds bound the wait.
    for (int attempt = 0; attempt < 3; ++attempt) {
        bool writable = true;
        int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && (errno == EROFS || errno == EACCES)) {
            writable = false;
            // flock also works on a descriptor opened for reading, so an existing lock file serves
            // in a folder that cannot be written.
            fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0 && errno == ENOENT) return _acquireInRuntimeFolder(dataFolder, fileName);
        }
        if (fd < 0) {
            if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
            return Result::Failed;
        }
        struct stat st {};
        if (writable && fstat(fd, &st) == 0 && st.st_uid == getuid() && (st.st_mode & 0077) != 0) fchmod(fd, 0600);
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            // Only another user holds it: opened while it was readable, it
            // proves nothing about our instances. A new file takes its place.
            if (e == EWOULDBLOCK && writable && LockedOnlyByOthers(fd) && SameFile(fd, path) &&
                unlink(path.c_str()) == 0) {
                _say("the lock " + path + " was held by another user; it is replaced by one of our own");
                // The name is already unlinked, so the next round's open creates a fresh file that
                // the other user's lock does not touch.
                close(fd);
                continue;
            }
            close(fd);
            if (e == EWOULDBLOCK) return Result::HeldByOther;
            if (error) *error = "cannot lock " + path + ": " + std::strerror(e);
            return Result::Failed;
        }
        // Another start may have set this file aside meanwhile: the lock counts on the file the name has.
        if (!SameFile(fd, path)) {
            close(fd);
            continue;
        }
        // One started while the folder was read-only holds its lock in the runtime folder.
        if (HeldAt(RuntimeLockPath(dataFolder, fileName, false))) {
            close(fd);
            return Result::HeldByOther;
        }
        fd_ = fd;
        if (!writable) {
            _say("the data folder " + dataFolder + " is read-only; " + path + " is locked as it is");
            return Result::Acquired;
        }
        _writePid();
        return Result::Acquired;
    }
    if (error) *error = "cannot lock " + path + ": it keeps being replaced";
    return Result::Failed;
}

std::vector<std::string> MakeDataFolderPrivate(const std::string& dataFolder) {
    std::vector<std::string> said;
    if (dataFolder.empty()) return said;
    std::error_code ec;
    const std::filesystem::path folder(dataFolder);
    if (!std::filesystem::exists(folder, ec)) {
        if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), ec);
        // A folder just created is private and empty, so nothing is left to tighten. If mkdir
        // fails, for instance because another process was quicker, the checks below still run.
        if (mkdir(dataFolder.c_str(), 0700) == 0) return said;
    }
    auto tighten = [&](const std::string& path, mode_t want) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || st.st_uid != getuid()) return;
        if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) return;
        // Only access by group or others matters: 0755 & 0077 is 0055, so that folder becomes
        // 0700, while 0500 gives 0 and stays as it is, without gaining write permission.
        if ((st.st_mode & 07777) == want || (st.st_mode & 0077) == 0) return;
        if (chmod(path.c_str(), want) == 0) said.push_back("made " + path + " private");
    };
    tighten(dataFolder, 0700);
    const std::string saveFolder = dataFolder + "/SaveData";
    tighten(saveFolder, 0700);
    // Looks at the files directly in these two folders and goes no deeper. A folder that cannot be
    // read sets ec, which ends its loop without an exception.
    for (const std::string& dir : {dataFolder, saveFolder}) {
        for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->is_symlink(ec) || !it->is_regular_file(ec)) continue;
            tighten(it->path().string(), 0600);
        }
    }
    return said;
}

std::string ExecutablePath() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

// Finds the path the program was started by. A relative argv0 is resolved against the current
// directory, so this has to run before the directory changes.
std::string ProgramPathAtStart(const char* argv0) {
    namespace fs = std::filesystem;
    const std::string name = argv0 ? argv0 : "";
    auto runnable = [](const fs::path& p) {
        // Directories usually carry the execute bit as well, so access alone would accept them.
        return !p.empty() && ::access(p.c_str(), X_OK) == 0 && !fs::is_directory(p);
    };
    std::error_code ec;
    if (name.find('/') != std::string::npos) {
        // Not resolved through links: a packaged link is what an upgrade keeps.
        const fs::path path = fs::absolute(name, ec).lexically_normal();
        if (!ec && runnable(path)) return path.string();
    } else if (!name.empty()) {
        const char* dirs = std::getenv("PATH");
        std::string list = dirs ? dirs : "";
        // For "/a:/b" the rounds take positions 0 to 2 and 3 to 5, then at becomes 6, past the
        // size of 5, and the loop ends. An empty list gives one empty entry, which is skipped.
        for (size_t at = 0; at <= list.size();) {
            const size_t end = std::min(list.find(':', at), list.size());
            const std::string dir = list.substr(at, end - at);
            at = end + 1;
            if (dir.empty() || dir[0] != '/') continue;  // a relative $PATH entry names nothing later
            const fs::path path = fs::path(dir) / name;
            if (runnable(path)) return path.lexically_normal().string();
        }
    }
    // The last resort: this path names the file behind any link.
    return ExecutablePath();
}

// Starts a program that outlives this one and reports whether exec succeeded, not how the program
// ends. argv[0] must be absolute, as execv searches no $PATH.
bool SpawnDetached(const std::vector<std::string>& argv, std::string* error) {
    if (argv.empty() || argv[0].empty() || argv[0][0] != '/') {
        if (error) *error = "not an absolute program path";
        return false;
    }
    std::vector<char*> args;
    // The pointers borrow from argv, which outlives the exec. The array is built before the fork
    // because allocating memory in the child would not be async-signal-safe.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int devnull = open("/dev/null", O_RDWR | O_CLOEXEC);
    // The program's exec failure comes back through the pipe; a successful
    // exec closes it empty.
    int report[2] = {-1, -1};
    // Without a pipe the program is still started, but a failed exec then goes unreported and the
    // result is true.
    if (pipe2(report, O_CLOEXEC) != 0) report[0] = report[1] = -1;
    // Fork twice: the middle child exits at once, so the program is adopted
    // by init and never left as a zombie of ours. Between fork and exec only
    // async-signal-safe calls.
    const pid_t middle = fork();
    if (middle < 0) {
        if (error) *error = std::string("fork: ") + std::strerror(errno);
        if (devnull >= 0) close(devnull);
        for (int fd : report)
            if (fd >= 0) close(fd);
        return false;
    }
    if (middle == 0) {
        // A session of its own detaches the program from our terminal, so a hangup there does not
        // end it.
        setsid();
        const pid_t program = fork();
        if (program < 0) {
            const int failed = errno;
            if (report[1] >= 0 && write(report[1], &failed, sizeof failed) < 0) {
                // Nothing left to tell it with.
            }
            _exit(127);
        }
        if (program > 0) _exit(0);
        if (devnull >= 0) {
            // The copies made by dup2 do not inherit O_CLOEXEC, so they stay open across the exec
            // while devnull itself closes.
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        execv(args[0], args.data());
        const int failed = errno;
        if (report[1] >= 0 && write(report[1], &failed, sizeof failed) < 0) {
            // Nothing left to tell it with.
        }
        // _exit skips the exit handlers and the stdio buffers copied from the parent, whose
        // pending output would otherwise be written twice.
        _exit(127);
    }
    if (devnull >= 0) close(devnull);
    // Our copy of the write end must be closed before the read, or the pipe would never report its
    // end and the read would block after a successful exec.
    if (report[1] >= 0) close(report[1]);
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    int failed = 0;
    ssize_t got = -1;
    if (report[0] >= 0) {
        do got = read(report[0], &failed, sizeof failed);
        while (got < 0 && errno == EINTR);
        close(report[0]);
    }
    // A whole int is the errno of the failed fork or exec; 0 bytes mean that exec closed the pipe.
    if (got == ssize_t(sizeof failed)) {
        if (error) *error = "cannot run " + argv[0] + ": " + std::strerror(failed);
        return false;
    }
    return true;
}

#include "platform/services/file_storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace {
bool Fail(std::string* error, const std::string& what, const std::string& path, int err) {
    if (error) *error = what + " " + path + ": " + std::strerror(err);
    return false;
}
}  // namespace

bool FileStorage::Exists(const std::string& path) const {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::optional<std::vector<uint8_t>> FileStorage::ReadFile(const std::string& path, size_t maxBytes,
                                                          std::string* error) const {
    return ReadRegularFile(path, maxBytes, error);
}

// May write fewer bytes than asked, so WriteFileAtomic calls it in a loop.
long FileStorage::WriteSome(int fd, const uint8_t* data, size_t size) { return long(::write(fd, data, size)); }

bool FileStorage::WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& data, std::string* error) {
    std::filesystem::path target(path);
    std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
    std::string tmpl = path + ".tmp-XXXXXX";
    std::vector<char> tmpPath(tmpl.begin(), tmpl.end());
    tmpPath.push_back('\0');
    int fd = ::mkstemp(tmpPath.data());
    if (fd < 0) return Fail(error, "cannot write", path, errno);

    auto abandon = [&](int err) {
        if (fd >= 0) ::close(fd);
        ::unlink(tmpPath.data());
        return Fail(error, "cannot write", path, err);
    };

    // mkstemp makes the file private, as everything in the data folder is;
    // elsewhere the mode of the file being replaced is kept.
    if (!InDataFolder(path)) {
        struct stat old {};
        ::fchmod(fd, ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
    }

    size_t done = 0;
    while (done < data.size()) {
        long n = WriteSome(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return abandon(errno);
        if (n == 0 || size_t(n) > data.size() - done) return abandon(EIO);
        done += size_t(n);
    }
    if (::fsync(fd) != 0) return abandon(errno);
    int closed = ::close(fd);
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

bool FileStorage::InDataFolder(const std::string& path) const {
    const std::filesystem::path folder = std::filesystem::path(dataFolder_).lexically_normal();
    const std::filesystem::path rel = std::filesystem::path(path).lexically_normal().lexically_relative(folder);
    return !dataFolder_.empty() && !rel.empty() && *rel.begin() != "..";
}

bool FileStorage::CreateDirectories(const std::string& path, std::string* error) {
    std::error_code ec;
    if (InDataFolder(path)) {
        // From the data folder down, each missing folder is the user's alone.
        const std::filesystem::path folder = std::filesystem::path(dataFolder_).lexically_normal();
        if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), ec);
        std::filesystem::path made = folder;
        ::mkdir(made.c_str(), 0700);
        for (const auto& part : std::filesystem::path(path).lexically_normal().lexically_relative(folder)) {
            if (part == "." || part.empty()) continue;
            made /= part;
            ::mkdir(made.c_str(), 0700);  // one already there stays as it is
        }
    }
    std::filesystem::create_directories(path, ec);
    if (!ec) return true;
    if (error) *error = "cannot create folder " + path + ": " + ec.message();
    return false;
}

bool FileStorage::Rename(const std::string& from, const std::string& to, std::string* error) {
    // The kernel checks for an existing target and moves in one step, so no file can be
    // overwritten in between.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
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
    for (; !ec && it != end; it.increment(ec)) names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<int64_t> FileStorage::SecondsSinceWritten(const std::string& path) const {
    struct stat st {};
    // lstat gives the age of a link itself; a modification time in the future gives a negative
    // result.
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    return int64_t(::time(nullptr)) - int64_t(st.st_mtime);
}

bool FileStorage::Remove(const std::string& path, std::string* error) {
    std::error_code ec;
    std::filesystem::remove(path, ec);  // a missing file is not an error
    if (!ec) return true;
    if (error) *error = "cannot remove " + path + ": " + ec.message();
    return false;
}

bool FileStorage::ReadOnly() const {
    struct statvfs fs {};
    if (::statvfs(dataFolder_.c_str(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0) return true;
    // A folder the user may not write in is as good as read-only.
    return ::access(dataFolder_.c_str(), W_OK) != 0 && (errno == EROFS || errno == EACCES);
}

#include "platform/services/folder_gallery.h"

#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "platform/engine/services.h"

namespace {

// Falls back to the path as given if the conversion fails. Normalising is textual, so "/a/b/../c"
// becomes "/a/c" without resolving links.
std::string Absolute(const std::string& path) {
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(path, ec);
    return ec ? path : abs.lexically_normal().string();
}

// "ScreenShot_1.png" -> "ScreenShot_1 (n).png"; n 0 is the name itself.
std::string Numbered(const std::string& fileName, int n) {
    if (n == 0) return fileName;
    size_t dot = fileName.rfind('.');
    // A leading dot starts no extension: ".png" with n 2 becomes ".png (2)", while "a.tar.gz"
    // becomes "a.tar (2).gz".
    if (dot == std::string::npos || dot == 0) return fileName + " (" + std::to_string(n) + ")";
    return fileName.substr(0, dot) + " (" + std::to_string(n) + ")" + fileName.substr(dot);
}

// The leading dot also keeps an unfinished save out of CollectPictures, which skips hidden names.
constexpr std::string_view kTempPrefix = ".luminabel-";
constexpr size_t kTempRandomChars = 6;  // the XXXXXX of mkstemp
// Another running copy of the app may still be writing a younger one.
constexpr auto kStaleTempAge = std::chrono::seconds(Storage::kStaleTempSeconds);

bool IsGalleryTemp(std::string_view name) {
    // The exact length, 11 + 6 = 17 characters, and the letter-or-digit tail keep the sweep from
    // deleting other files that merely share the prefix.
    if (name.size() != kTempPrefix.size() + kTempRandomChars || !name.starts_with(kTempPrefix)) return false;
    std::string_view tail = name.substr(kTempPrefix.size());
    return std::all_of(tail.begin(), tail.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// Removes what a save that died half way left in `folder`.
void RemoveStaleTemporaries(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e;
        // symlink_status does not follow links, so a link with a matching name is left alone.
        if (!IsGalleryTemp(it->path().filename().string()) || it->symlink_status(e).type() != fs::file_type::regular)
            continue;
        if (fs::file_time_type written = fs::last_write_time(it->path(), e); !e && now - written > kStaleTempAge)
            fs::remove(it->path(), e);
    }
}

// Makes a rename in `folder` durable; a folder that cannot be synced is no failure.
void SyncFolder(const std::string& folder) {
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

// Writes the whole of `data` to a new private temporary file in `folder`.
std::string WriteTemporary(const std::string& folder, const std::vector<uint8_t>& data, int& err) {
    std::string tmpl = folder + "/" + std::string(kTempPrefix) + "XXXXXX";
    std::vector<char> path(tmpl.begin(), tmpl.end());
    path.push_back('\0');
    int fd = ::mkstemp(path.data());
    if (fd < 0) {
        err = errno;
        return "";
    }
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A short write goes on from done; zero bytes counts as EIO so the loop cannot spin.
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            ::close(fd);
            ::unlink(path.data());
            return "";
        }
        done += size_t(n);
    }
    ::fchmod(fd, 0644);
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        err = errno;
        ::unlink(path.data());
        return "";
    }
    return path.data();
}

// Moves `from` to `to` unless `to` exists; EEXIST when it does.
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // These two mean the flag or the call itself is unsupported; other errors, EEXIST included, go
    // straight to the caller.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without RENAME_NOREPLACE: a hard link fails on an existing name too.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

// An album name that stays inside the pictures folder ("" is the folder itself).
bool IsAlbumName(const std::string& album) {
    return album.find('/') == std::string::npos && album != "." && album != "..";
}

bool HasPictureExtension(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    std::string ext(name.substr(dot + 1));
    // Case is folded, so "A.JPG" counts. The lambda takes unsigned char because tolower is
    // undefined for negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "webp";
}

struct ListedPicture {
    std::string path;
    timespec modified;
};

// Orders by seconds, then nanoseconds, newest first; the path breaks ties so that equal times
// still give one fixed order, as partial_sort is not stable.
bool NewerFirst(const ListedPicture& a, const ListedPicture& b) {
    if (a.modified.tv_sec != b.modified.tv_sec) return a.modified.tv_sec > b.modified.tv_sec;
    if (a.modified.tv_nsec != b.modified.tv_nsec) return a.modified.tv_nsec > b.modified.tv_nsec;
    return a.path < b.path;
}

// The newest `limit` pictures seen, as a heap whose top is the oldest kept.
class NewestPictures {
public:
    explicit NewestPictures(size_t limit) : limit_(limit) {}

    void Offer(std::string path, const timespec& modified) {
        ++seen_;
        ListedPicture p{std::move(path), modified};
        if (kept_.size() == limit_) {
            if (!NewerFirst(p, kept_.front())) return;
            std::pop_heap(kept_.begin(), kept_.end(), NewerFirst);
            kept_.back() = std::move(p);
        } else {
            kept_.push_back(std::move(p));
        }
        std::push_heap(kept_.begin(), kept_.end(), NewerFirst);
    }

    Gallery::PictureFileList Take() {
        std::sort_heap(kept_.begin(), kept_.end(), NewerFirst);
        Gallery::PictureFileList list;
        list.older = seen_ - kept_.size();
        list.paths.reserve(kept_.size());
        for (ListedPicture& p : kept_) list.paths.push_back(std::move(p.path));
        return list;
    }

private:
    size_t limit_;
    size_t seen_ = 0;
    std::vector<ListedPicture> kept_;
};

// The picture files directly in `folder`, offered one by one: a folder of a
// hundred thousand names costs a pass over them, never a list of them.
void OfferPictures(const std::string& folder, NewestPictures& out) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.starts_with('.') || !HasPictureExtension(name)) continue;
        if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
        struct stat st {};
        // Not followed: a link, a folder or a pipe under a picture's name is no picture of this folder.
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        out.Offer(folder + "/" + std::string(name), st.st_mtim);
    }
    ::closedir(dir);
}

}  // namespace

FolderGallery::FolderGallery(std::string picturesFolder, Log* log, Trace* trace)
    : picturesFolder_(std::move(picturesFolder)), log_(log), trace_(trace) {}

std::string FolderGallery::DefaultPicturesFolder() {
    if (const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_PICTURES); dir && *dir) return dir;
    return std::string(g_get_home_dir()) + "/Pictures";
}

std::string FolderGallery::Save(const std::vector<uint8_t>& png, const std::string& album, const std::string& fileName,
                                std::string* error) {
    auto fail = [&](const std::string& what, int err) {
        if (error) *error = what + ": " + std::strerror(err);
        return std::string();
    };
    // A name must stay inside its album.
    if (fileName.empty() || fileName.find('/') != std::string::npos || fileName == "." || fileName == ".." ||
        !IsAlbumName(album))
        return fail("cannot save '" + fileName + "' in album '" + album + "'", EINVAL);
    // Made absolute so that the returned path and the key in swept_ do not depend on the working
    // folder.
    std::string folder = Absolute(album.empty() ? picturesFolder_ : picturesFolder_ + "/" + album);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return fail("cannot create " + folder, ec.value());

    // insert reports true only the first time a folder is seen, so one gallery object sweeps each
    // folder once. It runs before this save's own temporary exists.
    if (swept_.insert(folder).second) RemoveStaleTemporaries(folder);

    int err = 0;
    std::string tmp = WriteTemporary(folder, png, err);
    if (tmp.empty()) return fail("cannot write in " + folder, err);
    // Tries "a.png", "a (1).png" and so on up to 9999. The rename itself tells whether a name is
    // free, so two saves at once cannot take the same one.
    for (int n = 0; n < 10000; ++n) {
        std::string target = folder + "/" + Numbered(fileName, n);
        err = RenameNoReplace(tmp, target);
        if (err == 0) {
            SyncFolder(folder);
            return target;
        }
        if (err != EEXIST) break;
    }
    ::unlink(tmp.c_str());
    return fail("cannot save " + folder + "/" + fileName, err);
}

void FolderGallery::SaveImage(const std::vector<uint8_t>& png, const std::string& album, const std::string& fileName,
                              SaveDone done) {
    std::string error;
    std::string path = Save(png, album, fileName, &error);
    if (path.empty()) {
        if (log_) log_->Line("Gallery: " + error);
    } else if (trace_) {
        trace_->Event("gallery", {{"file", path}});
    }
    // The callback runs before SaveImage returns, with an empty error on success.
    if (done) done(!path.empty(), error);
}

Gallery::PictureFileList FolderGallery::ListPictureFiles(const std::string& album) const {
    NewestPictures newest(kMaxListed);
    const std::string root = Absolute(picturesFolder_);
    OfferPictures(root, newest);
    if (!album.empty() && IsAlbumName(album)) OfferPictures(root + "/" + album, newest);
    return newest.Take();
}

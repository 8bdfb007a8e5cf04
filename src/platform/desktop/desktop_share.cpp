/*
 * Builds the share sheet's entries, each with an action that takes the request and fills in a
 * report. An action returns whether it worked and leaves the text for the user in the notice and
 * the cause of a failure in the error. Opening a picture starts a child process that a thread of
 * its own reaps, while saving goes through the gallery, which is held by reference and so must
 * outlive the returned entries.
 */
#include "platform/desktop/desktop_share.h"

#include "platform/engine/resources.h"
#include "platform/engine/translation.h"
#include "platform/services/folder_gallery.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

extern char** environ;

namespace {

// Gives the path back unchanged when it cannot be made absolute. The normalising works on the text
// alone, so links are not resolved.
std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    auto abs = std::filesystem::absolute(path, ec);
    return ec ? path : abs.lexically_normal().string();
}

// The path as the user knows it: the home folder as "~".
std::string ShownPath(const std::string& path) {
    const char* home = std::getenv("HOME");
    std::string h = home ? std::string(home) : std::string();
    while (h.size() > 1 && h.back() == '/') h.pop_back();
    // The slash test keeps sibling folders whole: with HOME=/home/u, /home/u/a.png becomes
    // ~/a.png, but /home/u2/a.png stays as it is. A home of just "/" is never shortened.
    if (h.size() > 1 && path.size() > h.size() && path.compare(0, h.size(), h) == 0 && path[h.size()] == '/')
        return std::string(1, '~').append(path, h.size());  // not "~" + …: a false -Wrestrict of GCC 12
    return path;
}

// Keeps a copy of the post's picture in the album the request names, under
// its name (else the picture's own); the notice says where it went.
bool KeepPicture(FolderGallery& gallery, const ShareRequest& r, ShareTargetReport& report) {
    if (r.files.empty()) {
        report.error = "no picture";
        return false;
    }
    std::optional<std::vector<uint8_t>> bytes =
        ReadRegularFile(r.files.front(), MaxPngFileBytes(kMaxKeptPictureSide), &report.error);
    if (!bytes) return false;
    std::string name =
        r.keepFileName.empty() ? std::filesystem::path(r.files.front()).filename().string() : r.keepFileName;
    std::string saved = gallery.Save(*bytes, r.album, name, &report.error);
    if (saved.empty()) return false;
    report.notice = Tr("ピクチャに保存しました") + "\n" + ShownPath(saved);
    return true;
}

}  // namespace

bool SpawnDetached(const std::string& program, const std::vector<std::string>& args, std::string* error) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // The pointers borrow the strings of program and args, which outlive the call; the null ends
    // the list.
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawnp returns the error number itself, so the message comes from rc and not from
    // errno.
    if (rc != 0) {
        if (error) *error = program + ": " + std::strerror(rc);
        return false;
    }
    // Nobody waits for the viewer; this thread only keeps it from lingering as a zombie.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait, and giving up then would leave the child unreaped.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

std::vector<ShareTarget> DesktopShareTargets(FolderGallery& gallery) {
    std::vector<ShareTarget> targets;
    targets.push_back({TrNoop("テキストをコピー"), "Clipboard", "UI/Share/icon_copy",
                       [](const ShareRequest& r, ShareTargetReport& report) {
                           std::string text = r.link.empty() ? r.text : r.text + "\n" + r.link;
                           if (SDL_SetClipboardText(text.c_str()) == 0) {
                               report.notice = Tr("テキストをコピーしました");
                               return true;
                           }
                           report.notice = Tr("テキストをコピーできませんでした");
                           report.error = SDL_GetError();
                           return false;
                       }});
    targets.push_back({TrNoop("画像を開く"), "Image viewer", "UI/Share/icon_open",
                       [](const ShareRequest& r, ShareTargetReport& report) {
                           // True means only that xdg-open was started; its exit status is
                           // dropped, so a later failure to show the picture goes unreported.
                           bool opened = !r.files.empty() &&
                                         // An absolute path never reads as an option of xdg-open.
                                         SpawnDetached("xdg-open", {AbsolutePath(r.files.front())}, &report.error);
                           // Without files the && above skips the spawn, so the error has not been
                           // set yet.
                           if (r.files.empty()) report.error = "no picture";
                           if (!opened) report.notice = Tr("画像を開けませんでした");
                           return opened;
                       }});
    targets.push_back({TrNoop("ピクチャに保存"), "Pictures", "UI/Share/icon_save",
                       [&gallery](const ShareRequest& r, ShareTargetReport& report) {
                           if (KeepPicture(gallery, r, report)) return true;
                           report.notice = Tr("ピクチャに保存できませんでした") + "\n" + report.error;
                           return false;
                       }});
    // Cancel has a null action, so code that runs a target must test for that first.
    targets.push_back({TrNoop("キャンセル"), "", "UI/Share/icon_cancel", nullptr});
    return targets;
}

#include "platform/desktop/desktop_share.h"

#include "platform/engine/resources.h"
#include "platform/services/folder_gallery.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

extern char** environ;

namespace {

std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    auto abs = std::filesystem::absolute(path, ec);
    return ec ? path : abs.lexically_normal().string();
}

// "post.png" at 07:30:05 on 15 March 2024 -> "post_20240315_073005.png"
std::string CopyName(const std::string& path, const DateTime& t) {
    std::filesystem::path p(path);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "_%04d%02d%02d_%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return p.stem().string() + stamp + p.extension().string();
}

}  // namespace

bool SpawnDetached(const std::string& program, const std::vector<std::string>& args, std::string* error) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        if (error) *error = program + ": " + std::strerror(rc);
        return false;
    }
    // Nobody waits for the viewer; this thread only keeps it from lingering as a zombie.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

std::vector<ShareTarget> DesktopShareTargets(FolderGallery& gallery, const LocalClock& clock) {
    std::vector<ShareTarget> targets;
    targets.push_back(
        {"テキストをコピー", "Clipboard", "UI/Share/icon_copy", [](const ShareRequest& r, std::string* error) {
             std::string text = r.link.empty() ? r.text : r.text + "\n" + r.link;
             if (SDL_SetClipboardText(text.c_str()) == 0) return true;
             *error = SDL_GetError();
             return false;
         }});
    targets.push_back(
        {"画像を開く", "Image viewer", "UI/Share/icon_open", [](const ShareRequest& r, std::string* error) {
             if (r.files.empty()) {
                 *error = "no picture";
                 return false;
             }
             // An absolute path never reads as an option of xdg-open.
             return SpawnDetached("xdg-open", {AbsolutePath(r.files.front())}, error);
         }});
    targets.push_back({"ピクチャに保存", "Pictures", "UI/Share/icon_save",
                       [&gallery, &clock](const ShareRequest& r, std::string* error) {
                           if (r.files.empty()) {
                               *error = "no picture";
                               return false;
                           }
                           std::optional<std::vector<uint8_t>> bytes =
                               ReadRegularFile(r.files.front(), MaxPngFileBytes(kMaxKeptPictureSide), error);
                           if (!bytes) return false;
                           bool saved = false;
                           gallery.SaveImage(*bytes, "", CopyName(r.files.front(), clock.Now()),
                                             [&saved, error](bool ok, const std::string& why) {
                                                 saved = ok;
                                                 if (!ok) *error = "the copy was not saved: " + why;
                                             });
                           return saved;
                       }});
    targets.push_back({"キャンセル", "", "UI/Share/icon_cancel", nullptr});
    return targets;
}

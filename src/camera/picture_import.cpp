/*
 * Brings a picture file onto the camera screen as a still. Update passes dropped paths to Open,
 * which takes a request number and asks PictureFiles for a read sized to the canvas. The answer
 * reaches _show, which hands the picture to CameraManager or turns to _refuse. The app's state is
 * tested before the read and again after it, since it can change in between; latest_ ties an
 * answer to its request.
 */
#include "camera/picture_import.h"

#include "app/app_manager.h"
#include "camera/camera_manager.h"
#include "camera/picture_chooser_panel.h"
#include "platform/engine/picture_files.h"
#include "platform/engine/runtime.h"
#include "platform/engine/translation.h"
#include "settings/setting_menu_manager.h"
#include "ui/dialog.h"

namespace {
constexpr float kFadeTime = 0.5f;
}

void PictureImport::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void PictureImport::Update() {
    // Files dropped together are asked for in turn, each raising the request number: of three, an
    // answer to the first or second that arrives after the third was asked for is dropped.
    for (const std::string& path : runtime().input().droppedFiles()) Open(path);
}

bool PictureImport::_busy(std::string* why) const {
    AppManager* app = AppManager::Instance;
    // The order matters, because the next test reads through app. Callers rely on a false result
    // to mean that AppManager and CameraManager both exist.
    if (!app || !CameraManager::Instance) *why = "no camera screen";
    else if (app->isTitleFadeing) *why = "the screen is changing";
    else if (runtime().root().GetComponentInChildren<Dialog>(false)) *why = "a message box is open";
    else return false;
    return true;
}

bool PictureImport::Open(const std::string& path) {
    Runtime& rt = runtime();
    std::string why;
    if (_busy(&why)) {
        rt.log().Line("Picture: " + path + " not opened: " + why);
        return false;
    }
    PictureFiles* pictures = rt.pictures();
    if (!pictures) {
        LoadedPicture none;
        none.problem = PictureProblem::Unreadable;
        none.detail = path + ": no picture reader";
        _refuse(path, none);
        return true;
    }
    const uint64_t request = ++*latest_;
    Vec2 canvas = AppManager::Instance->CanvasResolution();
    std::weak_ptr<uint64_t> latest = latest_;
    // The weak pointer has to be locked before anything touches this, which may be gone by then.
    // Request 4 answered while the counter stands at 5 ends there.
    pictures->ReadLater(path, int(canvas.x), int(canvas.y), [this, latest, request, path](LoadedPicture loaded) {
        std::shared_ptr<uint64_t> alive = latest.lock();
        if (!alive || *alive != request) return;  // gone, or another file was opened since
        _show(path, loaded);
    });
    return true;
}

void PictureImport::_show(const std::string& path, const LoadedPicture& loaded) {
    Runtime& rt = runtime();
    if (!loaded.ok()) {
        _refuse(path, loaded);
        return;
    }
    // Read off the frame loop, the picture may come back to a busy app.
    std::string why;
    if (_busy(&why)) {
        rt.log().Line("Picture: " + path + " not opened: " + why);
        return;
    }
    rt.trace().Event("picture", {{"file", path},
                                 {"size", {loaded.picture->width, loaded.picture->height}},
                                 {"orientation", loaded.orientation}});
    rt.log().Line("Picture: " + path);
    if (PictureChooserPanel::Instance) PictureChooserPanel::Instance->Close();
    if (SettingMenuManager::Instance && SettingMenuManager::IsOpen()) SettingMenuManager::Instance->Close();
    AppManager* app = AppManager::Instance;
    CameraManager* camera = CameraManager::Instance;
    PicturePtr picture = loaded.picture;
    // Already in camera mode the still takes the stream's place at once; back
    // then goes where the camera screen itself was left for.
    if (app->CurMode() == AppMode::Camera) {
        camera->ShowStill(picture, camera->IsStill() ? camera->StillReturnMode() : AppMode::Game);
        return;
    }
    // Read before the change starts, because ShowStill needs the mode being left. The callback
    // captures no this and looks the camera up again, so it does not depend on this component
    // outliving the fade.
    AppMode::Mode from = app->CurMode();
    app->ChangeModeAndFade(AppMode::Camera, kFadeTime, 0, [picture, from] {
        if (CameraManager::Instance) CameraManager::Instance->ShowStill(picture, from);
    });
}

void PictureImport::_refuse(const std::string& path, const LoadedPicture& loaded) {
    Runtime& rt = runtime();
    rt.log().Line("Picture: " + loaded.detail);
    rt.trace().Event("picture", {{"file", path}, {"error", PictureProblemText(loaded.problem)}});
    if (CameraManager::Instance)
        CameraManager::Instance->ShowNotice(Tr(FAILED_MESSAGE) + Tr(PictureProblemText(loaded.problem)));
}

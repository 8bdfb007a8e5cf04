#include "settings/save_button.h"

#include "app/app_manager.h"
#include "camera/camera_manager.h"
#include "camera/screenshot_manager.h"
#include "character/char_manager.h"
#include "ui/dialog.h"

void SaveButton::Exec() {
    // Only a held picture can be kept; the live one is still moving.
    if (!CameraManager::Instance || !CameraManager::Instance->IsStop()) return;
    GameObject* parent = gameObject().parent();
    if (!DialogManager::Instance || !parent) return;
    DialogManager::Instance->CreateYesNo(
        *parent, {0, 0}, MESSAGE, [this](int answer) { _onAnswer(answer); }, TextAnchor::MiddleCenter,
        Dialog::FONT_SIZE_DEFAULT, Dialog::BG_ALPHA_DEFAULT);
}

void SaveButton::_onAnswer(int answer) {
    AppManager* app = AppManager::Instance;
    if (answer != 1 || !app || !ScreenshotManager::Instance) return;
    // A second shutter press may have brought the live picture back while the
    // question was up: there is no held picture left to keep.
    if (!CameraManager::Instance || !CameraManager::Instance->IsStop()) return;
    // A picture that could not be written must not be recorded as kept: the
    // settings would point at an old picture or at none.
    if (!ScreenshotManager::Instance->SaveCameraImage()) {
        GameObject* parent = gameObject().parent();
        if (DialogManager::Instance && parent) DialogManager::Instance->CreateNotice(*parent, {0, 0}, FAILED_MESSAGE);
        return;
    }
    app->SetPhotoBG();
    CharManager* photoChar = AppManager::PhotoChar();
    CharManager* cameraChar = AppManager::CameraChar();
    if (photoChar && cameraChar) {
        photoChar->CopySettings(*cameraChar, true);
        photoChar->GetPosScale(AppManager::SaveData.PhotoPos, AppManager::SaveData.PhotoScale);
    }
    // A kept picture of the user's own is shown in photo mode on the way
    // back, and at the next start.
    if (CameraManager::Instance->IsStill()) {
        CameraManager::Instance->StillKept();
        AppManager::SaveData.bootMode = AppMode::Photo;
    }
    AppManager::SettingsSave();
}

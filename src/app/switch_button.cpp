/*
 * Passes a press to the app manager's mode switch and, on each update, matches the picture to the
 * current mode.
 */
#include "app/switch_button.h"

#include "app/app_manager.h"

void SwitchButton::Exec() {
    if (AppManager::Instance) AppManager::Instance->SwitchMode();
}

void SwitchButton::Update() {
    if (!myImage || !AppManager::Instance) return;
    const SpritePtr& wanted = AppManager::Instance->CurMode() == AppMode::Photo ? toClockPicture : toPhotoPicture;
    if (wanted) myImage->sprite = wanted;
}

/*
 * Asks the app manager to switch modes when executed, and picks the picture from the current mode
 * on each update, so a mode change made elsewhere shows on the button too.
 */
#include "app/switch_button.h"

#include "app/app_manager.h"
#include "platform/engine/translated_text.h"

void SwitchButton::LoadPictures(Resources& resources) {
    toPhotoPicture = LoadTranslatedSprite(resources, TO_PHOTO_PATH);
    toClockPicture = LoadTranslatedSprite(resources, TO_CLOCK_PATH);
}

void SwitchButton::Exec() {
    if (AppManager::Instance) AppManager::Instance->SwitchMode();
}

void SwitchButton::Update() {
    if (!myImage || !AppManager::Instance) return;
    const SpritePtr& wanted = AppManager::Instance->CurMode() == AppMode::Photo ? toClockPicture : toPhotoPicture;
    if (wanted) myImage->sprite = wanted;
}

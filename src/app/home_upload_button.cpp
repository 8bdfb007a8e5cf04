/*
 * Shares the screen with the active character's time comment, or with an empty message when no
 * character is active.
 */
#include "app/home_upload_button.h"

#include "app/app_manager.h"
#include "character/char_manager.h"

void HomeUploadButton::Exec() {
    if (!AppManager::Instance) return;
    std::string message = AppManager::ActiveChar ? AppManager::ActiveChar->GetJihouComment() : std::string();
    AppManager::Instance->PostSNS(message);
}

#include "app/switch_button.h"

#include "app/app_manager.h"

void SwitchButton::Exec() {
    if (AppManager::Instance) AppManager::Instance->SwitchMode();
}

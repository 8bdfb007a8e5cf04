#include "settings/setting_menu_manager.h"

void SettingMenuManager::Awake() {
    Instance = this;
    isOpen = false;
}

void SettingMenuManager::OnDestroy() {
    if (Instance != this) return;
    Instance = nullptr;
    isOpen = false;
}

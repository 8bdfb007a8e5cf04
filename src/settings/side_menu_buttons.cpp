#include "settings/side_menu_buttons.h"

#include "app/app_manager.h"
#include "camera/camera_manager.h"
#include "fortune/omikuji_manager.h"
#include "settings/setting_menu_manager.h"
#include "settings/side_menu_tab.h"

namespace {
// Long enough for the fade or the settings mask to cover the menu first.
constexpr float kCloseDelay = 0.25f;
}  // namespace

void SideMenuButtons::Exec() {
    AppManager* app = AppManager::Instance;
    switch (type) {
    case Type::カメラ:
        if (app)
            app->ChangeModeAndFade(AppMode::Camera, 1.0f, 0.5f, [] {
                if (CameraManager::Instance) CameraManager::Instance->StartCamera();
            });
        break;
    case Type::占い:
        // The drawing starts while the screen is covered.
        if (app)
            app->ChangeModeAndFade(AppMode::Omikuji, 0.5f, 0.0f, [] {
                if (OmikujiManager::Instance) OmikujiManager::Instance->StartOmikuji();
            });
        break;
    case Type::設定:
        if (SettingMenuManager::Instance) SettingMenuManager::Instance->Open();
        break;
    default: return;
    }
    if (::SideMenuTab* tab = AppManager::SideMenuTab()) tab->Close(kCloseDelay);
}

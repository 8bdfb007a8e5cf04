#include "settings/next_alarm_button.h"

#include "app/app_manager.h"
#include "settings/setting_menu_manager.h"
#include "settings/side_menu_tab.h"
#include "settings/top_panel.h"

// Where the side menu's settings button could open the settings: on the clock screen.
void NextAlarmButton::Exec() {
    SettingMenuManager* menu = SettingMenuManager::Instance;
    AppManager* app = AppManager::Instance;
    if (!menu || !app || SettingMenuManager::IsOpen() || app->CurMode() != AppManager::Mode::Game ||
        !app->CanModeChange())
        return;
    menu->Open();
    if (::SideMenuTab* tab = AppManager::SideMenuTab()) tab->Close(0);
    if (menu->TopPanel) menu->TopPanel->OnTabClick(TopPanel::TabType::時計設定);
}

// The settings menu's open state set directly, without its panels: for the
// tests of what an open menu holds back.
#pragma once
#include "settings/setting_menu_manager.h"

struct MenuSwitch : SettingMenuManager {
    static void Set(bool open) { _setOpen(open); }
};

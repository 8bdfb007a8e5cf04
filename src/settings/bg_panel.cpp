/*
 * Carries a background pick from the tiles to the clock. The preview holds the pick between the
 * two panels: a tile click sets its number, and the confirmation reads it back from there. That is
 * why the preview stays up on the way to the confirmation and is hidden only on a return to the
 * top panel.
 */
#include "settings/bg_panel.h"

#include "app/app_manager.h"
#include "settings/bg_manager.h"
#include "settings/setting_menu_manager.h"

namespace {
using Panel = SettingMenuManager::Panel;

int ClockBgNo() {
    BGManager* clock = AppManager::BGMan();
    return clock ? clock->No() : 0;
}
}  // namespace

// --- BGPanel -------------------------------------------------------------------------------

void BGPanel::OnInit() {
    SetStartPos();
    _btnSelect(ClockBgNo());
    gameObject().SetActive(false);
}

void BGPanel::In(float moveTime, int from) {
    SettingMenuManager* menu = SettingMenuManager::Instance;
    // From the top panel the pick starts again at the clock's background; back from the
    // confirmation it is kept.
    if (from == int(Panel::TopPanel)) {
        if (menu) menu->ShowBGPreview();
        // Going through the click handler sets the marked tile and the preview together.
        OnChildBtnClick(ClockBgNo());
    }
    InToLeft(moveTime);
}

void BGPanel::Out(float moveTime, int to) {
    if (to == int(Panel::TopPanel) && SettingMenuManager::Instance) SettingMenuManager::Instance->HideBGPreview();
    OutToLeft(moveTime);
}

void BGPanel::OnChildBtnClick(int num) {
    int idx = _btnSelect(num);
    SettingMenuManager* menu = SettingMenuManager::Instance;
    if (menu && menu->BGPreview) menu->BGPreview->ChangeBg(idx);
}

// --- BGDialog ------------------------------------------------------------------------------

void BGDialog::In(float moveTime, int from) {
    (void)from;
    _ask(moveTime, [this](int answer) { _onAnswer(answer); });
}

void BGDialog::_onAnswer(int answer) {
    SettingMenuManager* menu = SettingMenuManager::Instance;
    if (!menu) return;
    // Any answer but 1 returns to the tiles with the pick intact.
    if (answer != 1) {
        menu->AppearPanel(Panel::BGPanel);
        return;
    }
    BGManager* clock = AppManager::BGMan();
    // The clock takes the number before the settings are saved.
    if (clock && menu->BGPreview) clock->ChangeBg(menu->BGPreview->No());
    AppManager::SettingsSave();
    menu->AppearPanel(Panel::TopPanel);
    menu->HideBGPreview();
}

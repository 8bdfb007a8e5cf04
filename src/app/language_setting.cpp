/*
 * Applies a language choice and carries it through to what is already on screen. The choice is
 * kept as a small JSON file through SideFile, while Translation holds the one in force. Loading
 * only sets it; choosing also refreshes the screen and writes the file.
 */
#include "app/language_setting.h"

#include "app/app_manager.h"
#include "app/side_file.h"
#include "app/switch_button.h"
#include "clock/date_manager.h"
#include "fortune/omikuji_manager.h"
#include "platform/engine/runtime.h"
#include "platform/engine/translated_text.h"
#include "settings/setting_menu_manager.h"
#include "settings/sleep_wake_note.h"
#include "settings/top_panel.h"
#include "ui/dialog.h"

LanguageChoice LanguageSetting::Load(Runtime& rt) {
    std::optional<nlohmann::json> json = SideFile::Read(rt, LanguageFile::FILE_NAME);
    const LanguageChoice choice = json ? LanguageFile::FromJson(*json) : LanguageChoice::Auto;
    Translation::Choose(choice);
    return choice;
}

bool LanguageSetting::Choose(Runtime& rt, LanguageChoice choice) {
    // The generation tells whether the choice changed anything for the texts. If it stays the same
    // the screen is left alone, but the choice is still written below.
    const unsigned before = Translation::Generation();
    Translation::Choose(choice);
    if (Translation::Generation() != before) RefreshShown(rt);
    return SideFile::Write(rt, LanguageFile::FILE_NAME, LanguageFile::ToJson(choice));
}

void LanguageSetting::RefreshShown(Runtime& rt) {
    // Texts come first, so that the boxes and notes below are redone with the new wording in
    // place.
    RetranslateTree(rt.root(), rt.resources());
    std::vector<Dialog*> boxes;
    rt.root().GetComponentsInChildren(boxes, false);
    for (Dialog* box : boxes) box->Relayout();
    std::vector<SleepWakeNote*> notes;
    rt.root().GetComponentsInChildren(notes, false);
    for (SleepWakeNote* note : notes) note->Refresh();
    if (SwitchButton* toggle = AppManager::SwitchBtn()) toggle->LoadPictures(rt.resources());
    // What the managers compose from the settings (times, days, dates).
    if (DateManager::Instance) DateManager::Instance->SettingsToDisp();
    if (OmikujiManager::Instance) OmikujiManager::Instance->RetranslateResult();
    if (SettingMenuManager::Instance && SettingMenuManager::Instance->TopPanel)
        SettingMenuManager::Instance->TopPanel->SettingsToDisp();
}

/*
 * Turns a press on a settings button into a step between panels, a close, a picker or the photo
 * reset question. Exec chooses by the type the scene has set and hands the work to
 * SettingMenuManager or its TopPanel; no state is kept here. Next and back walk the same chain of
 * panels, with the option panel left out when HasOptionPanel says no.
 */
#include "settings/setting_panel_buttons.h"

#include "app/app_manager.h"
#include "character/char_manager.h"
#include "settings/char_preview.h"
#include "settings/setting_menu_manager.h"
#include "settings/top_panel.h"
#include "ui/dialog.h"

namespace {
using Panel = SettingMenuManager::Panel;
}  // namespace

// Judges the unconfirmed choice, read from the preview figure and not from the clock character,
// because the user is still choosing. Without a preview figure there is no option step.
bool SettingPanelButtons::HasOptionPanel() {
    const CharManager* preview = CharPreview::Char();
    if (!preview) return false;
    const PoseFacial& look = preview->CharSetting();
    return look.character == CharManager::CharYurne && look.cloth == CharManager::ClothPrevLife;
}

void SettingPanelButtons::Exec() {
    SettingMenuManager* menu = SettingMenuManager::Instance;
    ::TopPanel* top = menu ? menu->TopPanel : nullptr;
    switch (type) {
    case Type::キャラ変更: SettingMenuManager::Appear(Panel::CharaPanel); break;
    case Type::背景変更: SettingMenuManager::Appear(Panel::BGPanel); break;
    case Type::閉じる:
        // Appear checks for the menu itself, but Close is called on the object and needs its own
        // check.
        if (menu) menu->Close();
        break;
    case Type::背景変更_戻る: SettingMenuManager::Appear(Panel::TopPanel); break;
    case Type::背景変更_次へ: SettingMenuManager::Appear(Panel::BGDialog); break;
    case Type::時計設定_アラーム時刻:
        if (top) top->OpenTimeSelector();
        break;
    case Type::時計設定_誕生日ボイス:
        if (top) top->OpenDaySelector();
        break;
    case Type::キャラ選択_戻る: SettingMenuManager::Appear(Panel::TopPanel); break;
    case Type::キャラ選択_次へ: SettingMenuManager::Appear(Panel::ClothPanel); break;
    case Type::服装選択_戻る: SettingMenuManager::Appear(Panel::CharaPanel); break;
    case Type::服装選択_次へ:
        // Must ask the same question as the back button of the pose panel below. With options the
        // way is cloth, option, pose in both directions; without them it is cloth, pose.
        SettingMenuManager::Appear(HasOptionPanel() ? Panel::OptionPanel : Panel::PosePanel);
        break;
    case Type::オプション選択_戻る: SettingMenuManager::Appear(Panel::ClothPanel); break;
    case Type::オプション選択_次へ: SettingMenuManager::Appear(Panel::PosePanel); break;
    case Type::ポーズ選択_戻る:
        SettingMenuManager::Appear(HasOptionPanel() ? Panel::OptionPanel : Panel::ClothPanel);
        break;
    case Type::ポーズ選択_次へ: SettingMenuManager::Appear(Panel::FacePanel); break;
    case Type::表情選択_戻る: SettingMenuManager::Appear(Panel::PosePanel); break;
    case Type::表情選択_次へ: SettingMenuManager::Appear(Panel::CharDialog); break;
    case Type::アプリ設定_Photoリセット: _openPhotoResetDialog(); break;
    default: break;
    }
}

void SettingPanelButtons::_openPhotoResetDialog() const {
    SettingMenuManager* menu = SettingMenuManager::Instance;
    if (!DialogManager::Instance || !menu || !menu->TopPanel) return;
    // The handler is static, so the answer does not depend on this button still being there.
    GameObject* box = DialogManager::Instance->CreateYesNo(menu->TopPanel->gameObject(), {0, -400}, PHOTO_RESET_MESSAGE,
                                                           _onPhotoReset, TextAnchor::MiddleCenter,
                                                           Dialog::FONT_SIZE_DEFAULT, Dialog::BG_ALPHA_DEFAULT);
    // Under the row that asked, not over it.
    if (Dialog* dialog = box ? box->GetComponent<Dialog>() : nullptr) dialog->PlaceBelow(gameObject(), kRowGap);
}

void SettingPanelButtons::_onPhotoReset(int answer) {
    // Only 1 means yes; another answer leaves both the picture and the saved settings as they are.
    if (answer != 1 || !AppManager::Instance) return;
    AppManager::Instance->ClearPhotoBG();
    AppManager::SettingsSave();
}

#include "settings/setting_menu_manager.h"

#include "app/app_manager.h"
#include "app/home_upload_button.h"
#include "app/switch_button.h"
#include "platform/engine/runtime.h"
#include "settings/bg_manager.h"
#include "settings/char_preview.h"
#include "settings/side_menu_tab.h"
#include "ui/panel_base.h"
#include "util/array_extension.h"

void SettingMenuManager::Awake() {
    Instance = this;
    isOpen = false;
}

void SettingMenuManager::OnDestroy() {
    if (Instance != this) return;
    Instance = nullptr;
    isOpen = false;
}

void SettingMenuManager::Start() {
    if (Base) {
        Base->alpha = 0;
        Base->gameObject().SetActive(false);
    }
    if (BGPreview) {
        BGPreview->Group().alpha = 0;
        BGPreview->gameObject().SetActive(false);
    }
    _initPanels();
}

void SettingMenuManager::_initPanels() {
    for (PanelBase* panel : Panels)
        if (panel) panel->OnInit();
}

// --- panels -----------------------------------------------------------------------

PanelBase* SettingMenuManager::GetPanel(int no) const { return ArrayExtension::SafeGet(Panels, no, nullptr); }

void SettingMenuManager::AppearPanel(int no) {
    PanelBase* current = GetPanel(activePanel);
    if (current && no != activePanel) current->Out(MoveTime, no);
    PanelBase* next = GetPanel(no);
    if (!next) return;
    next->In(MoveTime, activePanel);
    activePanel = no;
}

// --- opening and closing -------------------------------------------------------------

void SettingMenuManager::Open() {
    ShowBaseMask();
    _initPanels();
    AppearPanel(Panel::TopPanel);
    _fadeClockControls(false);
    isOpen = true;
}

void SettingMenuManager::Close() {
    HideBaseMask();
    AppearPanel(Panel::None);
    // Escape closes from any panel, also while the background preview shows.
    if (BGPreview && BGPreview->gameObject().activeSelf()) HideBGPreview();
    CharPreview::Hide(MoveTime);
    _fadeClockControls(true);
    isOpen = false;
}

// The side menu and the clock screen's buttons give way to the menu and come back after it.
void SettingMenuManager::_fadeClockControls(bool in) {
    if (::SideMenuTab* tab = AppManager::SideMenuTab()) in ? tab->FadeIn(MoveTime) : tab->FadeOut(MoveTime);
    for (ImageButton* button :
         {static_cast<ImageButton*>(AppManager::SwitchBtn()), static_cast<ImageButton*>(AppManager::ShareBtnObj())})
        if (button) in ? button->FadeIn(MoveTime) : button->FadeOut(MoveTime);
}

bool SettingMenuManager::OnKeyDown(Key key) {
    if (key == Key::Preferences) return _openFromKeyboard();
    if (key != Key::Escape || !isOpen) return false;
    Close();
    return true;
}

// Ctrl+, does what the side menu's settings button does, where that button is: on the clock screen.
bool SettingMenuManager::_openFromKeyboard() {
    AppManager* app = AppManager::Instance;
    if (isOpen || !app || app->CurMode() != AppManager::Mode::Game || !app->CanModeChange()) return isOpen;
    Open();
    if (::SideMenuTab* tab = AppManager::SideMenuTab()) tab->Close(0);
    return true;
}

// --- base mask and background preview --------------------------------------------------

TweenPtr SettingMenuManager::ShowBaseMask() {
    if (!Base) return nullptr;
    // A fade still running the other way must not hide the mask after this one.
    if (baseFade) baseFade->Kill();
    CanvasGroup& base = *Base;
    base.blocksRaycasts = true;
    base.alpha = 0;
    baseFade = runtime().tweens().Fade(base, 1, MoveTime);
    baseFade->OnStart([&base] { base.gameObject().SetActive(true); });
    return baseFade;
}

TweenPtr SettingMenuManager::HideBaseMask() {
    if (!Base) return nullptr;
    if (baseFade) baseFade->Kill();
    CanvasGroup& base = *Base;
    base.blocksRaycasts = false;
    base.alpha = 1;
    baseFade = runtime().tweens().Fade(base, 0, MoveTime);
    baseFade->OnComplete([&base] { base.gameObject().SetActive(false); });
    return baseFade;
}

void SettingMenuManager::ShowBGPreview() {
    if (!BGPreview) return;
    if (previewFade) previewFade->Kill();
    BGManager& preview = *BGPreview;
    previewFade = preview.FadeIn(MoveTime);
    previewFade->OnStart([&preview] { preview.gameObject().SetActive(true); });
}

void SettingMenuManager::HideBGPreview() {
    if (!BGPreview) return;
    if (previewFade) previewFade->Kill();
    BGManager& preview = *BGPreview;
    previewFade = preview.FadeOut(MoveTime);
    previewFade->OnComplete([&preview] { preview.gameObject().SetActive(false); });
}

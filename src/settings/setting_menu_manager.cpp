#include "settings/setting_menu_manager.h"

#include "app/app_manager.h"
#include "app/home_upload_button.h"
#include "app/switch_button.h"
#include "platform/engine/runtime.h"
#include "settings/bg_manager.h"
#include "settings/char_preview.h"
#include "settings/side_menu_tab.h"
#include "ui/dialog.h"
#include "ui/image_button.h"
#include "ui/panel_base.h"
#include "util/guarded_access.h"

const RunState SettingMenuManager::runStart_{[] { isOpen = false; }};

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
    // The sliders keep their volumes in memory while they move: kept on disk now.
    AppManager::SaveVolumesIfMoved();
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
    // One step back, as the panel's 戻る goes; from the top panel the menu closes.
    if (ImageButton* back = _backButton()) back->Activate();
    else Close();
    return true;
}

ImageButton* SettingMenuManager::_backButton() const {
    if (activePanel == int(Panel::TopPanel)) return nullptr;
    PanelBase* panel = GetPanel(activePanel);
    GameObject* back = panel ? panel->gameObject().Find("Sheet/Back") : nullptr;
    return back && back->activeInHierarchy() ? back->GetComponent<ImageButton>() : nullptr;
}

// Ctrl+, opens the settings over whatever screen shows; a message box waits
// for its answer first, and a screen still changing is let finish.
bool SettingMenuManager::_openFromKeyboard() {
    AppManager* app = AppManager::Instance;
    if (isOpen) return true;
    if (!app || app->CurMode() == AppManager::Mode::Title || !app->CanModeChange()) return false;
    if (runtime().root().GetComponentInChildren<Dialog>(false)) return true;
    Open();
    if (::SideMenuTab* tab = AppManager::SideMenuTab()) tab->Close(0);
    return true;
}

// --- base mask and background preview --------------------------------------------------

namespace {
// Stops a fade still running the other way, so it cannot undo the new one
// when it ends; a shown object is active from the fade's start, a hidden one
// inactive from its end.
TweenPtr Refade(TweenPtr& running, GameObject& object, bool show, const std::function<TweenPtr()>& fade) {
    if (running) running->Kill();
    running = fade();
    if (show) running->OnStart([&object] { object.SetActive(true); });
    else running->OnComplete([&object] { object.SetActive(false); });
    return running;
}
}  // namespace

TweenPtr SettingMenuManager::ShowBaseMask() { return _fadeBaseMask(true); }

TweenPtr SettingMenuManager::HideBaseMask() { return _fadeBaseMask(false); }

TweenPtr SettingMenuManager::_fadeBaseMask(bool show) {
    if (!Base) return nullptr;
    CanvasGroup& base = *Base;
    base.blocksRaycasts = show;
    return Refade(baseFade, base.gameObject(), show, [&] {
        base.alpha = show ? 0 : 1;
        return runtime().tweens().Fade(base, show ? 1 : 0, MoveTime);
    });
}

void SettingMenuManager::ShowBGPreview() {
    if (!BGPreview) return;
    BGManager& preview = *BGPreview;
    Refade(previewFade, preview.gameObject(), true, [&] { return preview.FadeIn(MoveTime); });
}

void SettingMenuManager::HideBGPreview() {
    if (!BGPreview) return;
    BGManager& preview = *BGPreview;
    Refade(previewFade, preview.gameObject(), false, [&] { return preview.FadeOut(MoveTime); });
}

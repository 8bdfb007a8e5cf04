// The settings menu: a stack of full-screen panels over a dimming base mask.
// Opening resets every panel and brings in the top panel; a panel change
// sends the active panel out and the new one in, each told the other's number.
#pragma once
#include <vector>

#include "platform/engine/graphics.h"
#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/engine/run_state.h"
#include "platform/engine/tween.h"

class BGManager;
class ImageButton;
class PanelBase;
class TopPanel;

class SettingMenuManager : public Component, public KeyHandler {
public:
    enum class Panel {
        None = -1,
        TopPanel = 0,
        BGPanel = 1,
        BGDialog = 2,
        CharaPanel = 3,
        ClothPanel = 4,
        OptionPanel = 5,
        PosePanel = 6,
        FacePanel = 7,
        CharDialog = 8,
        AlarmsPanel = 9,
        RingPanel = 10,
    };

    static constexpr float MoveTime = 0.15f;

    static inline SettingMenuManager* Instance = nullptr;

    // --- set by the scene ---------------------------------------------------
    CanvasGroup* Base = nullptr;
    BGManager* BGPreview = nullptr;
    ::TopPanel* TopPanel = nullptr;
    std::vector<PanelBase*> Panels;  // in the order of Panel

    // True while the settings menu is open, from Open() to Close().
    static bool IsOpen() { return isOpen; }
    // Slides the panel in when the menu exists (panels' buttons call it).
    static void Appear(Panel no) {
        if (Instance) Instance->AppearPanel(no);
    }
    int ActivePanel() const { return activePanel; }

    void Open();
    void Close();
    void AppearPanel(Panel no) { AppearPanel(static_cast<int>(no)); }
    void AppearPanel(int no);
    PanelBase* GetPanel(Panel no) const { return GetPanel(static_cast<int>(no)); }
    PanelBase* GetPanel(int no) const;

    // The running fade, for the caller to hang an action on.
    TweenPtr ShowBaseMask();
    TweenPtr HideBaseMask();
    void ShowBGPreview();
    void HideBGPreview();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // Escape goes one step back (the panel's 戻る; on the top panel it closes
    // the menu); Ctrl+, (Key::Preferences) opens it over any screen.
    bool OnKeyDown(Key key) override;

protected:
    static void _setOpen(bool open) { isOpen = open; }
    TweenPtr _fadeBaseMask(bool show);

private:
    void _initPanels();
    void _fadeClockControls(bool in);
    bool _openFromKeyboard();
    // The shown panel's 戻る, if it has one (the top panel has 閉じる).
    ImageButton* _backButton() const;

    static inline bool isOpen = false;
    static const RunState runStart_;  // closed at each run's start
    int activePanel = -1;
    TweenPtr baseFade;
    TweenPtr previewFade;
};

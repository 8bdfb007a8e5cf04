// The first panel of the settings menu: three tabs (screen, clock and
// application settings), each a page of controls that show the stored
// settings and write every change back: the clock face is refreshed, the
// settings file saved (the volumes wait for the next save) and, for alarm
// changes, the alarm notification rescheduled. Its close button pops in
// once the panel has slid in.
#pragma once
#include <vector>

#include "platform/engine/graphics.h"
#include "ui/check_box.h"
#include "ui/image_button.h"
#include "ui/panel_base.h"
#include "ui/switch.h"
#include "ui/timer_selector.h"

class BGManager;
class TopPanel_Tab;
class TopPanel_Slider;
class TopPanel_IconChar;

class TopPanel : public PanelBase {
public:
    enum class TabType { 画面設定 = 0, 時計設定 = 1, アプリ設定 = 2 };
    enum class SliderType { アラーム_時刻音量 = 0, キャラボイス音量 = 1, 占い音量 = 2 };
    static constexpr int kLanguageFirstId = 50;  // + LanguageChoice

    // --- set by the scene -------------------------------------------------
    std::vector<GameObject*> Parts;   // the pages, index = tab number
    std::vector<TopPanel_Tab*> Tabs;  // index = tab number
    GameObject* CloseBtn = nullptr;
    TopPanel_IconChar* IconChar = nullptr;
    BGManager* IconBgMan = nullptr;
    CheckMarkGroup* ReadCheckGroup = nullptr;      // time-signal interval, IDs 0-5
    CheckMarkGroup* AlarmCheckGroup = nullptr;     // alarm voice, IDs 10-15
    CheckMarkGroup* ColorCheckGroup = nullptr;     // clock colour, IDs 20-25
    CheckMarkGroup* LanguageCheckGroup = nullptr;  // 自動, 日本語, English: IDs 50-52
    Switch* AlarmSwitch = nullptr;                 // ID 0
    Switch* BirthdaySwitch = nullptr;              // ID 10
    Switch* UIFadeSwitch = nullptr;                // ID 20
    Switch* Hour12Switch = nullptr;                // ID 30
    Switch* AccDisableSwitch = nullptr;            // ID 40
    ::TimerSelector* TimeSelector = nullptr;
    ::TimerSelector* DateSelector = nullptr;
    Text* AlarmText = nullptr;
    Text* AlarmDowText = nullptr;  // the alarm's weekdays, beside its time
    Text* BirthdayText = nullptr;
    TopPanel_Slider* AlarmVolSlider = nullptr;
    TopPanel_Slider* VoiceVolSlider = nullptr;
    TopPanel_Slider* UranaiVolSlider = nullptr;

    void OnInit() override;
    void In(float moveTime, int from) override;
    void Out(float moveTime, int to) override;

    void OnTabClick(TabType type);
    // The short notice of when the main alarm rings next, after it was set or switched on.
    void _sayWhenItRings();
    // Shows every stored setting without running any change action.
    void SettingsToDisp();
    // A switch flipped or a mark picked by the user.
    void SelectSwitch(int ID, bool bOn);
    void SelectCheckMark(int ID);
    void OnSliderMove(SliderType type, int val);
    void OpenTimeSelector();
    void OpenDaySelector();

private:
    void _afterChange();
    void _onTimeSubmit(int h, int m, int d);
    void _onDaySubmit(int m, int d);
    TweenPtr closePop;
};

class TopPanel_Tab : public ImageButton {
public:
    Image* TabImage = nullptr;
    Text* TabText = nullptr;
    Color EnableImageColor{1, 1, 1, 1};
    Color EnableTextColor{1, 0.96862745f, 0.6156863f, 1};
    Color DisableImageColor{0.627451f, 0.627451f, 0.627451f, 1};
    Color DisableTextColor{0.627451f, 0.627451f, 0.627451f, 1};
    TopPanel::TabType Type = TopPanel::TabType::画面設定;

    // The press animation scales the label, not the whole tab.
    void Start() override;
    void Exec() override;
    void SetActive(bool bActive);
    // Left and Right show the tab beside it, which takes the focus (round from the last to the first).
    bool Nudge(int step) override;
};

class TopPanel_Slider : public Component {
public:
    TopPanel::SliderType Type = TopPanel::SliderType::アラーム_時刻音量;
    ::Slider* slider = nullptr;  // on the same object, looked up on first use

    void Awake() override;
    // Shows a stored value; the change it causes stores the same value again.
    void SetValue(int value);
    // The user let go of the handle: a short sample at the new volume.
    void OnRelease();

private:
    ::Slider* _slider();
};

class TopPanel_IconChar : public Component {
public:
    std::vector<GameObject*> Icons;  // index = character number
    // Shows icon idx (0 when out of range); returns the index shown.
    int Change(int idx);
};

/*
 * Links the controls of a settings page to the stored settings in both directions. SettingsToDisp
 * pushes stored values into the controls. Switch flips and picked marks come back as numeric IDs,
 * are written into the shared settings objects and, a language pick aside, end in _afterChange,
 * which redraws the clock face and saves. The time and date selectors answer through callbacks
 * that also redraw the panel, while slider moves only change volumes in memory. Tabs and sliders
 * reach the panel through SettingMenuManager::Instance.
 */
#include "settings/top_panel.h"

#include "clock/next_alarm.h"
#include "ui/toast.h"

#include <cstdio>
#include <string>

#include "app/app_manager.h"
#include "app/language_setting.h"
#include "character/char_manager.h"
#include "clock/alarm_days.h"
#include "clock/date_manager.h"
#include "clock/local_notification_manager.h"
#include "clock/voice_selection.h"
#include "platform/engine/runtime.h"
#include "settings/bg_manager.h"
#include "settings/setting_menu_manager.h"
#include "sound/voice_manager.h"
#include "util/guarded_access.h"

namespace {

// Marks the slider samples on the voice channel, so that OnRelease can tell an earlier sample from
// other speech.
constexpr const char* kSampleTag = "volume sample";
using AutoPlayMode = DateSave::AutoPlayMode;
using AlarmVoice = DateSave::AlarmVoice;
using ClockColor = DateSave::ClockColor;

// Mark n of each group stands for entry n; the marks' IDs are the group's first ID + n.
constexpr std::array<AutoPlayMode, 6> kIntervals = {AutoPlayMode::Non,    AutoPlayMode::Min_1,  AutoPlayMode::Min_5,
                                                    AutoPlayMode::Min_10, AutoPlayMode::Min_15, AutoPlayMode::Min_30};
constexpr int kReadFirstId = 0, kAlarmVoiceFirstId = 10, kColorFirstId = 20;
constexpr int kVoiceCount = 6, kColorCount = 6;
constexpr int kDaysFontSize = 32;
constexpr int kTimeFontSize = 48;  // the alarm time in its pill
// These overlap the marks' IDs: 10 is both the birthday switch and the first alarm voice. That
// works because switches and marks arrive through separate methods.
constexpr int kAlarmSwitch = 0, kBirthdaySwitch = 10, kUIFadeSwitch = 20, kHour12Switch = 30, kAccDisableSwitch = 40;

// The way back from a stored mode to its position in kIntervals: Min_10 gives mark 3. A mode that
// is not in the list gives 0, the mark of Non.
int IntervalMark(AutoPlayMode mode) {
    for (size_t i = 0; i < kIntervals.size(); ++i)
        if (kIntervals[i] == mode) return int(i);
    return 0;
}

// Enumerations stored in the file may hold any number: outside the list is mark 0.
int MarkOf(int value, int count) { return value >= 0 && value < count ? value : 0; }

void Show(Switch* s, bool on) {
    if (s) s->Select(on, false);
}

void Show(CheckMarkGroup* g, int mark) {
    if (g) g->SelectOne(mark, -1);
}

// Six days take more room than the row has beside the time: they shrink to fit.
void ShowFitting(Text& t, const std::string& text, int largest, int smallest) {
    t.text = text;
    // Starting from the largest size each time lets a shorter text grow back. The loop stops at
    // the smallest size even if the text is still too wide.
    t.fontSize = largest;
    while (t.fontSize > smallest && t.PreferredWidth() > t.gameObject().rect.sizeDelta.x) --t.fontSize;
}

std::string BirthdayText(const DateSave& d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d/%d", d.BirthMon, d.BirthDay);
    return buf;
}

}  // namespace

// --- panel operations -----------------------------------------------------------------------

void TopPanel::OnInit() {
    SetStartPos();
    // A reset goes back to the first tab, whichever one was shown last.
    OnTabClick(TabType::画面設定);
    gameObject().SetActive(false);
    SettingsToDisp();
}

void TopPanel::In(float moveTime, int /*from*/) {
    // The icons are read again at each entry, since the character or background may have changed
    // while another panel was shown.
    if (IconChar && AppManager::GameChar()) IconChar->Change(AppManager::GameChar()->CharNo());
    if (IconBgMan && AppManager::BGMan()) IconBgMan->ChangeBg(AppManager::BGMan()->No());
    InToLeft(moveTime);
    if (!CloseBtn) return;
    // A pop still running from an earlier entry would go on scaling the button against the new
    // one.
    if (closePop) closePop->Kill();
    CloseBtn->rect.localScale = {0, 0, 0};
    closePop = runtime().tweens().ScaleTo(*CloseBtn, {1, 1, 1}, moveTime);
    // The delay equals the slide's length: with a moveTime of 0.15 the button starts growing at
    // 0.15 s and is full size at 0.3 s.
    closePop->SetEase(Ease::OutBack).SetDelay(moveTime);
}

void TopPanel::Out(float moveTime, int /*to*/) { OutToLeft(moveTime); }

void TopPanel::OnTabClick(TabType type) {
    int shown = int(type);
    // The number must exist in both lists, otherwise tab 0 is used, so the lit tab and the shown
    // page keep the same number.
    if (!ArrayExtension::IsAccess(Tabs, shown) || !ArrayExtension::IsAccess(Parts, shown)) shown = 0;
    for (size_t i = 0; i < Tabs.size(); ++i)
        if (Tabs[i]) Tabs[i]->SetActive(int(i) == shown);
    for (size_t i = 0; i < Parts.size(); ++i)
        if (Parts[i]) Parts[i]->SetActive(int(i) == shown);
}

// --- showing ----------------------------------------------------------------------------------

void TopPanel::SettingsToDisp() {
    const DateSave& d = DateManager::Settings();
    const ::SaveData& s = AppManager::SaveData;
    Show(ReadCheckGroup, IntervalMark(d.CurAutoPlayMode));
    Show(AlarmSwitch, d.AlarmEnable);
    // 午前 / 午後 with the 12-hour clock, smaller to fit the pill.
    if (AlarmText)
        ShowFitting(*AlarmText, DateManager::AlarmTimeText(d.AlarmHou, d.AlarmMin, d.Hour12Enable), kTimeFontSize,
                    kTimeFontSize * 2 / 3);
    // Goes from 32 down to 24 at the smallest; the alarm time above goes from 48 down to 32.
    if (AlarmDowText) ShowFitting(*AlarmDowText, AlarmDaysText(d.AlarmDow), kDaysFontSize, kDaysFontSize * 3 / 4);
    Show(AlarmCheckGroup, MarkOf(int(d.CurAlarmVoice), kVoiceCount));
    Show(BirthdaySwitch, d.BirthdayEnable);
    // The :: picks the free function; inside the class the plain name means the Text member.
    if (BirthdayText) BirthdayText->text = ::BirthdayText(d);
    Show(ColorCheckGroup, MarkOf(int(d.CurClockColor), kColorCount));
    Show(LanguageCheckGroup, int(Translation::Choice()));
    Show(UIFadeSwitch, s.UIFadeEnable);
    Show(Hour12Switch, d.Hour12Enable);
    Show(AccDisableSwitch, s.AccDisable);
    if (AlarmVolSlider) AlarmVolSlider->SetValue(s.VolAlarm);
    if (VoiceVolSlider) VoiceVolSlider->SetValue(s.VolVoice);
    if (UranaiVolSlider) UranaiVolSlider->SetValue(s.VolUranai);
}

// --- user changes -------------------------------------------------------------------------

void TopPanel::_afterChange() {
    // The panel's own controls are not redrawn here: the one the user touched already shows its
    // new state.
    if (DateManager::Instance) DateManager::Instance->SettingsToDisp();
    AppManager::SettingsSave();
}

void TopPanel::SelectSwitch(int ID, bool bOn) {
    DateSave& d = DateManager::Settings();
    DateManager* clock = DateManager::Instance;
    switch (ID) {
    case kAlarmSwitch:
        // Stored before the clock calls below, which take no arguments and so cannot be handed the
        // new state.
        d.AlarmEnable = bOn;
        if (clock) {
            clock->ResetAlarm();
            clock->ApplyNotification();
        }
        LocalNotificationManager::ShowFirstTimeAlert(bOn, &gameObject());
        if (bOn) _sayWhenItRings();
        break;
    case kBirthdaySwitch:
        d.BirthdayEnable = bOn;
        if (clock) clock->ResetBirthday();
        break;
    case kUIFadeSwitch:
        AppManager::SaveData.UIFadeEnable = bOn;
        if (bOn && AppManager::Instance) AppManager::Instance->ShowUI();
        break;
    case kHour12Switch: d.Hour12Enable = bOn; break;
    case kAccDisableSwitch: AppManager::SaveData.AccDisable = bOn; break;
    default: break;  // an unknown switch changes nothing, but still refreshes and saves
    }
    _afterChange();
}

// Sorts the ID into its group by range and subtracts the group's first ID: 13 is alarm voice 3, 52
// is language choice 2. An ID outside the ranges changes no setting but still refreshes and saves.
void TopPanel::SelectCheckMark(int ID) {
    // Kept in a file of its own: the settings file is not written for it.
    if (ID >= kLanguageFirstId && ID <= kLanguageFirstId + int(LanguageChoice::English)) {
        LanguageSetting::Choose(runtime(), LanguageChoice(ID - kLanguageFirstId));
        return;
    }
    DateSave& d = DateManager::Settings();
    DateManager* clock = DateManager::Instance;
    if (ID >= kReadFirstId && ID < kReadFirstId + int(kIntervals.size())) {
        d.CurAutoPlayMode = kIntervals[size_t(ID - kReadFirstId)];
    } else if (ID >= kAlarmVoiceFirstId && ID < kAlarmVoiceFirstId + kVoiceCount) {
        d.CurAlarmVoice = AlarmVoice(ID - kAlarmVoiceFirstId);
        if (clock) {
            // The draw comes before the preview and the rescheduling, so both run after it is
            // settled. Without a clock the choice is only stored.
            d.LotteryAlarmVoice([clock](int lo, int hi) { return clock->runtime().random().Range(lo, hi); });
            clock->PlayAlarmVoicePreview(d.CurAlarmVoice);
            clock->ApplyNotification();
        }
    } else if (ID >= kColorFirstId && ID < kColorFirstId + kColorCount) {
        d.CurClockColor = ClockColor(ID - kColorFirstId);
    }
    _afterChange();
}

// Runs for each step of a drag and also when SettingsToDisp sets a slider, so it does no more than
// store the number; saving here would write the file over and over.
void TopPanel::OnSliderMove(SliderType type, int val) {
    ::SaveData& s = AppManager::SaveData;
    switch (type) {
    case SliderType::アラーム_時刻音量: s.VolAlarm = val; break;
    case SliderType::キャラボイス音量: s.VolVoice = val; break;
    case SliderType::占い音量: s.VolUranai = val; break;
    }
}

void TopPanel::OpenTimeSelector() {
    if (!TimeSelector) return;
    const DateSave& d = DateManager::Settings();
    // Nothing is stored until the selector calls back. The callback holds a bare this, so the
    // panel must outlive an open selector.
    TimeSelector->OpenTime(d.AlarmHou, d.AlarmMin, d.AlarmDow,
                           [this](int h, int m, int dow) { _onTimeSubmit(h, m, dow); });
}

void TopPanel::OpenDaySelector() {
    if (!DateSelector) return;
    const DateSave& d = DateManager::Settings();
    DateSelector->OpenDay(d.BirthMon, d.BirthDay, [this](int m, int day) { _onDaySubmit(m, day); });
}

void TopPanel::_onTimeSubmit(int h, int m, int dow) {
    DateSave& d = DateManager::Settings();
    d.AlarmHou = h;
    d.AlarmMin = m;
    d.AlarmDow = dow;
    d.AlarmEnable = dow != 0;  // no weekday chosen switches the alarm off
    LocalNotificationManager::ShowFirstTimeAlert(d.AlarmEnable, &gameObject());
    // Reads the alarm time back from the settings, so the new values have to be stored by now.
    if (d.AlarmEnable) _sayWhenItRings();
    // The submit may have turned the alarm on or off, so the switch needs redrawing along with the
    // time and weekdays.
    SettingsToDisp();
    if (DateManager::Instance) DateManager::Instance->SettingsToDisp();
    AppManager::SettingsSave();
    if (DateManager::Instance) {
        DateManager::Instance->ResetAlarm();
        DateManager::Instance->ApplyNotification();
    }
}

void TopPanel::_onDaySubmit(int m, int day) {
    DateSave& d = DateManager::Settings();
    d.BirthMon = m;
    d.BirthDay = day;
    // Choosing a date turns the birthday on even if it was off; the redraw below moves the switch
    // to match.
    d.BirthdayEnable = true;
    SettingsToDisp();
    if (DateManager::Instance) DateManager::Instance->SettingsToDisp();
    AppManager::SettingsSave();
    if (DateManager::Instance) DateManager::Instance->ResetBirthday();
}

// --- tabs, sliders, icons -----------------------------------------------------------------

void TopPanel_Tab::Start() {
    if (TabText) SetTarget(&TabText->gameObject());
}

void TopPanel_Tab::Exec() {
    if (SettingMenuManager* menu = SettingMenuManager::Instance; menu && menu->TopPanel)
        menu->TopPanel->OnTabClick(Type);
}

bool TopPanel_Tab::Nudge(int step) {
    SettingMenuManager* menu = SettingMenuManager::Instance;
    if (!menu || !menu->TopPanel || menu->TopPanel->Tabs.empty()) return false;
    const std::vector<TopPanel_Tab*>& tabs = menu->TopPanel->Tabs;
    const int count = int(tabs.size());
    // The remainder keeps the sign in C++, hence the added count: with three tabs, a step of -1
    // from tab 0 gives (-1 + 3) % 3 = 2.
    TopPanel_Tab* next = ArrayExtension::SafeGet(tabs, ((int(Type) + step) % count + count) % count, nullptr);
    // A lone tab or an empty place in the list returns true without moving anything.
    if (!next || next == this) return true;
    next->Activate();
    runtime().focus().Set(next);
    return true;
}

void TopPanel_Tab::SetActive(bool bActive) {
    if (TabImage) TabImage->color = bActive ? EnableImageColor : DisableImageColor;
    if (TabText) TabText->color = bActive ? EnableTextColor : DisableTextColor;
}

::Slider* TopPanel_Slider::_slider() {
    // Looked up on demand because SetValue may be called before Awake has run; later calls use the
    // kept pointer.
    if (!slider) slider = GetComponent<::Slider>();
    return slider;
}

void TopPanel_Slider::Awake() {
    if (::Slider* s = _slider()) {
        s->onValueChanged = [this](float v) {
            // The menu is looked up at each change, so a change that comes while there is no menu
            // or top panel is dropped.
            if (SettingMenuManager* menu = SettingMenuManager::Instance; menu && menu->TopPanel)
                menu->TopPanel->OnSliderMove(Type, int(v));  // a whole number, towards zero
        };
        s->onRelease = [this] { OnRelease(); };
    }
}

void TopPanel_Slider::SetValue(int value) {
    if (::Slider* s = _slider()) s->SetValue(float(value));
}

void TopPanel_Slider::OnRelease() {
    DateManager* clock = DateManager::Instance;
    if (!clock) return;
    // A sample at the volume just chosen.
    switch (Type) {
    case TopPanel::SliderType::アラーム_時刻音量: {
        // Random is no single voice to play, so Voice1 stands in for it.
        AlarmVoice voice = DateManager::Settings().PlyAlarmVoice;
        clock->PlayAlarmVoicePreview(voice == AlarmVoice::Random ? AlarmVoice::Voice1 : voice);
        break;
    }
    case TopPanel::SliderType::キャラボイス音量:
    // Both volumes are tried out with the same clips, the current time spoken by the active
    // character; only the volume differs.
    case TopPanel::SliderType::占い音量: {
        if (!AppManager::ActiveChar) return;
        DateTime now = runtime().clock().Now();
        float vol = Type == TopPanel::SliderType::占い音量 ? AppManager::UranaiVol() : AppManager::VoiceVol();
        // A sample gives way to the next sample, but never cuts a time signal or her voice.
        if (VoiceManager::IsPlaying() && VoiceManager::PlayingTag() != kSampleTag) return;
        // After the check above only an earlier sample can still be playing, and samples carry no
        // callback to lose.
        VoiceManager::Stop(false);
        // After the volume come no loop, no touch guard, no callback, the channel's own source and
        // the tag the check above looks for.
        VoiceManager::Play({TimeVoiceClips(AppManager::ActiveChar->GetCharPreFix(), now.hour, now.minute), vol, false,
                            false, nullptr, nullptr, kSampleTag});
        break;
    }
    }
}

int TopPanel_IconChar::Change(int idx) {
    // With four icons, index 7 shows icon 0 and returns 0; an empty list returns 0 as well.
    if (!ArrayExtension::IsAccess(Icons, idx)) idx = 0;
    for (size_t i = 0; i < Icons.size(); ++i)
        if (Icons[i]) Icons[i]->SetActive(int(i) == idx);
    return idx;
}

void TopPanel::_sayWhenItRings() {
    const DateSave& d = DateManager::Settings();
    // Read once, so that the search for the next ring and the remaining time in the notice start
    // from the same moment.
    const DateTime now = runtime().clock().Now();
    // When no next time is found, no notice appears.
    if (std::optional<DateTime> at = NextAlarmTime(now, d.AlarmHou, d.AlarmMin, d.AlarmDow))
        Toast::Say(RingsInText(now, *at));
}

#include "clock/date_manager.h"

#include <cstdio>
#include <string>

#include "app/app_manager.h"
#include "character/char_manager.h"
#include "clock/android_alarm_utility.h"
#include "clock/voice_selection.h"
#include "platform/runtime.h"
#include "settings/setting_menu_manager.h"
#include "sound/alarm_voice_manager.h"
#include "sound/voice_manager.h"
#include "util/array_extension.h"

namespace {

std::string ActiveVoicePrefix() {
    return AppManager::ActiveChar ? AppManager::ActiveChar->GetCharPreFix() : std::string();
}

std::string TwoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

void SetText(Text* text, const std::string& value) {
    if (text) text->text = value;
}

template<class G> void Paint(G* graphic, Color color) {
    if (graphic) graphic->color = color;
}

// Light faces get a dark rim and dark faces a light one, so every clock
// colour stands out from any background picture.
void PaintText(Text* text, Color color) {
    if (!text) return;
    text->color = color;
    const float luminance = 0.299f * color.r + 0.587f * color.g + 0.114f * color.b;
    text->outlineColor = luminance > 0.3f ? Color{0.08f, 0.06f, 0.14f, 0.55f} : Color{1, 1, 1, 0.85f};
}

void Show(Graphic* graphic, bool shown) {
    if (graphic) graphic->gameObject().SetActive(shown);
}

}  // namespace

// --- pure helpers -----------------------------------------------------------------------

std::string ClockDateText(const DateTime& dt) {
    char date[64];
    std::snprintf(date, sizeof date, "%04d年%02d月%02d日", dt.year, dt.month, dt.day);
    const int weekday = dt.dayOfWeek();
    const char* suffix = ArrayExtension::IsAccess(DateManager::weekStr, weekday) ? DateManager::weekStr[weekday] : "";
    return std::string(date) + suffix;
}

int ClockDisplayHour(int hour, bool hour12) {
    if (!hour12) return hour;
    const int h = hour % 12;
    return h == 0 ? 12 : h;
}

bool IsAlarmMinute(const DateSave& settings, const DateTime& dt) {
    const int weekday = dt.dayOfWeek();
    if (weekday < 0 || weekday > 6) return false;
    return dt.hour == settings.AlarmHou && dt.minute == settings.AlarmMin && ((settings.AlarmDow >> weekday) & 1) != 0;
}

// --- engine steps -----------------------------------------------------------------------

DateSave& DateManager::Settings() { return AppManager::SaveData.DateSettings; }

void DateManager::Awake() { Instance = this; }

void DateManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void DateManager::Update() {
    const DateTime now = runtime().clock().Now();
    const float dt = runtime().time().deltaTime;

    // The face shows seconds and every voice fires on a second: nothing
    // here needs a frame before the next one begins.
    runtime().WakeAfter((1000 - now.millisecond) / 1000.0);
    _dismissAlarm();
    _showDateTime(now);
    // Nothing below runs, and no timer counts down, during the title, a
    // screen fade, or in camera and fortune mode.
    if (!_schedulerMayRun()) return;
    _checkAlarm(now);
    _checkBirthday(now);
    _checkRequestedVoice(now, dt);
    _checkIntervalVoice(now, dt);
}

void DateManager::_dismissAlarm() {
    if (alarmStep != 1) return;
    if (!AlarmVoiceManager::IsPlaying()) {
        // The ring ended without a touch (the channel was busy at the alarm
        // minute, or a preview cut it off): count it as dismissed so that the
        // next alarm can ring instead of the clock staying mute for the run.
        alarmStep = 2;
        return;
    }
    if (runtime().input().primaryDown()) {
        AlarmVoiceManager::Stop(false);
        alarmStep = 2;
    } else if (runtime().time().realtime - alarmRingStart >= kAlarmRingLimit) {
        // Nobody is there: a ring for ever would also silence every later time signal.
        AlarmVoiceManager::Stop(false);
        alarmStep = 2;
        runtime().log().Line("Alarm: no answer for 15 minutes, the ring stopped");
    }
    // The alarm rang here, so its notification is of no use on screen.
    if (LocalNotificationManager::IsForeground()) LocalNotificationManager::DisplayedClear();
}

void DateManager::_showDateTime(const DateTime& now) {
    const Shown next{now.year, now.month, now.day, now.hour, now.minute, now.second, Settings().Hour12Enable};
    if (next == shown_) return;
    shown_ = next;
    SetText(day, ClockDateText(now));
    SetText(hour, std::to_string(ClockDisplayHour(now.hour, Settings().Hour12Enable)));
    SetText(min, TwoDigits(now.minute));
    SetText(sec, TwoDigits(now.second));
}

bool DateManager::_schedulerMayRun() const {
    const AppManager* app = AppManager::Instance;
    if (!app || app->isTitleFadeing) return false;
    return app->CurMode() == AppManager::Mode::Game || app->CurMode() == AppManager::Mode::Photo;
}

void DateManager::_checkAlarm(const DateTime& now) {
    DateSave& settings = Settings();
    if (!settings.AlarmEnable) return;
    if (!IsAlarmMinute(settings, now)) {
        if (alarmStep != 1) alarmStep = 0;
        return;
    }
    if (alarmStep != 0) return;
    // A busy alarm channel keeps this alarm silent, but it still counts as rung.
    PlayAlarmVoice(settings.PlyAlarmVoice);
    AndroidAlarmUtility::AlarmRingsInApp(now);
    // Counted from the start of the alarm minute, so the ring ends on a minute
    // boundary and a time signal due then is heard.
    alarmRingStart = runtime().time().realtime - now.second - now.millisecond / 1000.0;
    settings.LotteryAlarmVoice([this](int lo, int hi) { return runtime().random().Range(lo, hi); });
    AppManager::SettingsSave();
    alarmStep = 1;
}

void DateManager::_checkBirthday(const DateTime& now) {
    const DateSave& settings = Settings();
    if (!settings.BirthdayEnable || birthStep != 0) return;
    if (now.month != settings.BirthMon || now.day != settings.BirthDay) return;
    if (!PlayBirthdayVoice()) return;
    reqPlayCheckIntarval = 1.0f;
    birthStep = 1;
}

void DateManager::_checkRequestedVoice(const DateTime& now, float dt) {
    if (!bPlayVoiceReq) return;
    if (VoiceManager::IsPlaying() || AlarmVoiceManager::IsPlaying() || SettingMenuManager::IsOpen()) return;
    if (reqPlayCheckIntarval > 0) {
        reqPlayCheckIntarval -= dt;
        runtime().WakeAfter(reqPlayCheckIntarval);
        return;
    }
    PlayTimeVoice(now);
    autoPlayCheckIntarval = kAutoPlayHoldOff;
    bPlayVoiceReq = false;
}

void DateManager::_checkIntervalVoice(const DateTime& now, float dt) {
    const int interval = static_cast<int>(Settings().CurAutoPlayMode);
    if (interval == 0) return;
    if (autoPlayCheckIntarval > 0) {
        autoPlayCheckIntarval -= dt;
        return;
    }
    if (now.second != 0 || now.minute % interval != 0) return;
    // Set even when the voice is refused: a busy moment skips the signal.
    PlayTimeVoice(now);
    autoPlayCheckIntarval = kAutoPlayHoldOff;
}

// --- display and state --------------------------------------------------------------------

void DateManager::OnClick() { PlayTimeVoice(runtime().clock().Now()); }

void DateManager::SettingsToDisp() {
    const DateSave& settings = Settings();
    const int interval = static_cast<int>(settings.CurAutoPlayMode);
    Show(sound, interval != 0);
    if (interval != 0) SetText(soundTxt, std::to_string(interval));
    Show(alarm, settings.AlarmEnable);
    const int color = static_cast<int>(settings.CurClockColor);
    if (ArrayExtension::IsAccess(colors, color)) SetColor(colors[color]);
}

void DateManager::SetColor(Color color) {
    PaintText(day, color);
    PaintText(hour, color);
    PaintText(col1, color);
    PaintText(min, color);
    PaintText(col2, color);
    PaintText(sec, color);
    Paint(sound, color);
    PaintText(soundTxt, color);
    Paint(alarm, color);
}

void DateManager::ResetAlarm() {
    if (alarmStep != 1) alarmStep = 0;
}

void DateManager::ResetBirthday() { birthStep = 0; }

void DateManager::NotificationCallback(LocalNotificationManager::ResponseStatus status) {
    if (status == LocalNotificationManager::ResponseStatus::None) return;
    if (alarmStep == 1 && AlarmVoiceManager::IsPlaying()) AlarmVoiceManager::Stop(false);
    alarmStep = 2;
    ApplyAlarmVoice();
    // Played at the first frame in which the requested signal may run.
    reqPlayCheckIntarval = 0;
    bPlayVoiceReq = true;
}

// --- voices ---------------------------------------------------------------------------------

void DateManager::PlayTimeVoice(const DateTime& dt) {
    if (VoiceManager::IsPlaying() || AlarmVoiceManager::IsPlaying() || SettingMenuManager::IsOpen()) return;
    VoiceManager::PlayAudiosAndTouchGuard(TimeVoiceClips(ActiveVoicePrefix(), dt.hour, dt.minute),
                                          AppManager::AlarmVol(), false);
}

bool DateManager::PlayAlarmVoice(DateSave::AlarmVoice voice) {
    if (AlarmVoiceManager::IsPlaying()) return false;
    // Random, and any value a damaged file may hold, ring the first voice.
    const int n = static_cast<int>(voice);
    const int number = n >= 0 && n < kAlarmVoiceCount ? n + 1 : 1;
    AlarmVoiceManager::PlayAudios(_playableAlarmClip(number), AppManager::AlarmVol(), true);
    return true;
}

// An alarm is never silent: a voice that cannot be played gives way to the
// character's other alarm voices, and those to the built-in tone.
std::string DateManager::_playableAlarmClip(int number) {
    for (const std::string& name : AlarmVoiceCandidates(ActiveVoicePrefix(), number)) {
        std::string error;
        AudioClipPtr clip = runtime().resources().LoadAudioClip(name, &error);
        if (clip && clip->FrameCount() > 0) return name;
        runtime().log().Line("Alarm: " + (clip ? name + ": the clip holds no sound" : error));
    }
    runtime().log().Line("Alarm: no alarm voice of the character can be played, ringing the built-in tone");
    return Resources::kBuiltInAlarmTone;
}

bool DateManager::PlayBirthdayVoice() {
    if (AlarmVoiceManager::IsPlaying()) return false;
    AlarmVoiceManager::PlayAudios(AlarmVoiceClip(ActiveVoicePrefix(), kBirthdayVoiceNumber), AppManager::AlarmVol(),
                                  false);
    return true;
}

void DateManager::PlayAlarmVoicePreview(DateSave::AlarmVoice voice) {
    if (AlarmVoiceManager::IsPlaying()) AlarmVoiceManager::Stop(false);
    const int n = static_cast<int>(voice);
    if (n < 0 || n > 4) return;  // Random has no sample of its own
    AlarmVoiceManager::PlayAudios(AlarmVoiceClip(ActiveVoicePrefix(), n + 1), 1.0f, false);
}

void DateManager::ApplyAlarmVoice() {
    DateSave& settings = Settings();
    if (settings.CurAlarmVoice != DateSave::AlarmVoice::Random) return;
    settings.PlyAlarmVoice = static_cast<DateSave::AlarmVoice>(runtime().random().Range(0, 5));
    ApplyNotification();
    AppManager::SettingsSave();
}

void DateManager::ApplyNotification() {
    AndroidAlarmUtility::AllClear();
    DateSave& settings = Settings();
    if (!settings.AlarmEnable) return;
    const CharManager* active = AppManager::ActiveChar;
    if (!active) return;
    // A voice outside the five (a damaged file) rings the first one, so it schedules on that channel.
    const int voice = static_cast<int>(settings.PlyAlarmVoice);
    const std::string channel = active->GetAlarmVoice(voice >= 0 && voice <= 4 ? voice : 0);
    AndroidAlarmUtility::RequestTime(active->GetCharName() + "のアラーム", active->GetAlarmSubTitle(),
                                     settings.AlarmHou, settings.AlarmMin, 0, settings.AlarmDow, channel);
    settings.AlarmDay = runtime().clock().Now().DateNumber();
}

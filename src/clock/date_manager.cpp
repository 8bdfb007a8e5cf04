#include "clock/date_manager.h"

#include <string>

#include "app/app_manager.h"
#include "character/char_manager.h"
#include "clock/android_alarm_utility.h"
#include "clock/voice_selection.h"
#include "platform/engine/runtime.h"
#include "settings/setting_menu_manager.h"
#include "sound/alarm_voice_manager.h"
#include "sound/voice_manager.h"

namespace {

std::string ActiveVoicePrefix() {
    return AppManager::ActiveChar ? AppManager::ActiveChar->GetCharPreFix() : std::string();
}

}  // namespace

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
    ShowTime(now, Settings().Hour12Enable);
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
    if (alarmStep != 0 || alarmRangOn == now.DateNumber()) return;
    alarmRangOn = now.DateNumber();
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
    if (birthStep != 0 || !IsBirthdayGreetingDay(Settings(), now)) return;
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
    if (Settings().CurAutoPlayMode == DateSave::AutoPlayMode::Non) return;
    if (autoPlayCheckIntarval > 0) {
        autoPlayCheckIntarval -= dt;
        return;
    }
    if (!IsTimeSignalSecond(Settings(), now)) return;
    // Set even when the voice is refused: a busy moment skips the signal.
    PlayTimeVoice(now);
    autoPlayCheckIntarval = kAutoPlayHoldOff;
}

// --- state --------------------------------------------------------------------

void DateManager::OnClick() { PlayTimeVoice(runtime().clock().Now()); }

void DateManager::SettingsToDisp() { ShowSettings(Settings()); }

void DateManager::ResetAlarm() {
    if (alarmStep != 1) alarmStep = 0;
    alarmRangOn = 0;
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
    return PlayableAlarmClip(runtime().resources(), AlarmVoiceCandidates(ActiveVoicePrefix(), number), runtime().log());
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

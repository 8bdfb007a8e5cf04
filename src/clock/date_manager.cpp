#include "clock/date_manager.h"

#include <string>
#include <utility>

#include "app/app_manager.h"
#include "character/char_manager.h"
#include "clock/alarm_ring.h"
#include "clock/android_alarm_utility.h"
#include "clock/next_alarm.h"
#include "clock/voice_selection.h"
#include "platform/engine/runtime.h"
#include "platform/engine/translation.h"
#include "settings/setting_menu_manager.h"
#include "sound/alarm_voice_manager.h"
#include "sound/voice_manager.h"

namespace {

std::string ActiveVoicePrefix() {
    return AppManager::ActiveChar ? AppManager::ActiveChar->GetCharPreFix() : std::string();
}

DateTime MinuteOf(const DateTime& t) { return DateTime{t.year, t.month, t.day, t.hour, t.minute, 0, 0}; }

const char* RingEndName(DateManager::RingEnd how) {
    switch (how) {
    case DateManager::RingEnd::Snooze: return "snooze";
    case DateManager::RingEnd::Timeout: return "timeout";
    default: return "stop";
    }
}

}  // namespace

// --- engine steps -----------------------------------------------------------------------

DateSave& DateManager::Settings() { return AppManager::SaveData.DateSettings; }

void DateManager::Awake() {
    Instance = this;
    ring = RingSettings::Load(runtime());
    added = AddedAlarms::Load(runtime());
}

void DateManager::Start() {
    AndroidAlarmUtility::RingLengths(ring.SnoozeSeconds(), ring.RingSeconds(), ring.GentleStart);
}

void DateManager::SetRingSettings(const RingSettings& settings) {
    ring = settings;
    ring.Save(runtime());
    AndroidAlarmUtility::RingLengths(ring.SnoozeSeconds(), ring.RingSeconds(), ring.GentleStart);
}

std::optional<DateTime> DateManager::NextRing(const DateTime& now) const {
    const DateSave& s = AppManager::SaveData.DateSettings;
    std::optional<DateTime> next =
        s.AlarmEnable ? NextAlarmTime(now, s.AlarmHou, s.AlarmMin, s.AlarmDow) : std::nullopt;
    const DateTime nextMinute = DateTime::FromSerialMillis((now.ToSerialSeconds() - now.second + 60) * 1000);
    for (const AddedAlarm& a : added.list) next = Earlier(next, a.NextRing(nextMinute));
    return Earlier(next, snoozeUntil_);
}

std::string DateManager::AlarmTimeText(int hour, int minute, bool hour12) {
    char text[32];
    if (!hour12) {
        std::snprintf(text, sizeof text, "%d:%02d", hour, minute);
        return text;
    }
    const int h = hour % 12 == 0 ? 12 : hour % 12;
    std::snprintf(text, sizeof text, "%d:%02d", h, minute);
    return FillIn(hour < 12 ? Tr("午前 {1}") : Tr("午後 {1}"), {text});
}

void DateManager::OnDestroy() {
    if (KeepAwake* awake = runtime().keepAwake()) awake->SetHeld(false);
    if (Instance == this) Instance = nullptr;
}

// The machine does not fall asleep, nor the screen blank, on a ringing alarm.
void DateManager::_keepAwakeWhileRinging() {
    if (KeepAwake* awake = runtime().keepAwake()) awake->SetHeld(ring_.has_value());
}

void DateManager::Update() {
    const DateTime now = runtime().clock().Now();
    const float dt = runtime().time().deltaTime;

    // The face shows seconds and every voice fires on a second: nothing
    // here needs a frame before the next one begins.
    runtime().WakeAfter((1000 - now.millisecond) / 1000.0);
    _dismissAlarm();
    ShowTime(now, Settings().Hour12Enable);
    const std::optional<DateTime> next = NextRing(now);
    ShowNextAlarm(next ? NextAlarmLine(*next, Settings().Hour12Enable) : std::string());
    // Nothing below runs, and no timer counts down, during the title, a
    // screen fade, or in camera and fortune mode.
    if (!_schedulerMayRun()) return;
    _checkAlarm(now);
    _checkAdded(now);
    _checkSnooze(now);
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
        _endRing(RingEnd::Cut);
        alarmStep = 2;
        return;
    }
    Input& input = runtime().input();
    // A press on the card is its buttons' (or nobody's): 止める and スヌーズ answer it.
    const bool onCard = AlarmRing::Instance && AlarmRing::Instance->Covers(input.primaryPosition());
    if (input.primaryDown() && !onCard) {
        _endRing(RingEnd::Stop);
    } else if (runtime().time().realtime - alarmRingStart >= double(ring.RingSeconds())) {
        // Nobody is there: a ring for ever would also silence every later time signal.
        _endRing(RingEnd::Timeout);
    }
    // The alarm rang here, so its notification is of no use on screen.
    if (LocalNotificationManager::IsForeground()) LocalNotificationManager::DisplayedClear();
}

void DateManager::_beginRing(WindowRing alarm, const DateTime& now, double limitFrom) {
    // A busy alarm channel keeps this alarm silent, but it still counts as rung.
    const bool playing = PlayAlarmVoice(Settings().PlyAlarmVoice);
    AndroidAlarmUtility::AlarmRingsInApp(now);
    alarmRingStart = limitFrom;
    alarmStep = 1;
    if (AudioSource* source = AlarmVoiceManager::Source(); source && playing) {
        if (ring.GentleStart) source->SetRamp(kGentleFrom, 1, kGentleSeconds);
        else source->ClearRamp();
    }
    runtime().trace().Event("alarm", {{"state", "ring"},
                                      {"id", alarm.id},
                                      {"minute", NotificationTimeText(alarm.minute)},
                                      {"gentle", ring.GentleStart && playing}});
    const bool hour12 = Settings().Hour12Enable;
    const std::string time = AlarmTimeText(alarm.minute.hour, alarm.minute.minute, hour12);
    if (AlarmRing::Instance) AlarmRing::Instance->Show(alarm.name, time, ring.SnoozeMin);
    runtime().SetWindowState({"⏰ " + time + " " + alarm.name + " — " + Tr(AppManager::APP_TITLE_NAME), true});
    ring_ = std::move(alarm);
    _keepAwakeWhileRinging();
}

void DateManager::_endRing(RingEnd how) {
    if (alarmStep == 1) alarmStep = 2;
    if (!ring_) return;
    // Kept where the next start of the window or the agent finds it: an
    // answered ring never comes back.
    AndroidAlarmUtility::AlarmAnsweredInApp(ring_->minute);
    if (how != RingEnd::Cut && AlarmVoiceManager::IsPlaying()) AlarmVoiceManager::Stop(false);
    if (AudioSource* source = AlarmVoiceManager::Source()) source->ClearRamp();
    nlohmann::json fields = {{"state", RingEndName(how)}, {"id", ring_->id}};
    if (how == RingEnd::Snooze) {
        const DateTime now = runtime().clock().Now();
        const DateTime until = DateTime::FromSerialMillis((now.ToSerialSeconds() + ring.SnoozeSeconds()) * 1000);
        snoozeUntil_ = until;
        AndroidAlarmUtility::AlarmSnoozed(until, ring_->id);
        fields["until"] = NotificationTimeText(until);
        runtime().log().Line("Alarm: snoozed until " + NotificationTimeText(until));
    }
    if (how == RingEnd::Timeout)
        runtime().log().Line("Alarm: no answer for " + std::to_string(ring.RingMin) + " minutes, the ring stopped");
    runtime().trace().Event("alarm", std::move(fields));
    if (AlarmRing::Instance) AlarmRing::Instance->Hide();
    runtime().SetWindowState({});
    ring_.reset();
    _keepAwakeWhileRinging();
}

// A snooze rings again in the window at its time, past the same gate as the
// alarm: one chosen here or in the agent's notification, as the service keeps
// it (gone once the agent rang it).
void DateManager::_checkSnooze(const DateTime& now) {
    if (alarmStep == 1) return;
    snoozeUntil_ = AndroidAlarmUtility::Snooze();
    if (!snoozeUntil_ || now.ToSerialSeconds() < snoozeUntil_->ToSerialSeconds()) return;
    const DateTime due = *snoozeUntil_;
    // Long past (the window was away): the agent says it was missed.
    if (now.ToSerialSeconds() - due.ToSerialSeconds() >= ring.RingSeconds()) return;
    const int key = AndroidAlarmUtility::SnoozeKey();
    snoozeUntil_.reset();
    AndroidAlarmUtility::AlarmSnoozed(std::nullopt);
    if (AndroidAlarmUtility::AlarmAnswered(MinuteOf(due))) return;
    _beginRing({key, AlarmNameOf(key), MinuteOf(due)}, now, runtime().time().realtime);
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
    // Stopped before this start, or in the agent's notification: it stays
    // stopped, unless the alarm was set again since.
    const bool setAgain = std::exchange(alarmSetAgain, false);
    if (!setAgain && AndroidAlarmUtility::AlarmAnswered(MinuteOf(now))) {
        runtime().log().Line("Alarm: the alarm of " + NotificationTimeText(MinuteOf(now)) + " was answered already");
        return;
    }
    // A new ring replaces a snooze still waiting.
    if (snoozeUntil_) AndroidAlarmUtility::AlarmSnoozed(std::nullopt);
    snoozeUntil_.reset();
    // Counted from the start of the alarm minute, so the ring ends on a minute
    // boundary and a time signal due then is heard.
    _beginRing({0, _alarmName(), MinuteOf(now)}, now,
               runtime().time().realtime - now.second - now.millisecond / 1000.0);
    settings.LotteryAlarmVoice([this](int lo, int hi) { return runtime().random().Range(lo, hi); });
    AppManager::SettingsSave();
}

// An added alarm rings in the window at its minute, past the same gates as
// the main one; one ring at a time.
void DateManager::_checkAdded(const DateTime& now) {
    if (added.SwitchOffPassed(now)) AddedChanged();
    if (alarmStep == 1) return;
    const DateTime minute = MinuteOf(now);
    for (AddedAlarm& a : added.list) {
        if (!a.Enable || !a.RingsAt(now)) continue;
        int64_t& rang = addedRang_[a.Id];
        if (rang == minute.ToSerialSeconds()) continue;
        rang = minute.ToSerialSeconds();
        const int id = a.Id;
        const bool once = a.once();
        if (once) a.Enable = false;  // rings this once, and then is off
        if (AndroidAlarmUtility::AlarmAnswered(minute)) {
            runtime().log().Line("Alarm: the alarm of " + NotificationTimeText(minute) + " was answered already");
        } else {
            if (snoozeUntil_) AndroidAlarmUtility::AlarmSnoozed(std::nullopt);
            snoozeUntil_.reset();
            _beginRing({id, AlarmNameOf(id), minute}, now,
                       runtime().time().realtime - now.second - now.millisecond / 1000.0);
        }
        if (once) AddedChanged(id);
        return;
    }
}

bool DateManager::AddedChanged(int id) {
    const DateTime now = runtime().clock().Now();
    for (AddedAlarm& a : added.list)
        if (id == 0 || a.Id == id) AddedAlarms::Arm(a, now);
    // A changed alarm may ring again this minute.
    if (id != 0) addedRang_.erase(id);
    const bool saved = added.Save(runtime());
    ApplyAdded();
    return saved;
}

void DateManager::ApplyAdded() {
    const CharManager* active = AppManager::ActiveChar;
    if (!active || !AndroidAlarmUtility::AlarmSupported()) return;
    const DateTime now = runtime().clock().Now();
    std::vector<AddedAlarmNotification> alarms;
    for (const AddedAlarm& a : added.list) {
        if (!a.Enable || (a.once() && !a.OnceAt)) continue;
        const DateTime fire = a.once() ? *a.OnceAt : AndroidAlarmUtility::FireTime(now, a.Hou, a.Min, 0);
        ScheduledNotification n = AndroidAlarmUtility::MakeNotification(
            AlarmNameOf(a.Id), AlarmSubTitleOf(active->CharNo()), fire, a.Dow, _alarmChannel(*active));
        if (a.once()) n.intentData = "Once";
        alarms.push_back({a.Id, n, a.once()});
    }
    AndroidAlarmUtility::ScheduleAdded(alarms);
}

std::string DateManager::AlarmNameOf(int key) {
    if (key != 0)
        if (const AddedAlarm* a = added.Find(key); a && !a->Label.empty()) return a->Label;
    return _alarmName();
}

std::string DateManager::_alarmName() const {
    return AppManager::ActiveChar ? AlarmTitleOf(AppManager::ActiveChar->CharNo()) : Tr("アラーム");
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
    alarmSetAgain = true;
}

void DateManager::ResetBirthday() { birthStep = 0; }

void DateManager::NotificationCallback(LocalNotificationManager::ResponseStatus status) {
    if (status == LocalNotificationManager::ResponseStatus::None) return;
    if (alarmStep == 1) _endRing(RingEnd::Stop);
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
    if (ring_) return;  // the ring goes on: a sample in its place would silence the alarm
    if (AlarmVoiceManager::IsPlaying()) AlarmVoiceManager::Stop(false);
    const int n = static_cast<int>(voice);
    if (n < 0 || n > 4) return;  // Random has no sample of its own
    // At the volume just chosen, as every other sample.
    AlarmVoiceManager::PlayAudios(AlarmVoiceClip(ActiveVoicePrefix(), n + 1), AppManager::AlarmVol(), false);
}

void DateManager::ApplyAlarmVoice() {
    DateSave& settings = Settings();
    if (settings.CurAlarmVoice != DateSave::AlarmVoice::Random) return;
    settings.PlyAlarmVoice = static_cast<DateSave::AlarmVoice>(runtime().random().Range(0, 5));
    ApplyNotification();
    AppManager::SettingsSave();
}

// A voice outside the five (a damaged file) rings the first one, so it schedules on that channel.
std::string DateManager::_alarmChannel(const CharManager& active) const {
    return AlarmChannelOf(active.CharNo(), static_cast<int>(Settings().PlyAlarmVoice));
}

AlarmSettings DateManager::_alarmSettings(const CharManager& active) const {
    const DateSave& s = Settings();
    return {s.AlarmEnable, s.AlarmHou, s.AlarmMin, s.AlarmDow, static_cast<int>(s.PlyAlarmVoice), active.CharNo()};
}

void DateManager::EnsureNotification() {
    if (added.SwitchOffPassed(runtime().clock().Now())) added.Save(runtime());
    ApplyAdded();
    const DateSave& settings = Settings();
    const std::optional<ScheduledNotification> scheduled = AndroidAlarmUtility::ScheduledAlarm();
    const CharManager* active = AppManager::ActiveChar;
    if (!settings.AlarmEnable || settings.AlarmDow == 0 || !active || !AndroidAlarmUtility::AlarmSupported()) {
        if (scheduled && !settings.AlarmEnable) ApplyNotification();
        return;
    }
    const std::optional<ScheduledNotification> wanted = SettingsAlarm(_alarmSettings(*active), runtime().clock().Now());
    const bool agrees = scheduled && wanted && RingsAs(*scheduled, *wanted, true);
    if (agrees) return;
    runtime().log().Line(scheduled ? "Alarm: the schedule does not match the settings; it is made again"
                                   : "Alarm: no alarm is scheduled for the alarm that is on; it is scheduled");
    ApplyNotification();
}

void DateManager::ApplyNotification() {
    // A snooze waiting (from the window or the notification) survives a new schedule.
    const std::optional<DateTime> waiting = AndroidAlarmUtility::Snooze();
    AndroidAlarmUtility::AllClear();
    DateSave& settings = Settings();
    if (!settings.AlarmEnable) {
        snoozeUntil_.reset();  // switched off: a snooze waiting goes too
        return;
    }
    const CharManager* active = AppManager::ActiveChar;
    if (!active) return;
    const int id = AndroidAlarmUtility::RequestTime(_alarmName(), AlarmSubTitleOf(active->CharNo()), settings.AlarmHou,
                                                    settings.AlarmMin, 0, settings.AlarmDow, _alarmChannel(*active));
    // The switch shows ON: without a schedule the alarm would not ring with the window closed.
    if (id < 0 && settings.AlarmDow != 0 && AndroidAlarmUtility::AlarmSupported())
        AppManager::NotSaved("Alarm: the alarm could not be scheduled; tried again in a minute");
    settings.AlarmDay = runtime().clock().Now().DateNumber();
    // Clearing dropped it from the schedule; it still waits.
    snoozeUntil_ = waiting;
    if (waiting) AndroidAlarmUtility::AlarmSnoozed(waiting, AndroidAlarmUtility::SnoozeKey());
    // The heroine's voice may have changed with her.
    ApplyAdded();
}

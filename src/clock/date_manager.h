// The clock of the clock and photo screens: its face (ClockFace, a view) and
// the scheduler of every voice that time starts: the alarm, the birthday
// greeting and the time signal (when: clock/voice_schedule.h; which clips:
// clock/voice_selection.h). A tap on the face announces the time.
#pragma once
#include <map>
#include <optional>
#include <string>

#include "app/save_data.h"
#include "clock/added_alarms.h"
#include "clock/clock_face.h"
#include "clock/local_notification_manager.h"
#include "clock/ring_settings.h"
#include "clock/voice_schedule.h"
#include "platform/engine/graphics.h"
#include "platform/engine/math.h"
#include "platform/engine/services.h"
#include "rules/alarm_notification.h"
#include "rules/alarm_rules.h"
#include "ui/image_button.h"

class CharManager;

class DateManager : public ImageButtonBase, public ClockFace {
public:
    static inline DateManager* Instance = nullptr;

    // The interval signal may not fire again for this long after it played.
    static constexpr float kAutoPlayHoldOff = 55;
    // An alarm nobody answers stops this long after its minute began, as if
    // dismissed (the default; the ring settings hold the length used).
    static constexpr double kAlarmRingLimit = kAlarmRingCapSeconds;

    // The clock settings inside the current settings record; read through
    // here every time so that a newly loaded record takes effect at once.
    static DateSave& Settings();

    // The face's texts and marks (ClockFace) are set by the scene.

    // --- run-time state, never saved --------------------------------------
    float autoPlayCheckIntarval = 0;  // hold-off of the interval signal
    float reqPlayCheckIntarval = 0;   // wait before a requested signal plays
    int alarmStep = 0;                // 0 idle, 1 rung and not dismissed, 2 dismissed
    int birthStep = 0;                // 0 not yet greeted in this run, 1 greeted
    bool bPlayVoiceReq = false;       // a time signal was asked for
    double alarmRingStart = 0;        // loop time at which the ringing alarm's minute began
    int alarmRangOn = 0;              // DateNumber of the day it last rang: a clock set back rings no second time
    bool alarmSetAgain = false;       // the alarm settings changed: an answer from before does not count

    // How alarms ring (SaveData/ring.json), read when the clock is created.
    RingSettings ring;
    // The alarms added beside the main one (SaveData/alarms.json), read when the clock is created.
    AddedAlarms added;

    // The alarm ringing in the window, from _beginRing to _endRing.
    struct WindowRing {
        int id = 0;        // 0: the main alarm
        std::string name;  // what the card and the title call it
        DateTime minute;   // the minute it rang for
    };
    enum class RingEnd { Stop, Snooze, Timeout, Cut };
    const std::optional<WindowRing>& ringing() const { return ring_; }
    const std::optional<DateTime>& snoozeUntil() const { return snoozeUntil_; }
    // The answers of the ring card (and of its keys).
    void StopRing() { _endRing(RingEnd::Stop); }
    void SnoozeRing() { _endRing(RingEnd::Snooze); }
    // After the added alarm `id` changed (0: any, or one was removed): a
    // once-only one gets its moment, and the list is saved and scheduled.
    // False when the file could not be written.
    bool AddedChanged(int id = 0);
    // Schedules the added alarms that are on, with the heroine's voice.
    void ApplyAdded();
    // What the ring card calls the alarm `key` (0: the main alarm).
    std::string AlarmNameOf(int key);
    // New ring settings: used from now on, saved, and told to the alarm agent.
    void SetRingSettings(const RingSettings& settings);
    // When an alarm rings next (the main alarm, an added one or a snooze), if one is on;
    // one ringing in its minute now rings next on its next day.
    std::optional<DateTime> NextRing(const DateTime& now) const;
    // "7:05", or "午前 7:05" with the 12-hour clock.
    static std::string AlarmTimeText(int hour, int minute, bool hour12);

    // The tap on the clock face.
    void OnClick() override;
    // Shows the marks and colour of the current settings (ClockFace::SetColor sets a colour alone).
    void SettingsToDisp();
    // After a change of the alarm settings: a dismissed alarm may ring again.
    void ResetAlarm();
    void ResetBirthday();
    // The user came back through an alarm notification.
    void NotificationCallback(LocalNotificationManager::ResponseStatus status);

    // --- voices ---------------------------------------------------------------
    // Announces the hour and minute of `dt`, unless a voice plays or the settings menu is open.
    void PlayTimeVoice(const DateTime& dt);
    // Starts the looping alarm; false when the alarm-voice channel is busy.
    bool PlayAlarmVoice(DateSave::AlarmVoice voice);
    // Starts the birthday greeting; false when the alarm-voice channel is busy.
    bool PlayBirthdayVoice();
    // Plays an alarm voice once as a sample, cutting off whatever the alarm channel plays.
    void PlayAlarmVoicePreview(DateSave::AlarmVoice voice);
    // With the alarm voice set to Random: draws a new one, reschedules the
    // notification and saves.
    void ApplyAlarmVoice();
    // Replaces the scheduled alarm notification by one for the current settings.
    void ApplyNotification();
    // At start: schedules again when what is scheduled does not agree with
    // the settings (a schedule lost, damaged or from another machine);
    // nothing when it agrees. A snooze that waits is kept.
    void EnsureNotification();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // The window's ring begins here and ends in _endRing, nowhere else.
    void _beginRing(WindowRing alarm, const DateTime& now, double limitFrom);
    void _endRing(RingEnd how);
    void _checkSnooze(const DateTime& now);
    std::string _alarmName() const;
    void _dismissAlarm();
    // What of the settings the alarm is made of, with her the clock shows.
    AlarmSettings _alarmSettings(const CharManager& active) const;
    std::string _alarmChannel(const CharManager& active) const;
    void _keepAwakeWhileRinging();
    std::string _playableAlarmClip(int number);
    bool _schedulerMayRun() const;
    void _checkAlarm(const DateTime& now);
    void _checkAdded(const DateTime& now);
    void _checkBirthday(const DateTime& now);
    void _checkRequestedVoice(const DateTime& now, float dt);
    void _checkIntervalVoice(const DateTime& now, float dt);

    std::optional<WindowRing> ring_;
    std::optional<DateTime> snoozeUntil_;
    std::map<int, int64_t> addedRang_;  // added alarm id -> the minute it last rang, in serial seconds
};

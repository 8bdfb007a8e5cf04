// The clock face of the clock and photo screens and the scheduler of every
// voice that time starts: the alarm, the birthday greeting and the time
// signal. A tap on the face announces the time.
#pragma once
#include <array>

#include "app/save_data.h"
#include "clock/local_notification_manager.h"
#include "platform/graphics.h"
#include "platform/math.h"
#include "platform/services.h"
#include "ui/image_button.h"

class DateManager : public ImageButtonBase {
public:
    static inline DateManager* Instance = nullptr;

    // Weekday suffixes, Sunday first.
    static constexpr std::array<const char*, 7> weekStr = {"(日)", "(月)", "(火)", "(水)", "(木)", "(金)", "(土)"};
    // Clock colours by DateSave::ClockColor.
    static constexpr std::array<Color, 6> colors = {{
        {255 / 255.f, 255 / 255.f, 255 / 255.f, 1},
        {0 / 255.f, 161 / 255.f, 228 / 255.f, 1},
        {231 / 255.f, 2 / 255.f, 123 / 255.f, 1},
        {255 / 255.f, 241 / 255.f, 0 / 255.f, 1},
        {8 / 255.f, 241 / 255.f, 33 / 255.f, 1},
        {52 / 255.f, 51 / 255.f, 52 / 255.f, 1},
    }};
    // The interval signal may not fire again for this long after it played.
    static constexpr float kAutoPlayHoldOff = 55;
    // An alarm nobody answers stops this long after its minute began, as if dismissed.
    static constexpr double kAlarmRingLimit = 15 * 60;

    // The clock settings inside the current settings record; read through
    // here every time so that a newly loaded record takes effect at once.
    static DateSave& Settings();

    // --- set by the scene ---------------------------------------------------
    Text* day = nullptr;
    Text* hour = nullptr;
    Text* col1 = nullptr;
    Text* min = nullptr;
    Text* col2 = nullptr;
    Text* sec = nullptr;
    Image* sound = nullptr;    // shown while a time-signal interval is set
    Text* soundTxt = nullptr;  // the interval beside it
    Image* alarm = nullptr;    // shown while the alarm is on

    // --- run-time state, never saved --------------------------------------
    float autoPlayCheckIntarval = 0;  // hold-off of the interval signal
    float reqPlayCheckIntarval = 0;   // wait before a requested signal plays
    int alarmStep = 0;                // 0 idle, 1 rung and not dismissed, 2 dismissed
    int birthStep = 0;                // 0 not yet greeted in this run, 1 greeted
    bool bPlayVoiceReq = false;       // a time signal was asked for
    double alarmRingStart = 0;        // loop time at which the ringing alarm's minute began

    // The tap on the clock face.
    void OnClick() override;
    void SettingsToDisp();
    void SetColor(Color color);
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

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void _dismissAlarm();
    std::string _playableAlarmClip(int number);
    void _showDateTime(const DateTime& now);
    bool _schedulerMayRun() const;
    void _checkAlarm(const DateTime& now);
    void _checkBirthday(const DateTime& now);
    void _checkRequestedVoice(const DateTime& now, float dt);
    void _checkIntervalVoice(const DateTime& now, float dt);

    // What the face shows now; the texts are formatted again only when it changes.
    struct Shown {
        int year = -1, month = -1, day = -1, hour = -1, minute = -1, second = -1;
        bool hour12 = false;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    Shown shown_;
};

// The date line of the clock face: "2024年03月15日(金)".
std::string ClockDateText(const DateTime& dt);
// The hour as shown: 0-23, or 1-12 on a 12-hour dial (0 and 12 both show 12).
int ClockDisplayHour(int hour, bool hour12);
// True when the alarm settings make `dt` an alarm minute (the switch itself not looked at).
bool IsAlarmMinute(const DateSave& settings, const DateTime& dt);

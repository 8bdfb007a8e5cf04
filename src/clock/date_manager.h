// The clock face and the scheduler of the time-driven voices.
#pragma once
#include "app/save_data.h"
#include "platform/object.h"

class DateManager : public Component {
public:
    static inline DateManager* Instance = nullptr;

    // The clock settings inside the current settings record; read through
    // here every time so that a newly loaded record takes effect at once.
    static DateSave& Settings();

    // Shows the stored settings on the clock face.
    void SettingsToDisp();
    // With the alarm voice set to Random: draws a new one, reschedules the
    // notification and saves.
    void ApplyAlarmVoice();
    // Replaces the scheduled alarm notification by one for the current settings.
    void ApplyNotification();

    void Awake() override;
    void OnDestroy() override;
};

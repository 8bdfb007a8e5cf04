#include "clock/date_manager.h"

#include "app/app_manager.h"
#include "platform/runtime.h"

DateSave& DateManager::Settings() { return AppManager::SaveData.DateSettings; }

void DateManager::Awake() { Instance = this; }

void DateManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void DateManager::SettingsToDisp() {}

void DateManager::ApplyAlarmVoice() {
    DateSave& settings = Settings();
    if (settings.CurAlarmVoice != DateSave::AlarmVoice::Random) return;
    settings.PlyAlarmVoice = static_cast<DateSave::AlarmVoice>(runtime().random().Range(0, 5));
    ApplyNotification();
    AppManager::SettingsSave();
}

void DateManager::ApplyNotification() {}

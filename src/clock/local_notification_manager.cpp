/*
 * Works out how the user entered and passes it to the clock through NotificationCallback. Start
 * settles the entry of a fresh run, and _changeBackgroundStatus handles later returns to the
 * screen; both clear the displayed notifications before they call the clock. The background flag
 * is static and outlives an instance, so Awake sets it again.
 */
#include "clock/local_notification_manager.h"

#include "app/app_manager.h"
#include "clock/android_alarm_utility.h"
#include "clock/date_manager.h"
#include "ui/dialog.h"

const RunState LocalNotificationManager::runStart_{[] { _isBackground = false; }};

void LocalNotificationManager::Awake() {
    Instance = this;
    _isBackground = false;  // each run starts on screen
}

void LocalNotificationManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void LocalNotificationManager::RemoveAll() { AndroidAlarmUtility::AllClear(); }

void LocalNotificationManager::DisplayedClear() {
    if (AndroidAlarmUtility::GetDisplayedCount() >= 1) AndroidAlarmUtility::DisplayedClear();
}

void LocalNotificationManager::Start() {
    AndroidAlarmUtility::InitChannel();
    const int displayed = AndroidAlarmUtility::GetDisplayedCount();
    // A launch through a notification takes precedence over the count, which is read before the
    // clear below.
    if (AndroidAlarmUtility::BootFromNotification()) responseStatus = ResponseStatus::Launch;
    else if (displayed >= 1) responseStatus = ResponseStatus::Background;
    else {
        responseStatus = ResponseStatus::None;
        return;
    }
    AndroidAlarmUtility::DisplayedClear();
    if (DateManager::Instance) DateManager::Instance->NotificationCallback(responseStatus);
}

void LocalNotificationManager::_changeBackgroundStatus(bool isBackground) {
    // A transition comes as a pause and a focus report; the first one acts.
    if (isBackground == _isBackground) return;
    // Only the change from background to foreground with a notification on display reaches the
    // clock. responseStatus is left as Start set it.
    if (!isBackground && AndroidAlarmUtility::GetDisplayedCount() >= 1) {
        AndroidAlarmUtility::DisplayedClear();
        if (DateManager::Instance) DateManager::Instance->NotificationCallback(ResponseStatus::Background);
    }
    _isBackground = isBackground;
}

void LocalNotificationManager::ShowFirstTimeAlert(bool bAlarmEnable, GameObject* parent) {
    if (!bAlarmEnable || AppManager::SaveData.AlarmAlert) return;
    // Without a place for the box the notice waits for a later switch.
    if (!parent || !DialogManager::Instance) return;
    // Marked and saved before the box is made, so the notice does not return in a later run.
    AppManager::SaveData.AlarmAlert = true;
    AppManager::SettingsSave();
    const char* message = AndroidAlarmUtility::AlarmSupported() ? ALERT_SUPPORTED : ALERT_UNSUPPORTED;
    DialogManager::Instance->Create(*parent, {0, -400}, message, "はい", {}, TextAnchor::MiddleCenter, 40, 150);
}

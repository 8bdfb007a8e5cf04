#include "clock/local_notification_manager.h"

#include "clock/date_manager.h"
#include "platform/runtime.h"

void LocalNotificationManager::Awake() { Instance = this; }

void LocalNotificationManager::Start() {
    if (runtime().notifications().LaunchNotification()) responseStatus = ResponseStatus::Launch;
    if (responseStatus != ResponseStatus::None && DateManager::Instance)
        DateManager::Instance->NotificationCallback(responseStatus);
}

void LocalNotificationManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

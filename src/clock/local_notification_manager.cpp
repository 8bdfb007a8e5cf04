#include "clock/local_notification_manager.h"

#include "platform/runtime.h"

void LocalNotificationManager::Awake() { Instance = this; }

void LocalNotificationManager::Start() {
    if (runtime().notifications().LaunchNotification()) responseStatus = ResponseStatus::Launch;
}

void LocalNotificationManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

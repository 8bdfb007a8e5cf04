// Tracks how the application was entered: from one of its alarm
// notifications or not.
#pragma once
#include "platform/object.h"

class LocalNotificationManager : public Component {
public:
    enum class ResponseStatus { None = 0, Launch = 1, Background = 2 };

    static inline LocalNotificationManager* Instance = nullptr;

    // How the user came in at start; None until the start step.
    ResponseStatus responseStatus = ResponseStatus::None;

    static bool IsBackground() { return _isBackground; }
    static bool IsForeground() { return !_isBackground; }
    // Notifications of the application on display. The notification service
    // keeps none on display, so there is never one to count or remove.
    static int DisplayedCount() { return 0; }
    static void DisplayedClear() {}

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // In the background or without the focus.
    static inline bool _isBackground = false;
};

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

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

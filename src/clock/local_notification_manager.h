// Tracks whether the application is in the foreground and how it was
// entered: from one of its alarm notifications, with one on display, or
// neither. Reports the answer to the clock.
#pragma once
#include "platform/engine/object.h"

class LocalNotificationManager : public Component {
public:
    enum class ResponseStatus { None = 0, Launch = 1, Background = 2 };

    static inline LocalNotificationManager* Instance = nullptr;

    // How the user came in at start; None until the start step.
    ResponseStatus responseStatus = ResponseStatus::None;

    static bool IsBackground() { return _isBackground; }
    static bool IsForeground() { return !_isBackground; }
    static void RemoveAll();
    // Removes the displayed notifications, when there are any.
    static void DisplayedClear();
    // The one-time notice after the alarm is first switched on, in a box
    // under `parent`; nothing once it was shown, or for the alarm switched off.
    static void ShowFirstTimeAlert(bool bAlarmEnable, GameObject* parent);
    static constexpr const char* ALERT_SUPPORTED =
        "アラームの通知が遅れる場合は本アプリの\n「電池の最適化」を「最適化しない」にする、\n「自動調整バッテリー」を無"
        "効にする、\n等で改善する場合があります。";
    static constexpr const char* ALERT_UNSUPPORTED =
        "Android8.0未満では、\nアラームの通知は送られません。\nアプリ内のアラームはご利用頂けます。";

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override { _changeBackgroundStatus(paused); }
    void OnApplicationFocus(bool focused) override { _changeBackgroundStatus(!focused); }

private:
    void _changeBackgroundStatus(bool isBackground);

    // In the background or without the focus.
    static inline bool _isBackground = false;
};

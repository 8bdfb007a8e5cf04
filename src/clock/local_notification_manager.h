// Tracks whether the application is in the foreground and how it was
// entered: from one of its alarm notifications, with one on display, or
// neither. Reports the answer to the clock.
#pragma once
#include "platform/engine/object.h"
#include "platform/engine/run_state.h"
#include "platform/engine/translation.h"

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
    // What rings the alarm while the window is closed, and how to start it
    // where the desktop runs no autostart entries.
    static constexpr const char* ALERT_SUPPORTED = TrNoop(
        "ウィンドウを閉じている間のアラームは\n"
        "アラームエージェントが鳴らします。\n"
        "エージェントはログイン時に起動します。\n"
        "自動起動のないデスクトップでは、\n"
        "ログイン時に次を実行してください。\n"
        "luminabel --alarm-agent");
    // Nothing is handed on to be rung with the window closed.
    static constexpr const char* ALERT_UNSUPPORTED =
        TrNoop("この環境では、ウィンドウを閉じると\nアラームは鳴りません。\nアプリ内のアラームはご利用頂けます。");

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override { _changeBackgroundStatus(paused); }
    void OnApplicationFocus(bool focused) override { _changeBackgroundStatus(!focused); }

private:
    void _changeBackgroundStatus(bool isBackground);

    // In the background or without the focus.
    static inline bool _isBackground = false;
    static const RunState runStart_;  // on screen at each run's start
};

// Debug-log facade kept for the shape of the debug tooling; every operation is
// a no-op in this build and nothing depends on it. Real diagnostics go through
// the platform log.
#pragma once
#include <string_view>

// Screen components of the debug tooling; they carry no behaviour.
struct LogWindow {};
struct DebugDrawTouchInput {};

struct DLog {
    enum class MsgType : int { Info = 0, Warning = 1, Error = 2 };

    static void Init(LogWindow* window, int threadID);
    static void Clear();
    static void Send();
    static void Update();
    static bool IsOpenLogWindow();
    static void OpenLogWindow(std::string_view objectName);
    static void EnableLogWindow(bool aFlg);
    static void EnableLogWindow();
    static void PrintStatic(int aPos, std::string_view aText);
    static void PrintStatic0(int aPos, std::string_view aText);
    static void Print(MsgType type, std::string_view aText);
    static void Print0(MsgType type, std::string_view aText);
    static void SetStaticTextCount(int count);
    static void SetTextCount(int count);
};

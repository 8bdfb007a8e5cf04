#include "util/dlog.h"

#include <gtest/gtest.h>

// The facade must stay inert: nothing it is asked to do opens a window.
TEST(DLog, NoOperationOpensTheLogWindow) {
    LogWindow window;
    DLog::Init(&window, 1);
    DLog::OpenLogWindow("LogWindow");
    DLog::EnableLogWindow(true);
    DLog::EnableLogWindow();
    DLog::Print(DLog::MsgType::Error, "x");
    DLog::Print0(DLog::MsgType::Warning, "x");
    DLog::PrintStatic(0, "x");
    DLog::PrintStatic0(0, "x");
    DLog::SetStaticTextCount(4);
    DLog::SetTextCount(4);
    DLog::Send();
    DLog::Update();
    DLog::Clear();
    EXPECT_FALSE(DLog::IsOpenLogWindow());
    EXPECT_EQ(static_cast<int>(DLog::MsgType::Error), 2);
}

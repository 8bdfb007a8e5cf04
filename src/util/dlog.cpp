/*
 * Ignores all arguments and keeps no state, so calls work in any order, with or without Init, and
 * the log window always reports itself closed.
 */
#include "util/dlog.h"

void DLog::Init(LogWindow*, int) {}
void DLog::Clear() {}
void DLog::Send() {}
void DLog::Update() {}
bool DLog::IsOpenLogWindow() { return false; }
void DLog::OpenLogWindow(std::string_view) {}
void DLog::EnableLogWindow(bool) {}
void DLog::EnableLogWindow() {}
void DLog::PrintStatic(int, std::string_view) {}
void DLog::PrintStatic0(int, std::string_view) {}
void DLog::Print(MsgType, std::string_view) {}
void DLog::Print0(MsgType, std::string_view) {}
void DLog::SetStaticTextCount(int) {}
void DLog::SetTextCount(int) {}

// The alarm agent on virtual time: the schedule file of --data-dir, a
// script of waits, clock jumps and answers, and a trace of what the agent
// would show and play. A simulated week runs in milliseconds.
// Script: `wait SECONDS`, `clock YYYY-MM-DD HH:MM:SS` (the clock jumps, as
// after a sleep), `answer open|snooze|dismiss` (to the ringing alarm, else
// the latest notice), `quit`; `#` starts a comment.
#pragma once
#include "platform/engine/app_options.h"

// 0 at the script's end, 2 for a script that cannot be read or parsed, 1 when the trace cannot be written.
int RunHeadlessAlarmAgent(const AppOptions& options);

// The desktop alarm agent: `luminabel --alarm-agent [--data-dir DIR]`, one
// per data folder, started by the app when it schedules an alarm and by the
// session at login. It sleeps on the wall clock (a timerfd on
// CLOCK_REALTIME that a clock change or a resume wakes), follows the
// schedule file through inotify, shows the alarm through the desktop's
// notification service (libnotify) and plays the channel's alarm voice in a
// loop until it is answered.
// Implements: the desktop side of AlarmAgent's effects; "開く" and a click
// start the app as opened from the notification.
// Does not: need a D-Bus session (without one it still rings and logs),
// keep the sound device or the audio thread while it waits.
#pragma once
#include "platform/engine/app_options.h"

// 0 when it ends normally or another agent already serves the folder; 1 when it cannot start.
int RunDesktopAlarmAgent(const AppOptions& options);

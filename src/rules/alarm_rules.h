// The app's own rules about a ringing alarm that the clock and the alarm
// agent share.
#pragma once
#include <algorithm>

#include "platform/engine/services.h"

// A volume is kept as a level 0-5 and plays with gain level / 5; the
// settings file's default level is 3.
inline constexpr int kVolumeLevels = 5;
inline constexpr int kDefaultVolumeLevel = 3;
inline float VolumeGain(int level) { return float(std::clamp(level, 0, kVolumeLevels)) / float(kVolumeLevels); }

// An alarm nobody answers stops this long after its minute began, as if
// dismissed: the ring settings' default and the longest the agent rings.
inline constexpr int kAlarmRingCapMinutes = 15;
inline constexpr int kAlarmRingCapSeconds = kAlarmRingCapMinutes * 60;

// A gentle start: the ring rises from a quarter of the set volume to all of
// it over its first seconds, in the window and in the agent alike.
inline constexpr float kGentleFrom = 0.25f;
inline constexpr double kGentleSeconds = 30;

// What a start "from a notification" acts as if opened from: an alarm of
// the first heroine, on every weekday (its fire time is the start's).
inline ScheduledNotification AlarmLaunchNotification() {
    ScheduledNotification n;
    n.id = 1;
    n.channelId = "vne_alarm_01";
    n.intentData = "Week:0x7F";
    return n;
}

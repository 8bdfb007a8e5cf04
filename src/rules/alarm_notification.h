// The main alarm's notification as the settings make it: for the window,
// which schedules it, and for the alarm agent, which makes a missing or
// stale schedule agree with the settings file while no window runs. One
// rule for both, so that the agent rings what the window would.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/services.h"

// What of the settings the alarm's notification is made of.
struct AlarmSettings {
    bool enable = false;
    int hour = 0, minute = 0;
    int weekDays = 127;  // bit n = weekday n, Sunday = bit 0
    int voice = 0;       // the voice the next alarm plays: 0-4 (any other rings the first)
    int heroine = 0;     // the clock's heroine (any other than the four is the first)
    friend bool operator==(const AlarmSettings&, const AlarmSettings&) = default;
};

inline constexpr const char* kAlarmSmallIcon = "small_icon";

// "ヴィオネのアラーム", "時間だぞ～" (in the language shown).
std::string AlarmTitleOf(int heroine);
std::string AlarmSubTitleOf(int heroine);
// The same with a sentence ending of one's own.
std::string AlarmSubTitleWith(std::string_view gobi);
// "vne_alarm_01": her channel for alarm voice `voice` (0-4; any other the first).
std::string AlarmChannelOf(int heroine, int voice);
// "large_icon_vne" for any channel of hers; "large_icon" for one of nobody's.
std::string LargeIconOfChannel(const std::string& channelId);
// The first moment at hour:minute:second, today or tomorrow, that is more
// than a second after `now`.
DateTime AlarmFireTime(const DateTime& now, int hour, int minute, int second);
// "Week:0x3E" for Monday to Friday.
std::string AlarmWeekIntent(int weekDays);
ScheduledNotification AlarmNotificationOf(const std::string& title, const std::string& message, const DateTime& fire,
                                          int weekDays, const std::string& channelId);
// The alarm the settings ask for at `now`; none when it is off or on no weekday.
std::optional<ScheduledNotification> SettingsAlarm(const AlarmSettings& settings, const DateTime& now);
// Whether `scheduled` rings as `wanted` does: on the same channel (her and
// her voice), weekdays and time of day; with `texts` also under the same
// title and text (which follow the language).
bool RingsAs(const ScheduledNotification& scheduled, const ScheduledNotification& wanted, bool texts);

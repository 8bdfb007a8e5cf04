// The app's side of the local-notification service: the 20 alarm channels,
// the one scheduled alarm notification, clearing, counting and launch
// detection. Static operations over the notification service of the
// running scene; without one, nothing is scheduled, counts read 0 and
// queries read false.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/services.h"
#include "rules/alarm_notification.h"

class AndroidAlarmUtility {
public:
    static constexpr const char* SMALL_ICON = kAlarmSmallIcon;

    // Character 0 voices 01-05, then characters 1, 2 and 3 likewise.
    static void InitChannel();
    static void RegisterChannel(const std::string& cannelId, const std::string& title, const std::string& description,
                                const std::string& soundName);
    // Every scheduled notification, then every notification at all.
    static void AllClear();
    static void DisplayedClear();
    static int GetDisplayedCount();
    // Schedules the alarm notification at the next hour:minute:second at
    // least a second away; -1 (nothing scheduled) for an empty weekday mask
    // or a service without channels.
    static int RequestTime(const std::string& title, const std::string& message, int hour, int minute, int second,
                           int weekDay, const std::string& cannelId);
    static bool AlarmSupported();
    static bool BootFromNotification();
    static std::string _cannelId2LargeIcon(const std::string& cannelId);
    // The alarm rings on screen at `now`: the service need not ring it too.
    static void AlarmRingsInApp(const DateTime& now);
    // A snooze given in the app (none: no snooze waits), so it rings with the window closed too.
    static void AlarmSnoozed(const std::optional<DateTime>& until, int key = 0);
    static int SnoozeKey();
    static void ScheduleAdded(const std::vector<AddedAlarmNotification>& alarms);
    static void RingLengths(int snoozeSeconds, int ringSeconds, bool gentleStart);
    // The ring of the alarm minute `minute` was answered on screen; whether it was, anywhere.
    static void AlarmAnsweredInApp(const DateTime& minute);
    static bool AlarmAnswered(const DateTime& minute);
    // The snooze that waits (chosen in the window or the notification), if one does.
    static std::optional<DateTime> Snooze();
    static std::optional<ScheduledNotification> ScheduledAlarm();

    // --- pure rules -------------------------------------------------------
    // The first moment at hour:minute:second, today or tomorrow, that is
    // more than a second after `now`.
    static DateTime FireTime(const DateTime& now, int hour, int minute, int second);
    // "Week:0x3E" for Monday to Friday.
    static std::string WeekIntent(int weekDay);
    static ScheduledNotification MakeNotification(const std::string& title, const std::string& message,
                                                  const DateTime& fire, int weekDay, const std::string& cannelId);
    static NotificationChannel MakeChannel(const std::string& cannelId, const std::string& title,
                                           const std::string& description, const std::string& soundName);
};

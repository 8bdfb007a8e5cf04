/*
 * Passes the app's alarm requests to the notification service of the running scene, and builds the
 * channels and notifications it is given. The service is looked up anew in each operation, so a
 * call made while there is no LocalNotificationManager does nothing or returns a neutral value.
 * The fire time, week text, icon and notification layout come from rules/alarm_notification.h.
 * DateManager drives most of this: it clears and schedules the main alarm, hands over the added
 * ones, and reports rings, answers and snoozes.
 */
#include "clock/android_alarm_utility.h"

#include <cstdio>

#include "character/char_manager.h"
#include "clock/local_notification_manager.h"
#include "platform/engine/runtime.h"
#include "platform/engine/translation.h"
#include "rules/alarm_notification.h"

namespace {

// The service of the running scene, if there is one.
NotificationService* Service() {
    // Not cached: the service belongs to the runtime of the current manager and is reached only
    // through it.
    return LocalNotificationManager::Instance ? &LocalNotificationManager::Instance->runtime().notifications()
                                              : nullptr;
}

constexpr int kAlarmVoicesWithChannel = 5;  // the sixth, the birthday voice, has none

}  // namespace

// --- pure rules -------------------------------------------------------------------------

DateTime AndroidAlarmUtility::FireTime(const DateTime& now, int hour, int minute, int second) {
    return AlarmFireTime(now, hour, minute, second);
}

std::string AndroidAlarmUtility::WeekIntent(int weekDay) { return AlarmWeekIntent(weekDay); }

std::string AndroidAlarmUtility::_cannelId2LargeIcon(const std::string& cannelId) {
    return LargeIconOfChannel(cannelId);
}

ScheduledNotification AndroidAlarmUtility::MakeNotification(const std::string& title, const std::string& message,
                                                            const DateTime& fire, int weekDay,
                                                            const std::string& cannelId) {
    return AlarmNotificationOf(title, message, fire, weekDay, cannelId);
}

NotificationChannel AndroidAlarmUtility::MakeChannel(const std::string& cannelId, const std::string& title,
                                                     const std::string& description, const std::string& soundName) {
    // Alarm channels differ only in id, texts and sound; importance and lock-screen visibility are
    // the same for each.
    NotificationChannel c;
    c.id = cannelId;
    c.name = title;
    c.description = description;
    c.importance = NotificationImportance::High;
    c.sound = soundName;
    c.lockScreenVisibility = LockScreenVisibility::Private;
    return c;
}

// --- service operations ---------------------------------------------------------------------

void AndroidAlarmUtility::InitChannel() {
    NotificationService* s = Service();
    if (!s) return;
    std::vector<NotificationChannel> channels;
    for (int c = 0; c < CharManager::CharMax; ++c) {
        for (int v = 0; v < kAlarmVoicesWithChannel; ++v) {
            char number[12];  // room for any int: GCC at -O1 cannot see the range
            std::snprintf(number, sizeof number, "%02d", v + 1);
            // The voice's clip name is both the channel id and its sound, so the channel a
            // notification names also decides which voice it plays. The number shown counts from
            // 1: v = 0 gives "01".
            const std::string id(CharManager::charAlarmVoice[c][v]);
            const std::string name = FillIn(Tr("{1}のアラーム{2}"), {Tr(CharManager::charName[c]), number});
            channels.push_back(MakeChannel(id, name, name, id));
        }
    }
    s->RegisterChannels(channels);  // at every start: one write of the schedule, not one a channel
}

void AndroidAlarmUtility::RegisterChannel(const std::string& cannelId, const std::string& title,
                                          const std::string& description, const std::string& soundName) {
    if (NotificationService* s = Service()) s->RegisterChannel(MakeChannel(cannelId, title, description, soundName));
}

void AndroidAlarmUtility::AllClear() {
    if (NotificationService* s = Service()) {
        // This takes a waiting snooze with it. DateManager::ApplyNotification therefore reads
        // Snooze() before clearing and hands it back afterwards.
        s->CancelAllScheduled();
        s->CancelAll();
    }
}

void AndroidAlarmUtility::DisplayedClear() {
    if (NotificationService* s = Service()) s->CancelAllDisplayed();
}

int AndroidAlarmUtility::GetDisplayedCount() {
    NotificationService* s = Service();
    return s ? s->DisplayedCount() : 0;
}

int AndroidAlarmUtility::RequestTime(const std::string& title, const std::string& message, int hour, int minute,
                                     int second, int weekDay, const std::string& cannelId) {
    // The caller cannot tell the refusals apart by the -1, so ApplyNotification checks the mask
    // and AlarmSupported() itself before it reports a failure.
    if (weekDay == 0 || !AlarmSupported()) return -1;
    NotificationService* s = Service();
    if (!s) return -1;
    // A non-null service means LocalNotificationManager::Instance is set, so it can be
    // dereferenced here. The weekday mask plays no part in this time: at 06:59:30 an alarm for
    // 7:00:00 gets today, at 07:00:00 tomorrow, and the mask travels in the notification.
    const DateTime fire = FireTime(LocalNotificationManager::Instance->runtime().clock().Now(), hour, minute, second);
    return s->Schedule(MakeNotification(title, message, fire, weekDay, cannelId));
}

bool AndroidAlarmUtility::AlarmSupported() {
    NotificationService* s = Service();
    return s && s->UsesChannels();
}

bool AndroidAlarmUtility::BootFromNotification() {
    NotificationService* s = Service();
    return s && s->LaunchNotification().has_value();
}

int AndroidAlarmUtility::SnoozeKey() {
    NotificationService* s = Service();
    // 0 is also the key DateManager gives the main alarm, so the result means something only while
    // Snooze() returns a time. Read it before AlarmSnoozed(nullopt) clears the snooze, as
    // _checkSnooze does.
    return s ? s->SnoozeKey() : 0;
}

void AndroidAlarmUtility::ScheduleAdded(const std::vector<AddedAlarmNotification>& alarms) {
    // An empty list is passed on too; DateManager::ApplyAdded sends one when no added alarm is on.
    if (NotificationService* s = Service()) s->ScheduleAdded(alarms);
}

void AndroidAlarmUtility::AlarmSnoozed(const std::optional<DateTime>& until, int key) {
    // The key names the alarm that was snoozed, 0 for the main one, so the later ring can show the
    // right name.
    if (NotificationService* s = Service()) s->AlarmSnoozedOf(until, key);
}

void AndroidAlarmUtility::RingLengths(int snoozeSeconds, int ringSeconds, bool gentleStart) {
    if (NotificationService* s = Service()) s->RingLengths(snoozeSeconds, ringSeconds, gentleStart);
}

// Rings are identified by their minute, so seconds and milliseconds are cut here: 7:05:23.400 is
// reported as 7:05:00.000.
void AndroidAlarmUtility::AlarmRingsInApp(const DateTime& now) {
    if (NotificationService* s = Service())
        s->AlarmRingsInApp(DateTime{now.year, now.month, now.day, now.hour, now.minute, 0, 0});
}

// Unlike AlarmRingsInApp this passes the time as given, so the caller must cut it to the minute;
// DateManager uses the minute stored with the ring.
void AndroidAlarmUtility::AlarmAnsweredInApp(const DateTime& minute) {
    if (NotificationService* s = Service()) s->AlarmAnsweredInApp(minute);
}

bool AndroidAlarmUtility::AlarmAnswered(const DateTime& minute) {
    NotificationService* s = Service();
    // Without a service the answer is false, which lets DateManager go on and ring.
    return s && s->AlarmAnswered(minute);
}

std::optional<DateTime> AndroidAlarmUtility::Snooze() {
    NotificationService* s = Service();
    return s ? s->Snooze() : std::nullopt;
}

std::optional<ScheduledNotification> AndroidAlarmUtility::ScheduledAlarm() {
    NotificationService* s = Service();
    // DateManager::EnsureNotification compares this with what the settings ask for and schedules
    // again when they differ.
    return s ? s->ScheduledAlarm() : std::nullopt;
}

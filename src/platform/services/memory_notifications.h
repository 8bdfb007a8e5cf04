#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/services.h"

// Keeps everything in memory (the headless backend and the tests) and
// reports each call as a `notify` trace event. With a clock, a scheduled
// notification whose time has come counts as displayed.
class MemoryNotificationService : public NotificationService {
public:
    explicit MemoryNotificationService(const LocalClock* clock = nullptr, Trace* trace = nullptr)
        : clock_(clock), trace_(trace) {}
    void RegisterChannel(const NotificationChannel& c) override;
    int Schedule(const ScheduledNotification& n) override;
    void CancelAllScheduled() override;
    void CancelAll() override;
    void CancelAllDisplayed() override;
    int DisplayedCount() override;
    std::optional<ScheduledNotification> LaunchNotification() const override { return launchedFrom; }
    bool UsesChannels() const override { return usesChannels; }
    void AlarmRingsInApp(const DateTime& minute) override;
    void AlarmSnoozed(const std::optional<DateTime>& until) override { AlarmSnoozedOf(until, 0); }
    void AlarmSnoozedOf(const std::optional<DateTime>& until, int key) override;
    int SnoozeKey() override { return snoozeKey; }
    void ScheduleAdded(const std::vector<AddedAlarmNotification>& alarms) override;
    std::vector<AddedAlarmNotification> ScheduledAdded() override { return added; }
    void RingLengths(int snoozeSeconds, int ringSeconds, bool gentleStart) override;
    void AlarmAnsweredInApp(const DateTime& minute) override;
    bool AlarmAnswered(const DateTime& minute) override;
    std::optional<DateTime> Snooze() override { return snooze; }
    std::optional<ScheduledNotification> ScheduledAlarm() override;
    std::string SleepWakeProblem() override { return sleepWakeProblem; }

    std::optional<DateTime> snooze;
    int snoozeKey = 0;
    std::vector<AddedAlarmNotification> added;
    int snoozeSeconds = 600, ringSeconds = 900;
    bool gentleStart = true;
    std::vector<NotificationChannel> channels;
    std::vector<ScheduledNotification> scheduled;
    std::vector<ScheduledNotification> displayed;
    std::optional<ScheduledNotification> launchedFrom;
    bool usesChannels = true;
    std::optional<DateTime> answered;  // the latest answered alarm minute
    std::string sleepWakeProblem;      // nothing wakes a headless run; a test may say why
    int nextId = 1;

private:
    void Deliver();  // due notifications become displayed
    void Report(std::string_view op, nlohmann::json fields);
    const LocalClock* clock_;
    Trace* trace_;
    std::optional<int> lastCount_;
};

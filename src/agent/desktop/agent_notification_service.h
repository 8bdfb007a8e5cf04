// The desktop app's notification service: hands everything to the alarm
// agent through the schedule file in the save folder and starts the agent
// when an alarm is scheduled, so the alarm rings with the window closed.
// Implements: channels, scheduling, clearing and counting on what the agent
// shows; launch detection from the command line; telling the agent whether
// the window is on screen and when the app rings an alarm itself.
// Does not: show anything itself.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "agent/alarm_schedule.h"
#include "platform/desktop/desktop_app.h"

class AgentNotificationService : public WindowNotificationService {
public:
    // `program`: this program as started (the agent is started from it; empty:
    // /proc/self/exe). `voicesDir`: the pack offered with --voices, which the
    // agent then offers too.
    AgentNotificationService(Storage& storage, Log& log, std::string dataDir, std::string assetDir,
                             std::optional<ScheduledNotification> launchedFrom, std::string program = "",
                             const std::string& voicesDir = "");
    void RegisterChannel(const NotificationChannel& channel) override;
    void RegisterChannels(const std::vector<NotificationChannel>& channels) override;
    int Schedule(const ScheduledNotification& notification) override;
    void CancelAllScheduled() override;
    void CancelAll() override;
    void CancelAllDisplayed() override;
    int DisplayedCount() override;
    std::optional<ScheduledNotification> LaunchNotification() const override { return launchedFrom_; }
    bool UsesChannels() const override { return true; }
    void AlarmRingsInApp(const DateTime& minute) override;
    void AlarmSnoozed(const std::optional<DateTime>& until) override { AlarmSnoozedOf(until, 0); }
    void AlarmSnoozedOf(const std::optional<DateTime>& until, int key) override;
    int SnoozeKey() override { return _current().snoozeOf; }
    void ScheduleAdded(const std::vector<AddedAlarmNotification>& alarms) override;
    std::vector<AddedAlarmNotification> ScheduledAdded() override;
    void RingLengths(int snoozeSeconds, int ringSeconds, bool gentleStart) override;
    void AlarmAnsweredInApp(const DateTime& minute) override;
    bool AlarmAnswered(const DateTime& minute) override;
    std::optional<DateTime> Snooze() override { return _current().snooze; }
    std::optional<ScheduledNotification> ScheduledAlarm() override { return _current().alarm; }
    // The window is shown (its clock runs) or minimised or hidden.
    void SetAppOnScreen(bool onScreen) override;
    // What the agent found out about waking a suspended machine.
    std::string SleepWakeProblem() override;

private:
    void StartAgent();
    // The file as it stands; read again only when it changed.
    const AlarmSchedule& _current();
    Storage& storage_;
    Log& log_;
    std::string dataDir_, assetDir_, program_;
    AlarmScheduleFile file_;
    std::optional<ScheduledNotification> launchedFrom_;
    // The displayed count and the snooze are asked every frame: the file is
    // read again only when it changed.
    std::filesystem::file_time_type cachedTime_{};
    AlarmSchedule cached_;
    bool isCached_ = false;
};

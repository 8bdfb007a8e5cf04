/*
 * Carries the window's alarm calls into the schedule file and makes sure an agent process is there
 * to act on them. Changes go through file_.Update, which locks, reads, edits and writes back; what
 * the agent has to ring is written first and StartAgent is called after it. Display queries go
 * through _current, a copy read again when the file's time stamp changes. An answer that cannot be
 * written to the schedule is kept in the lock file instead.
 */
#include "agent/desktop/agent_notification_service.h"

#include <algorithm>

#include "agent/wake_keeper.h"

#include "platform/desktop/desktop_services.h"

// file_ is built from the member dataDir_, because the parameter has been moved from by then;
// dataDir_ must therefore stay declared before file_. An empty `program` means the agent is
// started from this same executable.
AgentNotificationService::AgentNotificationService(Storage& storage, Log& log, std::string dataDir,
                                                   std::string assetDir,
                                                   std::optional<ScheduledNotification> launchedFrom,
                                                   std::string program, const std::string& voicesDir)
    : storage_(storage),
      log_(log),
      dataDir_(std::move(dataDir)),
      assetDir_(std::move(assetDir)),
      program_(program.empty() ? ExecutablePath() : std::move(program)),
      file_(storage, log, dataDir_ + "/SaveData/"),
      launchedFrom_(std::move(launchedFrom)) {
    // The agent rings with the voices this window plays, the offered pack included.
    std::error_code ec;
    const std::string offered =
        voicesDir.empty() ? std::string() : std::filesystem::absolute(voicesDir, ec).lexically_normal().string();
    // Runs at every start, also without a pack, so that a folder offered in an earlier run does
    // not linger. A path that cannot be made absolute is stored as none.
    file_.Update([&](AlarmSchedule& s) { s.extraVoicePack = ec ? std::string() : offered; });
    // An alarm scheduled in an earlier run needs its agent even when this run
    // schedules nothing (a session without the autostart entry).
    if (const AlarmSchedule s = file_.Read(); s.alarm || !s.added.empty()) StartAgent();
}

void AgentNotificationService::RegisterChannel(const NotificationChannel& channel) { RegisterChannels({channel}); }

void AgentNotificationService::RegisterChannels(const std::vector<NotificationChannel>& channels) {
    // Unchanged channels (every start after the first) write nothing.
    file_.Update([&](AlarmSchedule& s) {
        for (const NotificationChannel& channel : channels) {
            auto same =
                std::find_if(s.channels.begin(), s.channels.end(), [&](const auto& c) { return c.id == channel.id; });
            // Replaced in its place and not moved to the end: the order counts when Update
            // compares, so a move would cause a write.
            if (same != s.channels.end()) *same = channel;
            else s.channels.push_back(channel);
        }
    });
}

int AgentNotificationService::Schedule(const ScheduledNotification& notification) {
    int id = -1;
    const bool written = file_.Update([&](AlarmSchedule& s) {
        ScheduledNotification n = notification;
        // The id passed in is ignored. TakeId runs while the old alarm is still set, so the new
        // alarm gets a different id.
        n.id = id = s.TakeId();
        s.alarm = n;
        s.snooze.reset();
    });
    // `id` is already set when the write fails, so the result of Update has to decide.
    if (!written) return -1;
    StartAgent();
    return id;
}

// Added alarms stay; they are changed through ScheduleAdded.
void AgentNotificationService::CancelAllScheduled() {
    file_.Update([](AlarmSchedule& s) {
        s.alarm.reset();
        s.snooze.reset();
    });
}

void AgentNotificationService::CancelAll() {
    file_.Update([](AlarmSchedule& s) {
        s.alarm.reset();
        s.snooze.reset();
        s.shown.clear();
    });
}

void AgentNotificationService::CancelAllDisplayed() {
    file_.Update([](AlarmSchedule& s) { s.shown.clear(); });
}

// The reference is to cached_, which the next call may overwrite.
const AlarmSchedule& AgentNotificationService::_current() {
    std::error_code ec;
    // Taken before the file is read. If the file is replaced in between, the older time is
    // remembered and the next call reads again; the other way round that change would go unseen.
    const auto time = std::filesystem::last_write_time(file_.path(), ec);
    if (ec) {
        cached_ = {};  // no file: nothing shown, nothing scheduled
        isCached_ = false;
        return cached_;
    }
    if (isCached_ && time == cachedTime_) return cached_;
    cached_ = file_.Read();
    cachedTime_ = time;
    isCached_ = true;
    return cached_;
}

int AgentNotificationService::DisplayedCount() { return int(_current().shown.size()); }

void AgentNotificationService::AlarmRingsInApp(const DateTime& minute) {
    file_.Update([&](AlarmSchedule& s) { s.appRings = minute; });
}

void AgentNotificationService::AlarmAnsweredInApp(const DateTime& minute) {
    AlarmSchedule answered;
    const bool written = file_.Update([&](AlarmSchedule& s) {
        // Moves forward only: a late report of 7:00 does not undo an answer for 7:30.
        if (!s.answered || s.answered->ToSerialSeconds() < minute.ToSerialSeconds()) s.answered = minute;
        answered = s;
    });
    // Comes after Update has returned and released its lock, since KeepAnswer takes the same lock.
    // The copy made inside the change carries the answer here.
    if (!written) file_.KeepAnswer(answered);
}

bool AgentNotificationService::AlarmAnswered(const DateTime& minute) { return file_.Answered(minute); }

void AgentNotificationService::AlarmSnoozedOf(const std::optional<DateTime>& until, int key) {
    file_.Update([&](AlarmSchedule& s) {
        s.snooze = until;
        // Without a snooze, or with a key the file reader would refuse, this goes back to 0, the
        // main alarm.
        s.snoozeOf = until && key >= 0 && key <= AlarmSchedule::kMaxKey ? key : 0;
    });
    if (until) StartAgent();  // the snooze rings even when the window is closed before it
}

void AgentNotificationService::ScheduleAdded(const std::vector<AddedAlarmNotification>& alarms) {
    bool any = false;
    file_.Update([&](AlarmSchedule& s) {
        // The list replaces the old one: an alarm missing from it is removed, unless a snooze
        // still waits for it.
        s.added = MergeAddedAlarms(s, alarms);
        any = !s.added.empty();
    });
    if (any) StartAgent();
}

// Leaves out spent entries, those kept only for a snooze among them.
std::vector<AddedAlarmNotification> AgentNotificationService::ScheduledAdded() {
    std::vector<AddedAlarmNotification> out;
    for (const AddedScheduleEntry& e : _current().added)
        if (!e.spent) out.push_back(e.alarm);
    return out;
}

// Stored as given; lengths outside 60 to 3600 seconds are replaced by the defaults when the file
// is read.
void AgentNotificationService::RingLengths(int snoozeSeconds, int ringSeconds, bool gentleStart) {
    file_.Update([&](AlarmSchedule& s) {
        s.snoozeSeconds = snoozeSeconds;
        s.ringSeconds = ringSeconds;
        s.gentleStart = gentleStart;
    });
}

void AgentNotificationService::SetAppOnScreen(bool onScreen) {
    file_.Update([&](AlarmSchedule& s) { s.appOnScreen = onScreen; });
}

void AgentNotificationService::StartAgent() {
    // Makes repeated calls harmless, so callers need not know whether an agent runs.
    if (InstanceLock::IsHeld(dataDir_, InstanceLock::kAgentFileName)) return;
    std::string error;
    if (!SpawnDetached({program_, "--alarm-agent", "--data-dir", dataDir_, "--assets", assetDir_}, &error))
        log_.Line("cannot start the alarm agent: " + error);
}

std::string AgentNotificationService::SleepWakeProblem() {
    std::string error;
    auto bytes = storage_.ReadFile(dataDir_ + "/SaveData/" + kWakeStatusFile, 4096, &error);
    // An empty result also covers a status that is missing or cannot be read, not just one without
    // a problem.
    if (!bytes) return {};
    auto status = WakeStatusFromJson(std::string(bytes->begin(), bytes->end()));
    return status ? SleepWakeProblemText(*status) : std::string();
}

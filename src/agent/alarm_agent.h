// The alarm agent's rules, apart from any clock or desktop: when the
// scheduled alarms ring (the main one and those added beside it: the next
// day of its weekday mask, or once), snooze, the cap on an unanswered ring
// (kAlarmRingCapSeconds), the resume rule for a fire time that passed
// unseen, and keeping quiet when the app rings the alarm itself.
// The desktop agent drives it on the wall clock; the headless agent on
// virtual time. Times are local wall-clock times; how long something has
// lasted is counted on a steady clock, which a clock change does not move.
#pragma once
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "agent/alarm_schedule.h"
#include "platform/engine/translation.h"
#include "rules/alarm_notification.h"

// The answers a notification offers: a ringing alarm all three, a quiet
// notice only the first (opening the app, also a click on the bubble).
struct AgentAction {
    const char* id;     // the notification action's key
    const char* label;  // what the desktop shows
};
inline constexpr AgentAction kAgentActions[] = {
    {"default", TrNoop("開く")}, {"dismiss", TrNoop("止める")}, {"snooze", TrNoop("スヌーズ")}};
inline constexpr size_t kNoticeActionCount = 1;

// What the agent does to the world.
class AgentEffects {
public:
    virtual ~AgentEffects() = default;
    // `ringing`: the alarm itself, with the answers "止める", "開く" and "スヌーズ";
    // otherwise a quiet notice.
    virtual void Show(const ShownNotification& n, bool ringing) = 0;
    virtual void Close(int id) = 0;
    virtual void StartSound(const std::string& sound) = 0;  // loops until StopSound
    virtual void StopSound() = 0;
    // Held from the start of a ring until it stops, however it stops: the machine stays awake.
    virtual void HoldAwake(bool held) { (void)held; }
    virtual void LaunchApp() = 0;  // as opened from the notification
    // The app runs with its window on screen, so it may ring the alarm itself.
    virtual bool AppOnScreen(const AlarmSchedule& schedule) { return schedule.appOnScreen; }
    virtual void Log(std::string_view line) = 0;
};

class AlarmAgent {
public:
    // The defaults; the app's ring settings in the schedule file hold the lengths used.
    static constexpr int64_t kSnoozeSeconds = AlarmSchedule::kDefaultSnoozeSeconds;
    static constexpr int64_t kRingCapSeconds = AlarmSchedule::kDefaultRingSeconds;
    static constexpr int64_t kLateRingSeconds = 30 * 60;  // a later find is only reported
    static constexpr int64_t kAppGraceSeconds = 5;        // for the app to say it rings
    static constexpr int64_t kRetryWriteSeconds = 60;     // a schedule file that cannot be written

    enum class Answer { Open, Snooze, Dismiss };

    // `steadySeconds`: a clock that only runs forward, whatever the wall clock does.
    AlarmAgent(AlarmScheduleFile& file, AgentEffects& effects, std::function<double()> steadySeconds)
        : file_(file), fx_(effects), steady_(std::move(steadySeconds)) {}

    // At start and whenever the file changed: follows what the app did, then
    // handles whatever is due.
    void Reload(const DateTime& now);
    // Handles whatever is due at `now` (also after a sleep or a clock change).
    void Tick(const DateTime& now);
    // Makes the main alarm agree with the settings file's, while no window
    // runs to do it (the caller knows): scheduled when it is on and missing
    // or different (her, her voice, the time, the weekdays), gone when it is
    // off. A snooze that waits for it stays, but not once it is off.
    void FollowSettings(const AlarmSettings& settings, const DateTime& now);
    void OnAnswer(int id, Answer answer, const DateTime& now);
    // The next moment Tick has work; none: only the file or an answer can start any.
    std::optional<DateTime> NextWake() const;
    // The next moment an alarm rings, its snooze or its next day; none when no alarm is on.
    std::optional<DateTime> NextOccurrence() const;

    std::optional<int> ringingId() const { return ringingId_; }
    const AlarmSchedule& schedule() const { return s_; }

private:
    using Change = std::function<void(AlarmSchedule&)>;
    std::optional<DateTime> _due() const;
    std::optional<DateTime> _dueOf(int key) const;
    void _tickAlarm(int key, const DateTime& now);
    const ScheduledNotification* _snoozed() const;
    void _at(const DateTime& now);
    DateTime _wallAtSteady(double steady) const;
    void _change(Change change);
    bool _flush();
    void _sync();
    void _missed(const DateTime& due, const ScheduledNotification& content, const DateTime& now);
    // `key`: the main alarm 0, an added one its key.
    void _ring(const ScheduledNotification& content, const DateTime& minute, int key, const DateTime& now);
    void _notice(const ScheduledNotification& content, const std::string& text, const DateTime& now);
    void _stopRinging();
    // The ring of ringMinute_ was answered: no start of the app or the agent rings it again.
    void _answered();
    bool _isAnswered(const DateTime& minute) const;
    bool _rangBefore(const DateTime& due) const;
    void _removeShown(int id);
    void _capRing(const DateTime& now);
    void _handleDue(const DateTime& due, const ScheduledNotification& content, int key, const DateTime& now);
    void _handleSnooze(const DateTime& now);
    int64_t _ringCap() const { return s_.ringSeconds; }

    AlarmScheduleFile& file_;
    AgentEffects& fx_;
    std::function<double()> steady_;
    AlarmSchedule s_;  // the file with the agent's unwritten changes on top
    // What the file could not take yet; written with the next write that succeeds.
    std::vector<Change> unwritten_;
    double retryAt_ = 0;      // steady seconds
    std::set<int> onScreen_;  // ids the effects show
    std::optional<int> ringingId_;
    double ringStart_ = 0;  // steady seconds
    DateTime ringMinute_;   // the alarm minute of the ring, for the app's claim
    int ringKey_ = 0;       // whose ring: 0 the main alarm, else an added alarm's key
    DateTime now_;          // the wall clock and the steady clock at the latest call
    double steadyNow_ = 0;
};

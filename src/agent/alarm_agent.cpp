/*
 * Decides when alarms ring, are snoozed, run out or are reported as missed, and acts on the
 * desktop through the effects object. Reload, Tick, FollowSettings and OnAnswer first fix the
 * current wall and steady times with _at, then work on s_, the in-memory copy of the schedule
 * file. Edits meant for the file go through _change, which applies them at once and keeps them
 * queued until a write succeeds. A due alarm passes from _tickAlarm to _handleDue, a snooze
 * through _handleSnooze, and both end in _ring, _missed or a log line. NextWake tells the driver
 * when Tick next has work.
 */
#include "agent/alarm_agent.h"
#include "platform/engine/translation.h"

#include <algorithm>
#include <cmath>

namespace {

int64_t Seconds(const DateTime& t) { return t.ToSerialSeconds(); }
DateTime At(int64_t seconds) { return DateTime::FromSerialMillis(seconds * 1000); }
// Answers and the app's claims are matched by the minute, so 07:00:42 becomes 07:00:00.
DateTime Minute(const DateTime& t) { return DateTime{t.year, t.month, t.day, t.hour, t.minute, 0, 0}; }
DateTime Whole(const DateTime& t) { return At(Seconds(t)); }

}  // namespace

// Key 0 is the main alarm, whose stored fireTime is moved on to a day its weekday mask allows.
// Other keys are added alarms; none means there is no such alarm or it has nothing due.
std::optional<DateTime> AlarmAgent::_dueOf(int key) const {
    if (key == 0) {
        if (!s_.alarm) return std::nullopt;
        return NextDayInMask(s_.alarm->fireTime, WeekMaskOfIntent(s_.alarm->intentData));
    }
    const AddedScheduleEntry* e = s_.Added(key);
    return e ? NextDueOf(*e) : std::nullopt;
}

std::optional<DateTime> AlarmAgent::_due() const {
    std::optional<DateTime> next;
    for (int key : s_.Keys())
        if (auto due = _dueOf(key); due && (!next || Seconds(*due) < Seconds(*next))) next = due;
    return next;
}

void AlarmAgent::_at(const DateTime& now) {
    now_ = now;
    steadyNow_ = steady_();
}

// The wall-clock moment a steady time falls on, as the clocks stand now.
DateTime AlarmAgent::_wallAtSteady(double steady) const {
    // Rounded up to whole seconds, as the wall clock is kept: steady 100.2 seen from 90.0 gives 11
    // seconds ahead. A moment already past gives 0, and the upper bound is the longest ring plus
    // the retry wait.
    const double ahead =
        std::clamp(std::ceil(steady - steadyNow_), 0.0, double(AlarmSchedule::kMaxLengthSeconds + kRetryWriteSeconds));
    return At(Seconds(now_) + int64_t(ahead));
}

// Takes the earliest of the ring's cap, the write retry, the snooze and the alarms' due times.
// With the window on screen the last two move by kAppGraceSeconds: an alarm of 07:00:00 wakes the
// agent at 07:00:05, since before that it may only wait for the app to claim the ring.
std::optional<DateTime> AlarmAgent::NextWake() const {
    std::optional<int64_t> next;
    auto consider = [&next](int64_t t) { next = next ? std::min(*next, t) : t; };
    if (ringingId_) consider(Seconds(_wallAtSteady(ringStart_ + double(_ringCap()))));
    if (!unwritten_.empty()) consider(Seconds(_wallAtSteady(retryAt_)));
    if (s_.snooze) consider(Seconds(*s_.snooze) + (s_.appOnScreen ? kAppGraceSeconds : 0));
    for (int key : s_.Keys())
        if (auto due = _dueOf(key)) consider(Seconds(*due) + (s_.appOnScreen ? kAppGraceSeconds : 0));
    if (!next) return std::nullopt;
    return At(*next);
}

// Gives the ring time itself, without the grace that NextWake adds. A snooze counts only while
// _snoozed finds an alarm to ring, because _handleSnooze drops one that has none.
std::optional<DateTime> AlarmAgent::NextOccurrence() const {
    std::optional<DateTime> next = _due();
    if (s_.snooze && _snoozed() && (!next || Seconds(*s_.snooze) < Seconds(*next))) next = s_.snooze;
    return next;
}

// A change runs here on s_ and again in _flush on what the file then holds, repeatedly if writes
// fail. It must therefore capture values, not pointers into s_, and must cope with a schedule that
// differs from s_.
void AlarmAgent::_change(Change change) {
    change(s_);
    unwritten_.push_back(std::move(change));
    _flush();
}

// Writes the unwritten changes over what the file holds now; on a failure
// they stay in memory and the write is tried again later.
bool AlarmAgent::_flush() {
    if (unwritten_.empty()) return true;
    AlarmSchedule merged;
    const bool written = file_.Update([&](AlarmSchedule& f) {
        for (const Change& c : unwritten_) c(f);
        merged = f;
    });
    if (!written) {
        // Counted on the steady clock, so that setting the wall clock back does not put off the
        // retry.
        retryAt_ = steadyNow_ + kRetryWriteSeconds;
        // An answer must outlive this process even on a full disk.
        if (s_.answered) file_.KeepAnswer(s_);
        return false;
    }
    unwritten_.clear();
    // Taking the merged result brings in whatever the app wrote meanwhile; pointers and references
    // into the old s_ must not be used after this.
    s_ = merged;
    return true;
}

void AlarmAgent::_sync() {
    // A successful flush has already left the merged file in s_. Otherwise the file is read and
    // the pending changes are laid over it, so that an unwritten answer is not forgotten.
    if (!unwritten_.empty() && _flush()) return;
    s_ = file_.Read();
    for (const Change& c : unwritten_) c(s_);
}

void AlarmAgent::Reload(const DateTime& nowExact) {
    _at(Whole(nowExact));
    _sync();
    // The app cleared what it had: nothing of it stays on the desktop.
    for (auto it = onScreen_.begin(); it != onScreen_.end();) {
        const int id = *it;
        bool kept = std::any_of(s_.shown.begin(), s_.shown.end(), [id](const auto& n) { return n.id == id; });
        if (kept) {
            ++it;
            continue;
        }
        if (ringingId_ == id) {
            _stopRinging();
            _answered();  // the app opened on it
        }
        fx_.Close(id);
        it = onScreen_.erase(it);
    }
    // What an earlier agent showed before a restart comes back, quietly.
    for (const auto& n : s_.shown)
        if (!onScreen_.count(n.id)) {
            // Only the notification returns: no sound starts and ringingId_ stays unset, so the
            // ring cap does not apply to it.
            fx_.Show(n, false);
            onScreen_.insert(n.id);
        }
    // The app rings this minute itself: one alarm at a time.
    if (ringingId_ && s_.appRings && *s_.appRings == ringMinute_) {
        // Copied because _stopRinging resets ringingId_. The minute is not marked as answered
        // here, as the app's own ring takes over.
        const int id = *ringingId_;
        fx_.Log("the app rings the alarm of " + NotificationTimeText(ringMinute_) + " itself; the agent stops");
        _stopRinging();
        _removeShown(id);
    }
    // Comes last, so that due alarms are judged by the claims and answers just read.
    Tick(now_);
}

void AlarmAgent::Tick(const DateTime& nowExact) {
    _at(Whole(nowExact));
    const DateTime now = now_;
    if (!unwritten_.empty() && steadyNow_ >= retryAt_) _flush();
    // A ring past its cap ends before anything due is looked at, so its minute already counts as
    // answered in the checks that follow.
    if (ringingId_ && steadyNow_ >= ringStart_ + double(_ringCap())) _capRing(now);
    _handleSnooze(now);
    for (int key : s_.Keys()) _tickAlarm(key, now);
}

namespace {
// Whether the schedule's main alarm is the one wanted (none: no alarm).
bool AlarmAgrees(const AlarmSchedule& s, const std::optional<ScheduledNotification>& wanted) {
    return wanted ? s.alarm && RingsAs(*s.alarm, *wanted, false) : !s.alarm;
}
}  // namespace

void AlarmAgent::FollowSettings(const AlarmSettings& settings, const DateTime& nowExact) {
    _at(Whole(nowExact));
    _sync();
    if (settings.hour < 0 || settings.hour > 23 || settings.minute < 0 || settings.minute > 59) {
        fx_.Log("the settings file's alarm time " + std::to_string(settings.hour) + ":" +
                std::to_string(settings.minute) + " is no time of day; the schedule is left as it is");
        return;
    }
    const std::optional<ScheduledNotification> wanted = SettingsAlarm(settings, now_);
    if (AlarmAgrees(s_, wanted)) return;
    if (!wanted) fx_.Log("the alarm is off in the settings file; it no longer rings");
    else
        fx_.Log(std::string(s_.alarm ? "the schedule does not agree with the settings file"
                                     : "no alarm is scheduled for the alarm the settings file has on") +
                "; it is scheduled: " + wanted->title + " at " + ShortTimeText(wanted->fireTime) + " (" +
                wanted->intentData + ", " + wanted->channelId + ")");
    _change([wanted](AlarmSchedule& f) {
        // Checked again on the schedule being edited: the app may have set the alarm in the
        // meantime, and replacing a matching one would only give it a new id.
        if (AlarmAgrees(f, wanted)) return;
        if (!wanted) {
            f.alarm.reset();
            // Only a snooze of the main alarm goes with it; one that belongs to an added alarm
            // stays.
            if (f.snoozeOf == 0) f.snooze.reset();
            return;
        }
        ScheduledNotification n = *wanted;
        // The id comes from the schedule being edited, so it is taken anew each time the change is
        // applied.
        n.id = f.TakeId();
        f.alarm = n;
    });
}

void AlarmAgent::_tickAlarm(int key, const DateTime& now) {
    auto due = _dueOf(key);
    if (!due || Seconds(*due) > Seconds(now)) return;
    // A copy, because each _change below can replace s_ and with it the entry this points to.
    const ScheduledNotification content = *s_.AlarmOf(key);
    const bool appMayRing = s_.appOnScreen && fx_.AppOnScreen(s_) && Seconds(now) < Seconds(*due) + kAppGraceSeconds;
    if (key != 0 && s_.Added(key)->alarm.once) {
        if (appMayRing) return;
        // Marked as spent before it is handled, so that the next Tick does not find the same
        // single occurrence due again.
        _change([key](AlarmSchedule& f) {
            if (AddedScheduleEntry* e = f.Added(key)) e->spent = true;
        });
        _handleDue(*due, content, key, now);
        return;
    }
    // Several occurrences may have passed unseen (the machine was off): only
    // the last one is reported, and the search goes on from the next day.
    const int mask = WeekMaskOfIntent(content.intentData);
    const DateTime last = *LastDayInMask(*due, now, mask);
    std::optional<DateTime> report = last;
    // With a mask of every weekday, an alarm due Monday 07:00 and first looked at on Thursday
    // 07:10 has Thursday 07:00 as its last occurrence, and the search goes on from Friday 07:00.
    DateTime from = At(Seconds(last) + 86400);
    if (s_.appOnScreen && fx_.AppOnScreen(s_) && Seconds(now) < Seconds(last) + kAppGraceSeconds) {
        // The app may ring this one itself: it waits, only an earlier one is handled now.
        from = last;
        // In the same case at Thursday 07:00:03, with the window on screen, Wednesday 07:00 is
        // reported and Thursday stays due. Had only Thursday been due, there would be nothing to
        // report yet.
        report = Seconds(last) - 86400 >= Seconds(*due) ? LastDayInMask(*due, At(Seconds(last) - 86400), mask)
                                                        : std::nullopt;
    }
    const int id = content.id;
    // Moved on before the ring, so that the next Tick does not find this occurrence again. While a
    // lone occurrence waits out the grace time nothing moves and no write is made.
    if (Seconds(from) > Seconds(content.fireTime))
        _change([key, id, from](AlarmSchedule& f) {
            // An alarm with another id was scheduled in the meantime and keeps its own fireTime.
            if (ScheduledNotification* a = f.AlarmOf(key); a && a->id == id) a->fireTime = from;
        });
    if (report) _handleDue(*report, content, key, now);
}

// The alarm a waiting snooze rings again; the main alarm when its own is gone.
const ScheduledNotification* AlarmAgent::_snoozed() const {
    const ScheduledNotification* a = s_.AlarmOf(s_.snoozeOf);
    return a ? a : s_.AlarmOf(0);
}

void AlarmAgent::_handleSnooze(const DateTime& now) {
    if (!s_.snooze || Seconds(now) < Seconds(*s_.snooze)) return;
    const DateTime when = *s_.snooze;
    // A snooze given in the window rings there while the window is on screen.
    if (s_.appOnScreen && fx_.AppOnScreen(s_) && Seconds(now) < Seconds(when) + kAppGraceSeconds) return;
    // Worked out before the change below resets snoozeOf.
    const int key = s_.AlarmOf(s_.snoozeOf) ? s_.snoozeOf : 0;
    _change([](AlarmSchedule& f) {
        f.snooze.reset();
        f.snoozeOf = 0;
    });
    // Looked up after the change, since the write may have brought in a schedule from which the
    // alarm is gone.
    const ScheduledNotification* alarm = s_.AlarmOf(key);
    if (!alarm) return;
    const ScheduledNotification content = *alarm;
    if (s_.appRings && *s_.appRings == Minute(when)) {
        fx_.Log("the app rang the snooze of " + NotificationTimeText(when) + " itself");
    } else if (_isAnswered(Minute(when))) {
        fx_.Log("the snooze of " + NotificationTimeText(when) + " was answered already");
    } else if (Seconds(now) - Seconds(when) < kLateRingSeconds) {
        _ring(content, Minute(when), key, now);
    } else {
        _missed(when, content, now);
    }
}

// Settles one occurrence: silent if its minute is already ringing, claimed by the app or answered,
// rung if less than kLateRingSeconds late, otherwise reported. An alarm of 07:00 still rings at
// 07:29:59; at 07:30:00 it only gives a notice.
void AlarmAgent::_handleDue(const DateTime& due, const ScheduledNotification& content, int key, const DateTime& now) {
    if (ringingId_ && ringMinute_ == Minute(due)) {
        fx_.Log("the alarm " + content.title + " of " + NotificationTimeText(due) + " rings with another one");
        return;
    }
    if (s_.appRings && *s_.appRings == Minute(due)) {
        fx_.Log("the app rang the alarm of " + NotificationTimeText(due) + " itself");
        return;
    }
    if (_isAnswered(Minute(due))) {
        fx_.Log("the alarm of " + NotificationTimeText(due) + " was answered already");
        return;
    }
    // With ringSeconds at 300, a recorded ring of 07:00 is rung again at 07:04 but no longer at
    // 07:05.
    if (_rangBefore(due) && Seconds(now) - Seconds(due) >= _ringCap()) {
        // Its answer may have been lost (a full disk): a ring that would have
        // ended by now counts as answered.
        fx_.Log("the alarm of " + NotificationTimeText(due) +
                " rang before and its ring would be over; it counts as answered");
        return;
    }
    if (Seconds(now) - Seconds(due) < kLateRingSeconds) {
        _ring(content, Minute(due), key, now);
    } else {
        _missed(due, content, now);
    }
}

void AlarmAgent::_missed(const DateTime& due, const ScheduledNotification& content, const DateTime& now) {
    const int64_t late = Seconds(now) - Seconds(due);
    fx_.Log("the alarm of " + NotificationTimeText(due) + " passed unseen (" + std::to_string(late / 60) +
            " minutes ago)");
    _notice(content, FillIn(Tr("{1}のアラームの時刻を過ぎていました"), {ShortTimeText(due)}), now);
}

void AlarmAgent::_ring(const ScheduledNotification& content, const DateTime& minute, int key, const DateTime& now) {
    if (ringingId_) _capRing(now);  // a new ring replaces one still going
    // Set only after the cap above, which still needs the old ring's minute for its answer and its
    // notice.
    ringMinute_ = minute;
    ringKey_ = key;
    const ShownNotification shown{s_.TakeId(), content, now, false};
    // Recorded before it is shown, so that an agent started later can find the ring among the
    // shown notifications.
    _change([shown](AlarmSchedule& f) { f.AddShown(shown); });
    const NotificationChannel* channel = s_.Channel(content.channelId);
    fx_.Show(shown, true);
    onScreen_.insert(shown.id);
    // An unknown channel falls back to the channel id as the sound's name.
    fx_.StartSound(channel ? channel->sound : content.channelId);
    fx_.HoldAwake(true);
    ringingId_ = shown.id;
    ringStart_ = steadyNow_;
    fx_.Log("alarm " + content.title + " rings at " + NotificationTimeText(now));
}

void AlarmAgent::_notice(const ScheduledNotification& content, const std::string& text, const DateTime& now) {
    // Marked as missed, so that _rangBefore does not take this notice for a ring.
    ShownNotification shown{s_.TakeId(), content, now, true};
    shown.content.text = text;
    _change([shown](AlarmSchedule& f) { f.AddShown(shown); });
    fx_.Show(shown, false);
    onScreen_.insert(shown.id);
}

// Leaves ringMinute_ and ringKey_ as they are: _answered, the cap's notice and a snooze read them
// after the ring has stopped.
void AlarmAgent::_stopRinging() {
    if (!ringingId_) return;
    fx_.StopSound();
    fx_.HoldAwake(false);
    ringingId_.reset();
}

void AlarmAgent::_answered() {
    const DateTime minute = ringMinute_;
    _change([minute](AlarmSchedule& f) {
        // The mark only moves forward: with 07:30 answered, a later answer to 07:00 leaves it at
        // 07:30.
        if (!f.answered || Seconds(*f.answered) < Seconds(minute)) f.answered = minute;
    });
}

// One mark covers all earlier minutes too: 07:30 answered also silences a late 07:00, but not
// 07:31.
bool AlarmAgent::_isAnswered(const DateTime& minute) const {
    return s_.answered && Seconds(*s_.answered) >= Seconds(minute);
}

// The file records a ring of this occurrence that was never followed by its end.
bool AlarmAgent::_rangBefore(const DateTime& due) const {
    return std::any_of(s_.shown.begin(), s_.shown.end(), [&due](const ShownNotification& n) {
        // For an alarm due at 07:00 a ring shown at 07:12 matches, one shown at 07:30 does not.
        return !n.missed && Seconds(n.at) >= Seconds(Minute(due)) && Seconds(n.at) - Seconds(due) < kLateRingSeconds;
    });
}

// The desktop is told to close only what it shows; the record leaves the schedule in either case.
void AlarmAgent::_removeShown(int id) {
    if (onScreen_.erase(id)) fx_.Close(id);
    _change([id](AlarmSchedule& f) { std::erase_if(f.shown, [id](const auto& n) { return n.id == id; }); });
}

// Needs a ring in progress, as ringingId_ is read without a check.
void AlarmAgent::_capRing(const DateTime& now) {
    const int id = *ringingId_;
    auto it = std::find_if(s_.shown.begin(), s_.shown.end(), [id](const auto& n) { return n.id == id; });
    std::optional<ScheduledNotification> content;
    // Copied now, because the steps below remove this record and can replace s_.
    if (it != s_.shown.end()) content = it->content;
    _stopRinging();
    _answered();
    _removeShown(id);
    fx_.Log("nobody answered the alarm; it stopped after " + std::to_string(_ringCap() / 60) + " minutes");
    if (content)
        _notice(*content, FillIn(Tr("{1}のアラームは応答がないまま止まりました"), {ShortTimeText(ringMinute_)}), now);
}

void AlarmAgent::OnAnswer(int id, Answer answer, const DateTime& nowExact) {
    _at(Whole(nowExact));
    const DateTime now = now_;
    // False for a quiet notice and for a ring brought back after a restart; such an answer stops
    // no sound and marks no minute as answered.
    const bool wasRinging = ringingId_ == id;
    if (wasRinging) {
        _stopRinging();
        _answered();
    }
    switch (answer) {
    case Answer::Open:
        // Kept as displayed: the app clears it when it starts.
        fx_.LaunchApp();
        break;
    case Answer::Snooze: {
        _removeShown(id);
        // Counted from the answer, not from the alarm's time: with snoozeSeconds at 300, an answer
        // at 07:02:10 rings again at 07:07:10.
        const DateTime until = At(Seconds(now) + s_.snoozeSeconds);
        // ringKey_ belongs to the current or latest ring, so a snooze of any other notification
        // goes to the main alarm.
        const int key = wasRinging ? ringKey_ : 0;
        _change([until, key](AlarmSchedule& f) {
            f.snooze = until;
            f.snoozeOf = key;
        });
        fx_.Log("snoozed until " + NotificationTimeText(until));
        break;
    }
    case Answer::Dismiss: _removeShown(id); break;
    }
}

#include "agent/alarm_agent.h"

#include <algorithm>

namespace {

int64_t Seconds(const DateTime& t) { return t.ToSerialSeconds(); }
DateTime At(int64_t seconds) { return DateTime::FromSerialMillis(seconds * 1000); }
DateTime Minute(const DateTime& t) { return DateTime{t.year, t.month, t.day, t.hour, t.minute, 0, 0}; }
DateTime Whole(const DateTime& t) { return At(Seconds(t)); }

}  // namespace

std::optional<DateTime> AlarmAgent::_due() const {
    if (!s_.alarm) return std::nullopt;
    return NextDayInMask(s_.alarm->fireTime, WeekMaskOfIntent(s_.alarm->intentData));
}

std::optional<DateTime> AlarmAgent::NextWake() const {
    std::optional<int64_t> next;
    auto consider = [&next](int64_t t) { next = next ? std::min(*next, t) : t; };
    if (ringingId_) consider(Seconds(ringStart_) + kRingCapSeconds);
    if (s_.snooze) consider(Seconds(*s_.snooze));
    if (auto due = _due()) consider(Seconds(*due) + (s_.appOnScreen ? kAppGraceSeconds : 0));
    if (!next) return std::nullopt;
    return At(*next);
}

void AlarmAgent::Reload(const DateTime& now) {
    s_ = file_.Read();
    // The app cleared what it had: nothing of it stays on the desktop.
    for (auto it = onScreen_.begin(); it != onScreen_.end();) {
        const int id = *it;
        bool kept = std::any_of(s_.shown.begin(), s_.shown.end(), [id](const auto& n) { return n.id == id; });
        if (kept) {
            ++it;
            continue;
        }
        if (ringingId_ == id) _stopRinging();
        fx_.Close(id);
        it = onScreen_.erase(it);
    }
    // What an earlier agent showed before a restart comes back, quietly.
    for (const auto& n : s_.shown)
        if (!onScreen_.count(n.id)) {
            fx_.Show(n, false);
            onScreen_.insert(n.id);
        }
    // The app rings this minute itself: one alarm at a time.
    if (ringingId_ && s_.appRings && *s_.appRings == ringMinute_) {
        const int id = *ringingId_;
        fx_.Log("the app rings the alarm of " + NotificationTimeText(ringMinute_) + " itself; the agent stops");
        _stopRinging();
        _removeShown(id);
    }
    Tick(now);
}

void AlarmAgent::Tick(const DateTime& nowExact) {
    const DateTime now = Whole(nowExact);
    if (ringingId_ && Seconds(now) >= Seconds(ringStart_) + kRingCapSeconds) _capRing(now);
    if (s_.snooze && Seconds(now) >= Seconds(*s_.snooze)) {
        const DateTime when = *s_.snooze;
        file_.Update([&](AlarmSchedule& f) {
            f.snooze.reset();
            s_ = f;
        });
        s_.snooze.reset();
        if (s_.alarm && Seconds(now) - Seconds(when) < kLateRingSeconds) {
            ringMinute_ = Minute(when);
            _ring(*s_.alarm, now);
        }
    }
    // Several occurrences may have passed unseen (the machine was off): only
    // the last one is reported, and the search goes on from the next day.
    std::optional<DateTime> last;
    for (auto due = _due(); due && Seconds(*due) <= Seconds(now); due = _due()) {
        if (s_.appOnScreen && fx_.AppOnScreen(s_) && Seconds(now) < Seconds(*due) + kAppGraceSeconds) break;
        last = due;
        const int id = s_.alarm->id;
        const DateTime from = At(Seconds(*due) + 86400);
        file_.Update([&](AlarmSchedule& f) {
            if (f.alarm && f.alarm->id == id) f.alarm->fireTime = from;
            s_ = f;
        });
        if (s_.alarm && s_.alarm->id == id) s_.alarm->fireTime = from;  // even when the file cannot be written
        else break;
    }
    if (last) _handleDue(*last, now);
}

void AlarmAgent::_handleDue(const DateTime& due, const DateTime& now) {
    if (!s_.alarm) return;
    if (s_.appRings && *s_.appRings == Minute(due)) {
        fx_.Log("the app rang the alarm of " + NotificationTimeText(due) + " itself");
        return;
    }
    const int64_t late = Seconds(now) - Seconds(due);
    if (late < kLateRingSeconds) {
        ringMinute_ = Minute(due);
        _ring(*s_.alarm, now);
    } else {
        fx_.Log("the alarm of " + NotificationTimeText(due) + " passed unseen (" + std::to_string(late / 60) +
                " minutes ago)");
        _notice(*s_.alarm, ShortTimeText(due) + "のアラームの時刻を過ぎていました", now);
    }
}

void AlarmAgent::_ring(const ScheduledNotification& content, const DateTime& now) {
    if (ringingId_) _capRing(now);  // a new ring replaces one still going
    ShownNotification shown{0, content, now, false};
    file_.Update([&](AlarmSchedule& f) {
        shown.id = f.nextId++;
        f.shown.push_back(shown);
        s_ = f;
    });
    const NotificationChannel* channel = s_.Channel(content.channelId);
    fx_.Show(shown, true);
    onScreen_.insert(shown.id);
    fx_.StartSound(channel ? channel->sound : content.channelId);
    ringingId_ = shown.id;
    ringStart_ = now;
    fx_.Log("alarm " + content.title + " rings at " + NotificationTimeText(now));
}

void AlarmAgent::_notice(const ScheduledNotification& content, const std::string& text, const DateTime& now) {
    ShownNotification shown{0, content, now, true};
    shown.content.text = text;
    file_.Update([&](AlarmSchedule& f) {
        shown.id = f.nextId++;
        f.shown.push_back(shown);
        s_ = f;
    });
    fx_.Show(shown, false);
    onScreen_.insert(shown.id);
}

void AlarmAgent::_stopRinging() {
    if (!ringingId_) return;
    fx_.StopSound();
    ringingId_.reset();
}

void AlarmAgent::_removeShown(int id) {
    if (onScreen_.erase(id)) fx_.Close(id);
    file_.Update([&](AlarmSchedule& f) {
        std::erase_if(f.shown, [id](const auto& n) { return n.id == id; });
        s_ = f;
    });
    std::erase_if(s_.shown, [id](const auto& n) { return n.id == id; });
}

void AlarmAgent::_capRing(const DateTime& now) {
    const int id = *ringingId_;
    auto it = std::find_if(s_.shown.begin(), s_.shown.end(), [id](const auto& n) { return n.id == id; });
    std::optional<ScheduledNotification> content;
    if (it != s_.shown.end()) content = it->content;
    _stopRinging();
    _removeShown(id);
    fx_.Log("nobody answered the alarm; it stopped after " + std::to_string(kRingCapSeconds / 60) + " minutes");
    if (content) _notice(*content, ShortTimeText(ringMinute_) + "のアラームは応答がないまま止まりました", now);
}

void AlarmAgent::OnAnswer(int id, Answer answer, const DateTime& nowExact) {
    const DateTime now = Whole(nowExact);
    const bool wasRinging = ringingId_ == id;
    if (wasRinging) _stopRinging();
    switch (answer) {
    case Answer::Open:
        // Kept as displayed: the app clears it when it starts.
        fx_.LaunchApp();
        break;
    case Answer::Snooze:
        _removeShown(id);
        file_.Update([&](AlarmSchedule& f) {
            f.snooze = At(Seconds(now) + kSnoozeSeconds);
            s_ = f;
        });
        s_.snooze = At(Seconds(now) + kSnoozeSeconds);
        fx_.Log("snoozed until " + NotificationTimeText(*s_.snooze));
        break;
    case Answer::Dismiss: _removeShown(id); break;
    }
}

#include "platform/services/memory_notifications.h"

#include <algorithm>

void MemoryNotificationService::Report(std::string_view op, nlohmann::json fields) {
    if (!trace_) return;
    fields["op"] = op;
    trace_->Event("notify", std::move(fields));
}

void MemoryNotificationService::Deliver() {
    if (!clock_) return;
    const int64_t now = clock_->Now().ToSerialSeconds();
    for (auto it = scheduled.begin(); it != scheduled.end();) {
        // An entry whose time equals now is due already.
        if (it->fireTime.ToSerialSeconds() > now) {
            ++it;
            continue;
        }
        displayed.push_back(*it);
        it = scheduled.erase(it);
    }
}

void MemoryNotificationService::RegisterChannel(const NotificationChannel& c) {
    // Registering an id again updates it, as the phone's service does.
    auto same = std::find_if(channels.begin(), channels.end(), [&](const auto& k) { return k.id == c.id; });
    if (same != channels.end()) *same = c;
    else channels.push_back(c);
    Report("channel", {{"id", c.id}, {"name", c.name}, {"sound", c.sound}});
}

int MemoryNotificationService::Schedule(const ScheduledNotification& n) {
    ScheduledNotification copy = n;
    // Id 0 asks for the next number; other ids are kept as given.
    if (copy.id == 0) copy.id = nextId++;
    // The same id replaces the earlier notification, as the phone's service does.
    auto same = std::find_if(scheduled.begin(), scheduled.end(), [&](const auto& s) { return s.id == copy.id; });
    if (same != scheduled.end()) *same = copy;
    else scheduled.push_back(copy);
    Report("schedule", {{"id", copy.id},
                        {"fire", NotificationTimeText(copy.fireTime)},
                        {"title", copy.title},
                        {"text", copy.text},
                        {"channel", copy.channelId},
                        {"intent", copy.intentData}});
    return copy.id;
}

void MemoryNotificationService::CancelAllScheduled() {
    Deliver();
    scheduled.clear();
    snooze.reset();
    Report("clear", {{"what", "scheduled"}});
}

void MemoryNotificationService::CancelAll() {
    scheduled.clear();
    snooze.reset();
    displayed.clear();
    Report("clear", {{"what", "all"}});
}

void MemoryNotificationService::CancelAllDisplayed() {
    // Due entries are brought over first, or they would turn up as displayed right after this
    // clear.
    Deliver();
    displayed.clear();
    Report("clear", {{"what", "displayed"}});
}

int MemoryNotificationService::DisplayedCount() {
    Deliver();
    const int count = int(displayed.size());
    // The ringing clock asks every frame: only a changed answer is news.
    if (lastCount_ != count) Report("count", {{"displayed", count}});
    // Starts out empty, so the first answer is reported even when it is 0.
    lastCount_ = count;
    return count;
}

void MemoryNotificationService::AlarmRingsInApp(const DateTime& minute) {
    Report("ring", {{"minute", NotificationTimeText(minute)}});
}

void MemoryNotificationService::AlarmSnoozedOf(const std::optional<DateTime>& until, int key) {
    snooze = until;
    snoozeKey = until ? key : 0;
    nlohmann::json fields = {{"until", until ? NotificationTimeText(*until) : std::string()}};
    if (snoozeKey != 0) fields["key"] = snoozeKey;
    Report("snooze", std::move(fields));
}

void MemoryNotificationService::ScheduleAdded(const std::vector<AddedAlarmNotification>& alarms) {
    added = alarms;
    nlohmann::json list = nlohmann::json::array();
    for (const AddedAlarmNotification& a : alarms)
        list.push_back({{"key", a.key},
                        {"title", a.content.title},
                        {"fire", NotificationTimeText(a.content.fireTime)},
                        {"intent", a.content.intentData},
                        {"once", a.once}});
    Report("added", {{"alarms", list}});
}

void MemoryNotificationService::RingLengths(int snooze, int ring, bool gentle) {
    snoozeSeconds = snooze;
    ringSeconds = ring;
    gentleStart = gentle;
}

void MemoryNotificationService::AlarmAnsweredInApp(const DateTime& minute) {
    if (!answered || answered->ToSerialSeconds() < minute.ToSerialSeconds()) answered = minute;
    Report("answered", {{"minute", NotificationTimeText(minute)}});
}

bool MemoryNotificationService::AlarmAnswered(const DateTime& minute) {
    return answered && answered->ToSerialSeconds() >= minute.ToSerialSeconds();
}

std::optional<ScheduledNotification> MemoryNotificationService::ScheduledAlarm() {
    if (scheduled.empty()) return std::nullopt;
    return scheduled.back();
}

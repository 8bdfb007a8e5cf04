/*
 * Keeps one wake timer in step with the next alarm and tells the user when that cannot be done.
 * Follow works out the moment and _set asks the timer service for it; the answer decides whether
 * the sleep delay is held, what the log says and what _report passes on. BeforeSleep makes the
 * same timer again through _set. The status functions translate outcomes to the status file, back
 * from it, and to the settings line, all through the table kOutcomes.
 */
#include "agent/wake_keeper.h"

#include <nlohmann/json.hpp>

#include "agent/alarm_schedule.h"
#include "platform/engine/translation.h"

namespace {

using Outcome = WakeTimerService::Outcome;

struct OutcomeName {
    Outcome outcome;
    const char* name;    // in the status file
    const char* reason;  // for the log
    const char* why;     // for the settings
};
// Failed stays last, because NameOf falls back to the last row. The names are read back by
// WakeStatusFromJson, so changing one makes status files already written unreadable.
constexpr OutcomeName kOutcomes[] = {
    {Outcome::Done, "wakes", "", ""},
    {Outcome::NotPermitted, "not-permitted", "the user's systemd may not wake the machine (from systemd 254 on it may)",
     TrNoop("systemd が 254 より古いため")},
    {Outcome::NoManager, "no-user-manager", "no systemd user manager answers",
     TrNoop("ユーザーの systemd が動いていないため")},
    {Outcome::NoBus, "no-session-bus", "there is no session bus", TrNoop("D-Bus のセッションがないため")},
    {Outcome::Failed, "failed", "the timer could not be made", TrNoop("スリープ解除のタイマーを作れないため")},
};

const OutcomeName& NameOf(Outcome outcome) {
    for (const auto& n : kOutcomes)
        if (n.outcome == outcome) return n;
    return kOutcomes[std::size(kOutcomes) - 1];
}

DateTime AtSeconds(int64_t seconds) { return DateTime::FromSerialMillis(seconds * 1000); }

}  // namespace

std::string WakeStatusToJson(const WakeStatus& status) {
    return nlohmann::json{{"wake", NameOf(status.outcome).name}, {"detail", status.detail}}.dump();
}

std::optional<WakeStatus> WakeStatusFromJson(const std::string& text) {
    // With these arguments a syntax error gives a discarded value instead of an exception, and
    // is_object is false for it.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("wake") || !j["wake"].is_string()) return std::nullopt;
    const std::string name = j["wake"].get<std::string>();
    for (const auto& n : kOutcomes)
        if (name == n.name) {
            WakeStatus status{n.outcome, {}};
            if (j.contains("detail") && j["detail"].is_string()) status.detail = j["detail"].get<std::string>();
            // Bounds what a damaged or foreign file can put into the status: at most 300 bytes.
            if (status.detail.size() > 300) status.detail.resize(300);
            return status;
        }
    return std::nullopt;
}

std::string SleepWakeProblemText(const WakeStatus& status) {
    if (status.outcome == Outcome::Done) return {};
    return FillIn(Tr("スリープ中はアラームが鳴りません（{1}）"), {Tr(NameOf(status.outcome).why)});
}

// With now at 1000 s, an alarm at 1090 gives 1030. One at 1040 would give 980, already past, so
// the timer is set for 1040 itself.
std::optional<DateTime> WakeKeeper::WakeTimeFor(const DateTime& occurrence, const DateTime& now) {
    const int64_t at = occurrence.ToSerialSeconds(), from = now.ToSerialSeconds();
    if (at <= from) return std::nullopt;
    return AtSeconds(at - kLeadSeconds > from ? at - kLeadSeconds : at);
}

void WakeKeeper::Follow(const std::optional<DateTime>& occurrence, const DateTime& now) {
    if (!occurrence) {
        const bool removed = inPlace_;
        // Asked for even after a refused attempt. If the removal fails, asked_ stays true and the
        // next call without an alarm tries again.
        if (asked_) {
            const auto result = timers_.Remove();
            asked_ = !result.ok();
        }
        wanted_.reset();
        occurrence_.reset();
        inPlace_ = false;
        delay_.SetHeld(false);
        if (removed) log_.Line("wake timer: removed, no alarm is on");
        return;
    }
    // Due now: it rings or is handled, and the next change brings the next one.
    const auto at = WakeTimeFor(*occurrence, now);
    // The same moment leaves the timer alone, so frequent calls cost nothing. A refused moment is
    // not tried again either until it changes.
    if (!at || (wanted_ && *at == *wanted_)) return;
    wanted_ = at;
    occurrence_ = occurrence;
    _set("set");
}

// Needs wanted_ and occurrence_ filled: both are read without a check.
void WakeKeeper::_set(const char* when) {
    const auto result = timers_.Set(NotificationTimeText(*wanted_));
    // Set before the result is looked at, since a failed attempt may still have left something to
    // remove.
    asked_ = true;
    inPlace_ = result.ok();
    delay_.SetHeld(inPlace_);
    if (inPlace_) {
        // Forgets the last refusal, so that a later one is logged again even for the same reason.
        logged_.reset();
        log_.Line(std::string("wake timer: ") + when + " for " + NotificationTimeText(*wanted_) +
                  ", a suspended machine wakes for the alarm of " + ShortTimeText(*occurrence_));
        _report({});
        return;
    }
    // Said once: the next change is refused for the same reason.
    if (logged_ != result.outcome)
        log_.Line(std::string("wake timer: a suspended machine will not wake for the alarm: ") +
                  NameOf(result.outcome).reason + (result.detail.empty() ? "" : " (" + result.detail + ")"));
    logged_ = result.outcome;
    _report({result.outcome, result.detail});
}

// The first status is passed on whatever it is. The detail counts too: the same outcome with
// another detail is reported again, though the log stays quiet.
void WakeKeeper::_report(const WakeStatus& status) {
    if (reported_ && *reported_ == status) return;
    reported_ = status;
    if (report_) report_(status);
}

void WakeKeeper::BeforeSleep() {
    if (wanted_ && inPlace_) _set("going to sleep: made sure of it");
    // Comes after _set, which takes the hold again on success; the other way round the sleep would
    // stay delayed.
    delay_.SetHeld(false);
}

void WakeKeeper::AfterSleep() { delay_.SetHeld(inPlace_); }

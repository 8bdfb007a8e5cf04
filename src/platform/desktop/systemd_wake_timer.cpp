/*
 * Arms one transient systemd user timer that starts the alarm agent at a calendar time. Set
 * connects, stops the old timer, starts the new one together with its service in a single
 * StartTransientUnit call, then waits to see whether it became active; Remove does only the first
 * two steps. systemd answers stop and start calls before their jobs have finished, so Set and
 * _awaitStarted poll against a deadline. The private calls go over the bus_ that _connect opens,
 * so both public methods begin with it.
 */
#include "platform/desktop/systemd_wake_timer.h"
#include "platform/desktop/local_time.h"
#include "platform/engine/translation.h"

#include <thread>

namespace {

constexpr const char* kSystemd = "org.freedesktop.systemd1";
constexpr const char* kManagerPath = "/org/freedesktop/systemd1";
constexpr const char* kManager = "org.freedesktop.systemd1.Manager";
constexpr auto kPoll = std::chrono::milliseconds(50);

// The agent's local time as the instant in UTC: the user's manager may keep
// another zone (TZ set for the session alone), and a local time in the hour
// a clock change repeats names two instants.
std::string OnCalendarOf(const std::string& local) {
    // A text that does not parse, or that yields no UTC form, is passed on unchanged; without a
    // zone in it, the manager reads it in its own.
    const auto t = DateTime::Parse(local);
    const std::string utc = t ? UtcTextOfLocal(*t) : std::string();
    return utc.empty() ? local : utc;
}

// The bus gives these errors when nobody owns systemd's name, so they tell a session without a
// user manager from a call the manager refused.
bool NoManagerError(const BusReply& reply) {
    return reply.ErrorIs("org.freedesktop.DBus.Error.ServiceUnknown") ||
           reply.ErrorIs("org.freedesktop.DBus.Error.NameHasNoOwner");
}

// To _stopTimer these mean there was nothing to stop, which counts as success.
bool NoUnitError(const BusReply& reply) {
    return reply.ErrorIs("org.freedesktop.systemd1.NoSuchUnit") || reply.ErrorIs("org.freedesktop.systemd1.LoadFailed");
}

GVariant* TimerProperties(const std::string& onCalendar) {
    GVariantBuilder calendars;
    g_variant_builder_init(&calendars, G_VARIANT_TYPE("a(ss)"));
    g_variant_builder_add(&calendars, "(ss)", "OnCalendar", onCalendar.c_str());
    GVariantBuilder props;
    g_variant_builder_init(&props, G_VARIANT_TYPE("a(sv)"));
    g_variant_builder_add(&props, "(sv)", "Description",
                          g_variant_new_string((Tr("ルミナベル") + ": wakes the machine for the alarm").c_str()));
    g_variant_builder_add(&props, "(sv)", "TimersCalendar", g_variant_builder_end(&calendars));
    g_variant_builder_add(&props, "(sv)", "WakeSystem", g_variant_new_boolean(TRUE));
    // One second, in microseconds: with systemd's default accuracy the timer could fire up to a
    // minute late.
    g_variant_builder_add(&props, "(sv)", "AccuracyUSec", g_variant_new_uint64(1000000));
    // An elapsed timer is unloaded, which frees its name.
    g_variant_builder_add(&props, "(sv)", "RemainAfterElapse", g_variant_new_boolean(FALSE));
    // The variant is floating: the g_variant_new in Set takes it over, so nobody unrefs it here.
    return g_variant_builder_end(&props);
}

// The timer's service: it only makes sure an agent runs.
GVariant* ServiceUnits(const std::vector<std::string>& command, bool include) {
    GVariantBuilder units;
    g_variant_builder_init(&units, G_VARIANT_TYPE("a(sa(sv))"));
    // Without an entry the array is still a valid empty a(sa(sv)), and the timer refers to the
    // service already loaded under its name.
    if (include && !command.empty()) {
        GVariantBuilder argv;
        g_variant_builder_init(&argv, G_VARIANT_TYPE("as"));
        for (const auto& a : command) g_variant_builder_add(&argv, "s", a.c_str());
        GVariantBuilder exec;
        g_variant_builder_init(&exec, G_VARIANT_TYPE("a(sasb)"));
        // Path, arguments, and whether a failing exit is ignored. The program appears twice, as
        // path and as argv[0]. Adding a builder by pointer also ends it, so argv and props need no
        // end call.
        g_variant_builder_add(&exec, "(sasb)", command[0].c_str(), &argv, FALSE);
        GVariantBuilder props;
        g_variant_builder_init(&props, G_VARIANT_TYPE("a(sv)"));
        g_variant_builder_add(&props, "(sv)", "Description",
                              g_variant_new_string((Tr("ルミナベル") + ": the alarm agent").c_str()));
        g_variant_builder_add(&props, "(sv)", "ExecStart", g_variant_builder_end(&exec));
        // A failed service is unloaded too, instead of holding its name against the next Set.
        g_variant_builder_add(&props, "(sv)", "CollectMode", g_variant_new_string("inactive-or-failed"));
        g_variant_builder_add(&units, "(sa(sv))", SystemdWakeTimer::kServiceUnit, &props);
    }
    return g_variant_builder_end(&units);
}

}  // namespace

WakeTimerService::Result SystemdWakeTimer::_connect() {
    if (bus_ && !bus_->closed()) return {};
    bus_.reset();
    const std::string address = options_.busAddress.empty() ? SessionBusAddress() : options_.busAddress;
    if (address.empty()) return {Outcome::NoBus, "DBUS_SESSION_BUS_ADDRESS is not set"};
    std::string error;
    bus_ = BusConnection::Open(address, &error);
    if (!bus_) return {Outcome::NoBus, error};
    return {};
}

WakeTimerService::Result SystemdWakeTimer::_failure(const BusReply& reply, const char* what) const {
    const std::string detail = std::string(what) + ": " + reply.errorText;
    if (NoManagerError(reply)) return {Outcome::NoManager, detail};
    // The message text is searched as well, for a refusal that arrives under another error name.
    if (reply.ErrorIs("org.freedesktop.DBus.Error.AccessDenied") || reply.ErrorIs("System.Error.EPERM") ||
        reply.errorText.find("Operation not permitted") != std::string::npos)
        return {Outcome::NotPermitted, detail};
    return {Outcome::Failed, detail};
}

BusReply SystemdWakeTimer::_manager(const char* method, GVariant* arguments, const char* replyType) {
    return bus_->Call(kSystemd, kManagerPath, kManager, method, arguments, replyType, options_.callTimeoutMs);
}

std::string SystemdWakeTimer::_state(const char* unit, const char* property, const char* interface) {
    // Two calls: GetUnit turns the unit's name into an object path, then Get reads the property
    // there. A failure of either gives "", just like a unit that is not loaded.
    BusReply path = _manager("GetUnit", g_variant_new("(s)", unit), "(o)");
    if (!path.ok()) return {};
    const char* object = nullptr;
    // "&o" borrows the string from path.value, so path must live until the next call is made.
    g_variant_get(path.value, "(&o)", &object);
    BusReply got = bus_->Call(kSystemd, object, "org.freedesktop.DBus.Properties", "Get",
                              g_variant_new("(ss)", interface, property), "(v)", options_.callTimeoutMs);
    if (!got.ok()) return {};
    GVariant* inner = nullptr;
    // Unpacks the variant inside the reply, <'active'> to 'active', as a new reference that has to
    // be released below.
    g_variant_get(got.value, "(v)", &inner);
    std::string value = g_variant_is_of_type(inner, G_VARIANT_TYPE_STRING) ? g_variant_get_string(inner, nullptr) : "";
    g_variant_unref(inner);
    return value;
}

WakeTimerService::Result SystemdWakeTimer::_stopTimer() {
    // The reply names a queued job, so the timer may still be loaded when this returns; Set's
    // retry loop covers that.
    BusReply stop = _manager("StopUnit", g_variant_new("(ss)", kTimerUnit, "replace"), "(o)");
    if (!stop.ok() && !NoUnitError(stop)) return _failure(stop, "StopUnit");
    // A timer that failed stays loaded until this.
    _manager("ResetFailedUnit", g_variant_new("(s)", kTimerUnit), nullptr);
    return {};
}

WakeTimerService::Result SystemdWakeTimer::Remove() {
    if (auto r = _connect(); !r.ok()) return r;
    return _stopTimer();
}

WakeTimerService::Result SystemdWakeTimer::Set(const std::string& onCalendar) {
    if (auto r = _connect(); !r.ok()) return r;
    if (auto r = _stopTimer(); !r.ok()) return r;
    // With the default settle of 3 s and a 50 ms pause this allows some 60 tries at most. The
    // deadline is looked at only after a try, so even a settle of zero makes one.
    const auto until = std::chrono::steady_clock::now() + options_.settle;
    for (;;) {
        // The service may be the running agent itself: then the timer only points at it.
        const std::string service = _state(kServiceUnit, "ActiveState");
        // Asked anew each round, since the service can end between tries. A "deactivating" one
        // counts as not running: its definition is sent, and UnitExists leads to another round
        // until it is gone.
        const bool serviceRuns = service == "active" || service == "activating" || service == "reloading";
        if (!serviceRuns) _manager("ResetFailedUnit", g_variant_new("(s)", kServiceUnit), nullptr);
        BusReply start = _manager(
            "StartTransientUnit",
            g_variant_new("(ss@a(sv)@a(sa(sv)))", kTimerUnit, "replace", TimerProperties(OnCalendarOf(onCalendar)),
                          ServiceUnits(options_.agentCommand, !serviceRuns)),
            "(o)");
        if (start.ok()) break;
        // The replaced timer (or a stopped service) is not gone yet.
        if (!start.ErrorIs("org.freedesktop.systemd1.UnitExists") || std::chrono::steady_clock::now() >= until)
            return _failure(start, "StartTransientUnit");
        std::this_thread::sleep_for(kPoll);
    }
    return _awaitStarted();
}

// The start job runs after the reply: a timer the manager may not arm fails then.
WakeTimerService::Result SystemdWakeTimer::_awaitStarted() {
    // A fresh deadline, so Set may wait for about twice settle, besides the time of its calls.
    const auto until = std::chrono::steady_clock::now() + options_.settle;
    for (;;) {
        const std::string state = _state(kTimerUnit, "ActiveState");
        if (state == "active") return {};
        if (state == "failed") {
            // Read before the reset below, which clears the failure and lets the unit be unloaded.
            const std::string result = _state(kTimerUnit, "Result", "org.freedesktop.systemd1.Timer");
            _manager("ResetFailedUnit", g_variant_new("(s)", kTimerUnit), nullptr);
            if (result == "resources")
                return {Outcome::NotPermitted,
                        std::string("Operation not permitted: ") + kTimerUnit + " failed with result 'resources'"};
            return {Outcome::Failed, std::string(kTimerUnit) + " failed with result '" + result + "'"};
        }
        // Other states, such as "activating" or "", are polled until the deadline, and the last
        // one seen goes into the message.
        if (std::chrono::steady_clock::now() >= until)
            return {Outcome::Failed,
                    std::string(kTimerUnit) + " did not start (" + (state.empty() ? "not loaded" : state) + ")"};
        std::this_thread::sleep_for(kPoll);
    }
}

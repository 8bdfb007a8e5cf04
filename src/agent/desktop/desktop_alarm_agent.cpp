#include "agent/desktop/desktop_alarm_agent.h"

#include <glib-unix.h>
#include <libnotify/notify.h>
#include <sys/inotify.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>

#include "agent/agent_settings.h"
#include "agent/alarm_agent.h"
#include "agent/wake_keeper.h"
#include "platform/desktop/desktop_audio.h"
#include "platform/desktop/desktop_services.h"
#include "platform/desktop/local_time.h"
#include "platform/desktop/logind_inhibitor.h"
#include "platform/desktop/session_bus.h"
#include "platform/desktop/systemd_wake_timer.h"
#include "platform/engine/audio.h"
#include "platform/engine/resources.h"
#include "platform/engine/trace_writer.h"
#include "platform/engine/translation.h"
#include "platform/engine/utf8.h"
#include "platform/services/file_storage.h"
#include "rules/alarm_rules.h"
#include "rules/alarm_voice.h"
#include "rules/data_folder.h"
#include "rules/voice_packs.h"

namespace {

constexpr const char* kAppName = TrNoop("ルミナベル");
// The installed desktop entry's ID (its file name without ".desktop"), so
// the notification server groups the bubble with the app and its icon.
constexpr const char* kDesktopFileId = LUMINABEL_APP_ID;
constexpr const char* kRingingWhy = TrNoop("アラームが鳴っています");
constexpr const char* kSleepDelayWhy = TrNoop("スリープの前にアラームのスリープ解除を確かめます");

// Monotonic, and counting a suspend: a ring that slept through its cap stops on waking.
double SteadySeconds() {
    timespec t{};
    clock_gettime(CLOCK_BOOTTIME, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The program the agent starts: the path it was started by, which an
// upgrade fills with the new program, where it is known.
std::string ProgramOf(const AppOptions& options) {
    return options.programPath.empty() ? ExecutablePath() : options.programPath;
}

class DesktopAgent : public AgentEffects {
public:
    DesktopAgent(const AppOptions& options, ::Log& log, Trace* trace)
        : options_(options),
          program_(ProgramOf(options)),
          log_(log),
          trace_(trace),
          storage_(options.dataDir),
          file_(storage_, log, options.dataDir + "/SaveData/"),
          agent_(file_, *this, SteadySeconds),
          agentLog_(*this),
          wakeTimer_({{}, {program_, "--alarm-agent", "--data-dir", options.dataDir, "--assets", options.assetDir}}),
          ringLock_({"sleep:idle", kRingingWhy, "block"}, &agentLog_),
          sleepDelay_({"sleep", kSleepDelayWhy, "delay"}, &agentLog_),
          wake_(wakeTimer_, sleepDelay_, agentLog_, [this](const WakeStatus& s) { WriteWakeStatus(s); }),
          sleepWatch_([this](bool sleeping) { OnPrepareForSleep(sleeping); }) {}
    ~DesktopAgent() override;

    int Run();

    // --- AgentEffects ---------------------------------------------------------
    void Show(const ShownNotification& n, bool ringing) override;
    void Close(int id) override;
    void StartSound(const std::string& sound) override;
    void StopSound() override;
    void HoldAwake(bool held) override;
    void LaunchApp() override;
    bool AppOnScreen(const AlarmSchedule& schedule) override {
        return schedule.appOnScreen && InstanceLock::IsHeld(options_.dataDir);
    }
    void Log(std::string_view line) override {
        log_.Line(line);
        Event("log", {{"text", std::string(line)}});
    }

private:
    DateTime Now() const { return clock_.Now(); }
    void Event(const char* op, nlohmann::json fields) {
        if (!trace_) return;
        fields["op"] = op;
        fields["clock"] = NotificationTimeText(Now());
        trace_->Event("agent", std::move(fields));
    }
    void Arm();
    void WriteWakeStatus(const WakeStatus& status);
    void OnPrepareForSleep(bool sleeping);
    void OnTimer();
    void OnFolderChange();
    void FollowLanguage();
    void FollowSettings();
    void OnZoneChange();
    // Calls `handler` on the main loop each time `fd` can be read.
    template<void (DesktopAgent::*handler)()> void WhenReadable(int fd) {
        g_unix_fd_add(
            fd, G_IO_IN,
            [](int, GIOCondition, gpointer self) {
                (static_cast<DesktopAgent*>(self)->*handler)();
                return gboolean(G_SOURCE_CONTINUE);
            },
            this);
    }
    bool KeepLooping();
    std::string IconPath(const std::string& name) const;

    static void OnAction(NotifyNotification* n, char* action, gpointer self);
    static void OnClosed(NotifyNotification* n, gpointer self);

    const AppOptions& options_;
    const std::string program_;
    ::Log& log_;
    Trace* trace_;
    DesktopClock clock_;
    FileStorage storage_;
    AlarmScheduleFile file_;
    AlarmAgent agent_;
    // The agent's own log, traced: what the machine's sleep and wake say.
    struct AgentLog : ::Log {
        explicit AgentLog(DesktopAgent& agent) : agent(agent) {}
        void Line(std::string_view text) override { agent.Log(text); }
        DesktopAgent& agent;
    } agentLog_;
    SystemdWakeTimer wakeTimer_;
    LogindInhibitor ringLock_;    // while an alarm rings
    LogindInhibitor sleepDelay_;  // while the wake timer is in place
    WakeKeeper wake_;
    LogindSleepWatch sleepWatch_;
    GMainLoop* loop_ = nullptr;
    int timer_ = -1, inotify_ = -1, saveWatch_ = -1;
    bool notifyReady_ = false;
    std::map<int, NotifyNotification*> shown_;  // by agent id
    // The sound exists only while an alarm rings: no device, no audio thread while waiting.
    std::unique_ptr<AudioMixer> mixer_;
    std::unique_ptr<DesktopAudio> audio_;
    AudioClipPtr clip_;
    AudioMixer::SourceId source_ = 0;
    float gain_ = 1;
    guint loopTimer_ = 0;
};

DesktopAgent::~DesktopAgent() {
    // Sound goes first, while the trace and log it writes to are still there; the notification
    // objects are released before libnotify is shut down.
    StopSound();
    for (auto& [id, n] : shown_) g_object_unref(n);
    if (notifyReady_) notify_uninit();
    if (timer_ >= 0) close(timer_);
    if (inotify_ >= 0) close(inotify_);
    if (loop_) g_main_loop_unref(loop_);
}

std::string DesktopAgent::IconPath(const std::string& name) const {
    return options_.assetDir + "/Notification/" + name + ".png";
}

// --- notifications --------------------------------------------------------------------------

void DesktopAgent::Show(const ShownNotification& n, bool ringing) {
    Event("show", {{"id", n.id},
                   {"title", n.content.title},
                   {"text", n.content.text},
                   {"icon", n.content.largeIcon},
                   {"ringing", ringing}});
    if (!notifyReady_) {
        log_.Line("alarm: no notification service; " + n.content.title + ": " + n.content.text);
        return;
    }
    Close(n.id);
    const std::string icon = IconPath(n.content.largeIcon);
    NotifyNotification* note =
        notify_notification_new(n.content.title.c_str(), n.content.text.c_str(),
                                g_file_test(icon.c_str(), G_FILE_TEST_EXISTS) ? icon.c_str() : nullptr);
    g_object_set_data(G_OBJECT(note), "agent-id", GINT_TO_POINTER(n.id));
    notify_notification_set_app_name(note, Tr(kAppName).c_str());
    notify_notification_set_hint(note, "desktop-entry", g_variant_new_string(kDesktopFileId));
    // The agent plays the alarm voice itself.
    notify_notification_set_hint(note, "suppress-sound", g_variant_new_boolean(TRUE));
    notify_notification_set_category(note, ringing ? "alarm" : "alarm.missed");
    notify_notification_set_urgency(note, ringing ? NOTIFY_URGENCY_CRITICAL : NOTIFY_URGENCY_NORMAL);
    notify_notification_set_timeout(note, NOTIFY_EXPIRES_NEVER);
    // "default" is also the click on the bubble: 開く is listed once.
    const size_t actions = ringing ? std::size(kAgentActions) : kNoticeActionCount;
    for (size_t i = 0; i < actions; ++i)
        notify_notification_add_action(note, kAgentActions[i].id, Tr(kAgentActions[i].label).c_str(),
                                       &DesktopAgent::OnAction, this, nullptr);
    g_signal_connect(note, "closed", G_CALLBACK(&DesktopAgent::OnClosed), this);
    GError* error = nullptr;
    if (!notify_notification_show(note, &error)) {
        log_.Line(std::string("alarm: the notification could not be shown: ") + (error ? error->message : "?"));
        if (error) g_error_free(error);
    }
    shown_[n.id] = note;
}

// Takes a bubble down at the agent's own wish. The entry is erased and the handlers are
// disconnected before the close, so OnClosed does not run and report a dismissal; an id that is
// not in the map is ignored.
void DesktopAgent::Close(int id) {
    auto it = shown_.find(id);
    if (it == shown_.end()) return;
    NotifyNotification* note = it->second;
    shown_.erase(it);
    Event("close", {{"id", id}});
    g_signal_handlers_disconnect_by_data(note, this);  // our own close is no answer
    notify_notification_close(note, nullptr);
    g_object_unref(note);
}

void DesktopAgent::OnAction(NotifyNotification* n, char* action, gpointer self) {
    auto* agent = static_cast<DesktopAgent*>(self);
    const int id = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(n), "agent-id"));
    const bool snooze = std::strcmp(action, "snooze") == 0, dismiss = std::strcmp(action, "dismiss") == 0;
    if (!snooze && !dismiss) {
        // Opened: it stays among the displayed ones until the app clears it,
        // whatever the server does with the bubble.
        auto it = agent->shown_.find(id);
        if (it != agent->shown_.end() && it->second == n) {
            g_signal_handlers_disconnect_by_data(n, agent);
            agent->shown_.erase(it);
            g_object_unref(n);
        }
    }
    // Snoozed or stopped, the agent closes the bubble itself (a resident one stays otherwise).
    const AlarmAgent::Answer answer = snooze    ? AlarmAgent::Answer::Snooze
                                      : dismiss ? AlarmAgent::Answer::Dismiss
                                                : AlarmAgent::Answer::Open;
    agent->Event("answer", {{"id", id}, {"action", snooze ? "snooze" : dismiss ? "dismiss" : "open"}});
    agent->agent_.OnAnswer(id, answer, agent->Now());
    agent->Arm();
}

void DesktopAgent::OnClosed(NotifyNotification* n, gpointer self) {
    auto* agent = static_cast<DesktopAgent*>(self);
    const int id = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(n), "agent-id"));
    auto it = agent->shown_.find(id);
    // Bubbles already given up by Close or OnAction, or replaced under the same id, are no longer
    // ours to answer for or to unref.
    if (it == agent->shown_.end() || it->second != n) return;
    agent->shown_.erase(it);
    g_object_unref(n);
    agent->Event("answer", {{"id", id}, {"action", "dismiss"}});
    // Any close the agent did not ask for counts as a dismissal, whether the user or the server
    // caused it.
    agent->agent_.OnAnswer(id, AlarmAgent::Answer::Dismiss, agent->Now());
    agent->Arm();
}

// --- sound --------------------------------------------------------------------------------------

void DesktopAgent::StartSound(const std::string& sound) {
    StopSound();
    // The voice pack chosen for her in the app, where it has the clip.
    Resources voices(options_.assetDir);
    voices.SetLog(&log_);
    UseChosenVoicePacks(voices, options_.dataDir, agent_.schedule().extraVoicePack, &log_);
    // The app's rule: another of her alarm voices, else the built-in tone.
    const std::string path = PlayableAlarmClip(voices, AlarmVoiceCandidatesOfSound(sound), log_);
    std::string error;
    clip_ = voices.LoadAudioClip(path, &error);
    // As loud as the window rings it.
    gain_ = VolumeGain(ReadAgentSettings(storage_, options_.dataDir + "/SaveData/", log_).volAlarm);
    const bool gentle = agent_.schedule().gentleStart;
    Event("sound", {{"on", true},
                    {"sound", sound},
                    {"clip", path},
                    {"gain", gain_},
                    {"gentle", gentle},
                    {"loaded", clip_ != nullptr},
                    {"file", clip_ ? clip_->file : std::string()}});
    if (!clip_) {
        log_.Line("alarm: the voice " + path + " cannot be played (" + error + ")");
        return;
    }
    log_.Line("alarm: playing " + path + " in a loop");
    mixer_ = std::make_unique<AudioMixer>();
    audio_ = std::make_unique<DesktopAudio>(*mixer_, log_);
    source_ = mixer_->NewSource();
    // The ramp follows the source, so the loop's later plays keep rising.
    if (gentle) mixer_->SetSourceRamp(source_, kGentleFrom, 1, kGentleSeconds);
    mixer_->Play(source_, clip_, gain_);
    audio_->FollowMixer(double(g_get_monotonic_time()) / 1e6);  // opens the device
    // Starts the clip again when it ends; only while ringing.
    loopTimer_ = g_timeout_add(
        100, [](gpointer self) { return gboolean(static_cast<DesktopAgent*>(self)->KeepLooping()); }, this);
}

bool DesktopAgent::KeepLooping() {
    if (!mixer_ || !clip_) return false;
    if (!audio_->available()) mixer_->Advance(0.1);
    if (!mixer_->IsPlaying(source_)) mixer_->Play(source_, clip_, gain_);
    audio_->FollowMixer(double(g_get_monotonic_time()) / 1e6);
    return true;
}

// May be called when nothing plays: the event is written only if a mixer exists, and the resets do
// nothing on null. The timer is removed first so that KeepLooping cannot run on objects that are
// going away.
void DesktopAgent::StopSound() {
    if (loopTimer_) g_source_remove(loopTimer_);
    loopTimer_ = 0;
    if (mixer_) Event("sound", {{"on", false}});
    audio_.reset();  // the device closes before its mixer goes
    mixer_.reset();
    clip_.reset();
}

// --- sleep and wake --------------------------------------------------------------------------

void DesktopAgent::HoldAwake(bool held) {
    if (held == ringLock_.held()) return;
    ringLock_.SetHeld(held);
    Event("awake", {{"held", held}, {"locked", ringLock_.held()}});
}

void DesktopAgent::WriteWakeStatus(const WakeStatus& status) {
    const std::string text = WakeStatusToJson(status);
    std::string error;
    if (!storage_.WriteFileAtomic(options_.dataDir + "/SaveData/" + kWakeStatusFile,
                                  std::vector<uint8_t>(text.begin(), text.end()), &error))
        log_.Line("alarm agent: " + error);
}

void DesktopAgent::OnPrepareForSleep(bool sleeping) {
    Event("sleep", {{"sleeping", sleeping}});
    if (sleeping) {
        wake_.BeforeSleep();
        return;
    }
    wake_.AfterSleep();
    agent_.Tick(Now());
    Arm();
}

// --- the app ------------------------------------------------------------------------------------

void DesktopAgent::LaunchApp() {
    Event("launch", {});
    std::string error;
    if (!SpawnDetached({program_, "--from-notification", "--data-dir", options_.dataDir}, &error))
        log_.Line("alarm: cannot start the app: " + error);
}

// --- waiting --------------------------------------------------------------------------------------

void DesktopAgent::Arm() {
    itimerspec spec{};
    if (auto wake = agent_.NextWake()) {
        spec.it_value.tv_sec = EpochOfLocal(*wake);
        if (spec.it_value.tv_sec <= 0) spec.it_value.tv_sec = 1;
    } else {
        // Nothing timed: still armed far ahead, so that a clock change is noticed.
        spec.it_value.tv_sec = std::time(nullptr) + 7 * 86400;
    }
    if (timerfd_settime(timer_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr) != 0)
        log_.Line(std::string("alarm agent: timerfd_settime: ") + std::strerror(errno));
    wake_.Follow(agent_.NextOccurrence(), Now());
}

void DesktopAgent::OnTimer() {
    // The read matters even though the count is unused: until it happens the descriptor stays
    // readable and the main loop would call this again without pause.
    uint64_t expirations = 0;
    // ECANCELED: the wall clock was set (or the machine resumed); either way look again.
    if (read(timer_, &expirations, sizeof expirations) < 0 && errno == ECANCELED) Event("clock", {{"changed", true}});
    agent_.Tick(Now());
    Arm();
}

// The notifications speak the language the window was set to.
void DesktopAgent::FollowLanguage() {
    Translation::Choose(LanguageFile::Read(options_.dataDir + "/SaveData/" + LanguageFile::FILE_NAME));
}

// Without a window, nobody else makes the schedule agree with the settings
// file (restored from a backup, a new machine, a schedule gone or set aside
// as damaged); while one runs it schedules what it shows, also what it could
// not save yet.
void DesktopAgent::FollowSettings() {
    if (InstanceLock::IsHeld(options_.dataDir)) return;
    const AgentSettings settings = ReadAgentSettings(storage_, options_.dataDir + "/SaveData/", log_);
    if (settings.alarm) agent_.FollowSettings(*settings.alarm, Now());
}

void DesktopAgent::OnFolderChange() {
    alignas(inotify_event) char buffer[4096];
    bool schedule = false, zone = false, folderGone = false, language = false, settings = false;
    for (;;) {
        const ssize_t n = read(inotify_, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            auto* e = reinterpret_cast<inotify_event*>(buffer + at);
            const std::string name = e->len ? e->name : "";
            schedule |= name == kAlarmScheduleFile;
            language |= name == LanguageFile::FILE_NAME;
            settings |= name == kAgentSettingsFile;
            folderGone |= e->wd == saveWatch_ && (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF)) != 0;
            zone |= name == "localtime" || name == "timezone";
            at += ssize_t(sizeof(inotify_event) + e->len);
        }
    }
    if (folderGone) {
        // No data folder, no alarms to ring: the agent ends (and the next
        // schedule in a new folder starts a new one).
        Log("alarm agent: the data folder " + options_.dataDir + " is gone; the agent ends");
        g_main_loop_quit(loop_);
        return;
    }
    if (language) FollowLanguage();
    if (zone) {
        tzset();
        Event("clock", {{"zone", true}});
    }
    if (settings || schedule) FollowSettings();
    if (settings || schedule) agent_.Reload(Now());
    else if (zone) agent_.Tick(Now());
    Arm();
}

int DesktopAgent::Run() {
    timer_ = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (timer_ < 0 || inotify_ < 0) {
        log_.Line(std::string("alarm agent: cannot wait on the clock: ") + std::strerror(errno));
        return 1;
    }
    std::string error;
    const std::string saveFolder = options_.dataDir + "/SaveData";
    if (!storage_.CreateDirectories(saveFolder, &error)) {
        log_.Line(error);
        return 1;
    }
    if (storage_.ReadOnly())
        Log("alarm agent: the data folder " + options_.dataDir +
            " is read-only: nothing can be saved; the alarms ring as scheduled");
    else file_.RemoveLeftovers();  // of an agent that was killed while writing
    saveWatch_ = inotify_add_watch(inotify_, saveFolder.c_str(),
                                   IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF);
    if (saveWatch_ < 0) log_.Line("alarm agent: cannot watch " + saveFolder + ": " + std::strerror(errno));
    inotify_add_watch(inotify_, "/etc", IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE);  // time-zone changes

    FollowLanguage();
    notifyReady_ = notify_init(Tr(kAppName).c_str());
    if (notifyReady_) {
        // Without a running notification server every show fails; find out once.
        GList* caps = notify_get_server_caps();
        if (!caps) log_.Line("alarm agent: the desktop shows no notifications now; alarms ring all the same");
        g_list_free_full(caps, g_free);
    } else {
        log_.Line("alarm agent: no notification service; alarms ring all the same");
    }

    loop_ = g_main_loop_new(nullptr, FALSE);
    WhenReadable<&DesktopAgent::OnTimer>(timer_);
    WhenReadable<&DesktopAgent::OnFolderChange>(inotify_);
    auto quit = [](gpointer loop) {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return gboolean(G_SOURCE_REMOVE);
    };
    g_unix_signal_add(SIGTERM, quit, loop_);
    g_unix_signal_add(SIGINT, quit, loop_);

    if (std::string watchError; !sleepWatch_.Start(&watchError))
        log_.Line("alarm agent: cannot hear when the machine goes to sleep: " + watchError);
    log_.Line("alarm agent: waiting for the alarms of " + options_.dataDir);
    Event("start", {{"pid", int(getpid())}});
    FollowSettings();
    agent_.Reload(Now());
    Arm();
    g_main_loop_run(loop_);
    Event("stop", {});
    return 0;
}

}  // namespace

int RunDesktopAlarmAgent(const AppOptions& options) {
    AppOptions o = options;
    if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
    // The log first: whatever stops the agent is said there.
    std::string logPath = DefaultLogPath();
    logPath.replace(logPath.rfind('/') + 1, std::string::npos, "alarm-agent.log");
    FileLog log(logPath);
    // One agent per data folder; the lock goes with the process, however it ends.
    InstanceLock lock;
    std::string error;
    switch (lock.Acquire(o.dataDir, &error, InstanceLock::kAgentFileName)) {
    case InstanceLock::Result::Acquired: break;
    case InstanceLock::Result::HeldByOther: return 0;
    case InstanceLock::Result::Failed: log.Line("alarm agent: " + error); return 1;
    }
    if (!lock.note().empty()) log.Line("alarm agent: " + lock.note());
    std::ofstream traceFile;
    if (!TraceWriter::OpenFile(o.traceFile, traceFile)) return 1;
    const auto started = std::chrono::steady_clock::now();
    std::unique_ptr<TraceWriter> trace;
    if (traceFile.is_open())
        trace = std::make_unique<TraceWriter>(traceFile, [started] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        });
    if (KeepDBusFromLaunching()) log.Line("no session bus: alarms ring without desktop notifications");
    DesktopAgent agent(o, log, trace.get());
    return agent.Run();
}

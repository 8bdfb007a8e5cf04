// The desktop alarm agent for real: in a private session bus with a small
// notification server of the test's own (tests/support/notification_session.py),
// the agent shows the alarm with its answers and plays the alarm voice; and
// an app killed after scheduling leaves an agent that rings all the same.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "agent/alarm_schedule.h"
#include "agent/desktop/agent_notification_service.h"
#include "agent/wake_keeper.h"
#include "app/app_manager.h"
#include "platform/desktop/desktop_services.h"
#include "platform/desktop/local_time.h"
#include "platform/services/file_storage.h"
#include "support/lock_holder.h"
#include "support/run_app.h"
#include "support/scoped_env.h"
#include "support/test_runtime.h"
#include "support/voice_pack_maker.h"

namespace {

constexpr const char* kDbusRunSession = "/usr/bin/dbus-run-session";
constexpr const char* kPython = "/usr/bin/python3";

DateTime Plus(const DateTime& t, int seconds) {
    return DateTime::FromSerialMillis((t.ToSerialSeconds() + seconds) * 1000);
}

// What the app writes for an alarm every day at `fire`.
struct AlarmOf {
    const char *channel, *sound, *title, *text, *icon;
};
void ScheduleDaily(AlarmScheduleFile& file, const AlarmOf& a, const DateTime& fire) {
    file.Update([&](AlarmSchedule& s) {
        NotificationChannel c;
        c.id = a.channel;
        c.sound = a.sound;
        c.name = c.description = a.title;
        s.channels = {c};
        ScheduledNotification n;
        n.id = 1;
        n.channelId = a.channel;
        n.title = a.title;
        n.text = a.text;
        n.smallIcon = "small_icon";
        n.largeIcon = a.icon;
        n.number = 1;
        n.intentData = "Week:0x7F";
        n.fireTime = fire;
        s.alarm = n;
    });
}
void ScheduleDaily(const std::string& data, const AlarmOf& a, const DateTime& fire) {
    FileStorage storage(data);
    MemoryLog log;
    AlarmScheduleFile file(storage, log, data + "/SaveData/");
    ScheduleDaily(file, a, fire);
}
constexpr AlarmOf kVioneDaily{"vne_alarm_01", "vne_alarm_01", "ヴィオネのアラーム", "時間だぞ～", "large_icon_vne"};

class AlarmAgentSession : public ::testing::Test {
protected:
    void SetUp() override {
        // The user's runtime folder, the test's own: 0700 as the login makes it.
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        runtimeEnv = std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", runtime.c_str());
        if (access(kDbusRunSession, X_OK) != 0) GTEST_SKIP() << "no dbus-run-session (Debian dbus-daemon)";
        AppRun probe = RunProgram({kPython, "-c", "import dbus, gi"}, dir);
        if (probe.exitCode != 0) GTEST_SKIP() << "no python3-dbus or python3-gi";
    }

    // The agent or the app under a private bus and the test's notification server.
    // `binary`: the program to run there (the built app by default); `home`:
    // where the session keeps the server's log and the program its own log
    // (empty: the test's folder).
    AppRun InSession(const std::vector<std::string>& serverArgs, const std::vector<std::string>& command,
                     int timeoutSeconds, const std::string& binary = LUMINABEL_BINARY, const std::string& home = "") {
        const std::string at = home.empty() ? dir : home;
        std::vector<std::string> program = wrapper;
        const std::vector<std::string> session = {
            kDbusRunSession, "--",
            kPython,         std::string(LUMINABEL_SOURCE_DIR) + "/tests/support/notification_session.py",
            "--log",         at + "/server.jsonl"};
        program.insert(program.end(), session.begin(), session.end());
        program.insert(program.end(), serverArgs.begin(), serverArgs.end());
        program.push_back("--");
        program.insert(program.end(), {binary, "--language", "ja"});
        program.insert(program.end(), command.begin(), command.end());
        // The machine's own system bus is never asked; the stand-in logind serves where it is on.
        return RunProgram(program, at,
                          {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "XDG_STATE_HOME=" + at + "/state",
                           "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + at + "/no-system-bus"},
                          timeoutSeconds);
    }

    // A server that ends after `count` notifications (or `timeout` seconds), answering each with `answer`.
    static std::vector<std::string> Answered(const std::string& answer, int timeout = 20, int count = 1) {
        return {"--notifications", std::to_string(count), "--timeout", std::to_string(timeout), "--answer", answer};
    }
    // One start of the real agent, in a session of its own.
    struct AgentStart {
        std::string data;  // its data folder; empty: the test's folder
        std::vector<std::string> server = Answered("snooze");
        std::string assets = LUMINABEL_ASSET_DIR;
        std::string binary = LUMINABEL_BINARY;
        std::string home;  // the session's logs and the agent's trace ("agent.jsonl"); empty: the test's folder
        int timeoutSeconds = 60;
        AgentStart& Data(std::string d) { return data = std::move(d), *this; }
        AgentStart& Server(std::vector<std::string> args) { return server = std::move(args), *this; }
        AgentStart& Assets(std::string a) { return assets = std::move(a), *this; }
        AgentStart& Binary(std::string b) { return binary = std::move(b), *this; }
        AgentStart& Home(std::string h) { return home = std::move(h), *this; }
        AgentStart& Timeout(int seconds) { return timeoutSeconds = seconds, *this; }
    };
    // The agent's trace events ("ev": "agent") of the run.
    std::vector<nlohmann::json> RunAgent(const AgentStart& a) {
        const std::string home = a.home.empty() ? dir : a.home, trace = home + "/agent.jsonl";
        AppRun run = InSession(
            a.server,
            {"--alarm-agent", "--data-dir", a.data.empty() ? dir : a.data, "--assets", a.assets, "--trace", trace},
            a.timeoutSeconds, a.binary, home);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return EventsNamed(ParseTraceLines(ReadWholeFile(trace)), "agent");
    }
    static std::vector<nlohmann::json> Ops(const std::vector<nlohmann::json>& agent, const std::string& op) {
        std::vector<nlohmann::json> out;
        for (const auto& e : agent)
            if (e.value("op", "") == op) out.push_back(e);
        return out;
    }
    // The sounds the agent started.
    static std::vector<nlohmann::json> SoundsOn(const std::vector<nlohmann::json>& agent) {
        std::vector<nlohmann::json> out;
        for (const auto& e : Ops(agent, "sound"))
            if (e.value("on", false)) out.push_back(e);
        return out;
    }

    std::vector<nlohmann::json> Server(const std::string& ev, const std::string& home = "") {
        return EventsNamed(ParseTraceLines(ReadWholeFile((home.empty() ? dir : home) + "/server.jsonl")), ev);
    }

    TempFolder folder;
    std::string dir = folder.path;
    std::string log = dir + "/server.jsonl";
    std::string runtime = dir + "/runtime";
    std::unique_ptr<ScopedEnv> runtimeEnv;
    std::vector<std::string> wrapper;  // what the session runs under, if anything
};

TEST_F(AlarmAgentSession, TheAlarmArrivesWithItsAnswersAndTheVoicePlays) {
    FileStorage storage(dir);
    MemoryLog memoryLog;
    AlarmScheduleFile file(storage, memoryLog, dir + "/SaveData/");
    const DateTime fire = Plus(SystemLocalTime(), 2);
    ScheduleDaily(file, {"tlk_alarm_04", "tlk_alarm_04", "ティルカのアラーム", "時間だね～", "large_icon_tlk"}, fire);
    const auto agent = RunAgent(AgentStart());

    auto notes = Server("notify");
    ASSERT_EQ(notes.size(), 1u) << ReadWholeFile(log);
    const auto& n = notes[0];
    EXPECT_EQ(n.value("summary", ""), "ティルカのアラーム");
    EXPECT_EQ(n.value("body", ""), "時間だね～");
    EXPECT_EQ(n.value("app", ""), "ルミナベル");
    const auto actions = n["actions"].get<std::vector<std::string>>();
    // 開く once (a server lists the bubble's own action too), 止める and スヌーズ.
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "開く"), 1) << n.dump();
    EXPECT_NE(std::find(actions.begin(), actions.end(), "止める"), actions.end());
    EXPECT_NE(std::find(actions.begin(), actions.end(), "スヌーズ"), actions.end());
    EXPECT_TRUE(n.value("icon", "").ends_with("/Notification/large_icon_tlk.png")) << n.dump();
    EXPECT_EQ(n["hints"].value("desktop-entry", ""), "jp.mimozakobo.Luminabel");  // the installed entry's ID
    EXPECT_TRUE(n["hints"].value("suppress-sound", false));                       // the agent plays the voice itself

    bool soundOn = false, soundOff = false;
    std::string shownAt;
    for (const auto& e : agent) {
        const std::string op = e.value("op", "");
        if (op == "show") shownAt = e.value("clock", "");
        if (op == "sound" && e.value("on", false)) {
            soundOn = true;
            EXPECT_EQ(e.value("clip", ""), "Voice/Char_tlk/tlk_alarm_04");
            EXPECT_TRUE(e.value("loaded", false));
        }
        soundOff |= op == "sound" && !e.value("on", true);
    }
    EXPECT_TRUE(soundOn);
    EXPECT_GE(shownAt, NotificationTimeText(fire));
    // Snoozed: the sound stops, the bubble goes and the alarm comes back in 10 minutes.
    EXPECT_TRUE(soundOff);
    EXPECT_EQ(Server("close").size(), 1u);
    auto snooze = file.Read().snooze;
    ASSERT_TRUE(snooze);
    EXPECT_GE(NotificationTimeText(*snooze), NotificationTimeText(Plus(fire, 600)));
}

// An added alarm alone, once only, rings with its own name and voice; its
// snooze is kept for that alarm and the alarm is spent.
TEST_F(AlarmAgentSession, AnAddedAlarmRingsByItsNameAndItsSnoozeIsKeptForIt) {
    FileStorage storage(dir);
    MemoryLog memoryLog;
    AlarmScheduleFile file(storage, memoryLog, dir + "/SaveData/");
    const DateTime fire = Plus(SystemLocalTime(), 2);
    file.Update([&](AlarmSchedule& s) {
        NotificationChannel c;
        c.id = c.sound = "tlk_alarm_04";
        c.name = c.description = "ティルカのアラーム04";
        s.channels = {c};
        AddedAlarmNotification a;
        a.key = 3;
        a.once = true;
        a.content.channelId = "tlk_alarm_04";
        a.content.title = "ジム";
        a.content.text = "時間だね～";
        a.content.smallIcon = "small_icon";
        a.content.largeIcon = "large_icon_tlk";
        a.content.number = 1;
        a.content.intentData = "Once";
        a.content.fireTime = DateTime{fire.year, fire.month, fire.day, fire.hour, fire.minute, fire.second, 0};
        s.added = MergeAddedAlarms(s, {a});
    });
    const auto sounds = SoundsOn(RunAgent(AgentStart()));
    auto notes = Server("notify");
    ASSERT_EQ(notes.size(), 1u) << ReadWholeFile(log);
    EXPECT_EQ(notes[0].value("summary", ""), "ジム");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].value("clip", ""), "Voice/Char_tlk/tlk_alarm_04");
    const AlarmSchedule s = file.Read();
    ASSERT_TRUE(s.snooze);
    EXPECT_EQ(s.snoozeOf, 3);
    ASSERT_TRUE(s.Added(3));
    EXPECT_TRUE(s.Added(3)->spent);
}

// The app schedules the alarm at start (the notice was shown before), which
// starts the agent; the app is then killed, and the alarm rings anyway.
TEST_F(AlarmAgentSession, AKilledAppLeavesTheAgentToRing) {
    DateTime now = SystemLocalTime();
    // The settings hold only hour and minute, so the alarm falls on second 0. At 10:20:54 it is
    // set for 10:21:00, 6 seconds ahead; at 10:20:55 it moves to 10:22:00, 65 seconds ahead. The
    // app thus has about 6 seconds or more to start the agent.
    DateTime alarm = Plus(now, now.second <= 54 ? 60 : 120);
    std::filesystem::create_directories(dir + "/SaveData");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // app starts; the folder must exist by then, as ofstream creates none.
    std::ofstream(dir + "/SaveData/settings.json")
        << R"({"DateSettings":{"AlarmEnable":true,"AlarmHou":)" << alarm.hour << R"(,"AlarmMin":)" << alarm.minute
        << R"(,"AlarmDow":127,"CurAlarmVoice":5},"AlarmAlert":true})";
    // The script waits longer than the server's 140 seconds, so the app does not leave by itself
    // before the kill.
    std::ofstream(dir + "/app.txt") << "wait 150\n";
    AppRun run = InSession({"--notifications", "1", "--timeout", "140", "--kill-when",
                            dir + "/.luminabel-alarm-agent.lock", "--agent-lock", dir + "/.luminabel-alarm-agent.lock"},
                           {"--script", dir + "/app.txt", "--data-dir", dir, "--assets", LUMINABEL_ASSET_DIR}, 180);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto entries = ParseTraceLines(ReadWholeFile(log));
    size_t killedAt = entries.size(), notifiedAt = entries.size();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].value("ev", "") == "killed" && killedAt == entries.size()) killedAt = i;
        if (entries[i].value("ev", "") == "notify" && notifiedAt == entries.size()) notifiedAt = i;
    }
    ASSERT_LT(killedAt, entries.size()) << ReadWholeFile(log);
    ASSERT_LT(notifiedAt, entries.size()) << ReadWholeFile(log);
    // The log's order proves that the notification came after the app was gone, and so from the
    // agent.
    EXPECT_LT(killedAt, notifiedAt);
    EXPECT_EQ(entries[notifiedAt].value("summary", ""), "ヴィオネのアラーム");
    EXPECT_EQ(entries[notifiedAt].value("body", ""), "時間だぞ～");
    const std::string agentLog = ReadWholeFile(dir + "/state/luminabel/alarm-agent.log");
    // The text stops before the last digit, so whichever numbered alarm voice was picked passes.
    EXPECT_NE(agentLog.find("alarm: playing Voice/Char_vne/vne_alarm_0"), std::string::npos) << agentLog;
}

// A damaged alarm voice, or a channel that names no voice: the agent rings
// with her other alarm voice, or the built-in tone, never in silence.
TEST_F(AlarmAgentSession, ADamagedVoiceRingsWithAnotherOrTheBuiltInTone) {
    struct Case {
        const char* sound;
        const char* clip;
    };
    for (const Case c : {Case{"vne_alarm_01", "Voice/Char_vne/vne_alarm_02"}, Case{"vne", "Builtin/AlarmTone"}}) {
        SCOPED_TRACE(c.sound);
        TempFolder caseFolder;
        const std::string data = caseFolder.path + "/data", assets = caseFolder.path + "/assets";
        std::filesystem::create_directories(assets + "/Voice/Char_vne");
        std::filesystem::create_directories(assets + "/Prefab/Char");
        std::filesystem::copy_file(std::string(LUMINABEL_ASSET_DIR) + "/Prefab/Char/Char_vne.json",
                                   assets + "/Prefab/Char/Char_vne.json");
        std::ofstream(assets + "/Voice/Char_vne/vne_alarm_01.opus") << "OggS but not really";
        std::filesystem::copy_file(std::string(LUMINABEL_ASSET_DIR) + "/Voice/Char_vne/vne_alarm_02.opus",
                                   assets + "/Voice/Char_vne/vne_alarm_02.opus");
        ScheduleDaily(data, {"vne_alarm", c.sound, "ヴィオネのアラーム", "時間だぞ～", "large_icon_vne"},
                      Plus(SystemLocalTime(), 2));
        const auto sounds = SoundsOn(RunAgent(AgentStart().Data(data).Assets(assets).Home(caseFolder.path)));
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0].value("clip", ""), c.clip);
        EXPECT_TRUE(sounds[0].value("loaded", false)) << "a silent ring";
    }
}

// --- an answer that holds -------------------------------------------------------------------

// The window at `clock` for `seconds` (its title takes 4.6 s), with `script`
// after the wait; the agent's lock is held by the test, so the window starts none.
struct WindowRun {
    std::string clock;
    double seconds;
    std::string then;  // script lines after the wait
};

class AnsweredAlarmTest : public AlarmAgentSession {
protected:
    void SettingsFor(const DateTime& alarm) {
        std::filesystem::create_directories(dir + "/SaveData");
        std::ofstream(dir + "/SaveData/settings.json")
            << R"({"DateSettings":{"AlarmEnable":true,"AlarmHou":)" << alarm.hour << R"(,"AlarmMin":)" << alarm.minute
            << R"(,"AlarmDow":127,"CurAlarmVoice":0,"PlyAlarmVoice":0},"AlarmAlert":true})";
    }
    // The times the window started its looping alarm.
    std::vector<std::string> WindowRings(const WindowRun& w) {
        const std::string script = dir + "/window.txt", trace = dir + "/window.jsonl";
        std::ofstream(script) << "wait " << w.seconds << "\n" << w.then;
        AppRun run =
            RunApp({"--script", script, "--data-dir", dir, "--assets", LUMINABEL_ASSET_DIR, "--clock", w.clock,
                    "--trace", trace},
                   dir, {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "XDG_STATE_HOME=" + dir + "/state"}, 60);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::vector<std::string> rings;
        for (const auto& e : EventsNamed(ParseTraceLines(ReadWholeFile(trace)), "play"))
            if (e.value("channel", "") == "AlarmVoiceManager" && e.value("loop", false))
                rings.push_back(std::to_string(e.value("t", 0.0)));
        return rings;
    }
    // The agent rings the alarm of `fire` and the notification is answered with `answer`.
    void AgentRingsAndIsAnswered(const DateTime& fire, const std::string& answer) {
        ScheduleDaily(dir, kVioneDaily, fire);
        RunAgent(AgentStart().Server(Answered(answer)));
        ASSERT_EQ(Server("notify").size(), 1u) << ReadWholeFile(log);
    }
    AlarmSchedule Schedule() {
        FileStorage storage(dir);
        MemoryLog memoryLog;
        return AlarmScheduleFile(storage, memoryLog, dir + "/SaveData/").Read();
    }
};

std::string Text(const DateTime& t) { return NotificationTimeText(t); }

// Stopped in the window, then the window opened again in the same minute.
TEST_F(AnsweredAlarmTest, StoppedInTheWindowItStaysStoppedAfterAStart) {
    const DateTime alarm{2024, 3, 15, 7, 0, 0, 0};
    SettingsFor(alarm);
    InstanceLock agent;
    ASSERT_EQ(agent.Acquire(dir, nullptr, InstanceLock::kAgentFileName), InstanceLock::Result::Acquired);
    EXPECT_EQ(WindowRings({"2024-03-15 06:59:58", 6, "tap 100 1000\nwait 1\n"}).size(), 1u);
    EXPECT_EQ(Text(*Schedule().answered), "2024-03-15 07:00:00");
    EXPECT_TRUE(WindowRings({"2024-03-15 07:00:23", 6, ""}).empty()) << "an answered alarm rang again";
}

// Answered in the agent's notification, then the window opened in that minute;
// a snooze survives the window and rings there at its time.
TEST_F(AnsweredAlarmTest, AnsweredInTheNotificationTheWindowKeepsTheAnswer) {
    for (const std::string answer : {"dismiss", "snooze"}) {
        SCOPED_TRACE(answer);
        std::filesystem::remove_all(dir + "/SaveData");
        const DateTime fire = Plus(SystemLocalTime(), 2);
        SettingsFor(fire);
        AgentRingsAndIsAnswered(fire, answer);
        const DateTime minute{fire.year, fire.month, fire.day, fire.hour, fire.minute, 0, 0};
        ASSERT_TRUE(Schedule().answered);
        EXPECT_EQ(Text(*Schedule().answered), Text(minute));
        const std::optional<DateTime> snooze = Schedule().snooze;
        EXPECT_EQ(snooze.has_value(), answer == "snooze");

        InstanceLock agent;  // the agent of the session is gone; none is started for the window
        ASSERT_EQ(agent.Acquire(dir, nullptr, InstanceLock::kAgentFileName), InstanceLock::Result::Acquired);
        EXPECT_TRUE(WindowRings({Text(Plus(minute, 30)), 6, ""}).empty()) << "an answered alarm rang again";
        if (!snooze) continue;
        ASSERT_TRUE(Schedule().snooze) << "the window dropped the snooze";
        EXPECT_EQ(Text(*Schedule().snooze), Text(*snooze));
        EXPECT_EQ(WindowRings({Text(Plus(*snooze, -3)), 6, ""}).size(), 1u) << "the snooze did not ring in the window";
        EXPECT_FALSE(Schedule().snooze) << "the window rang it: the agent has nothing left to ring";
    }
}

// --- sleep and wake, against the stand-ins for systemd and logind on the same bus ----------------

// The events of the session's log in order, with where each kind first comes.
struct SessionEvents {
    explicit SessionEvents(const std::string& path) : all(ParseTraceLines(ReadWholeFile(path))) {}
    std::vector<nlohmann::json> Named(const std::string& ev) const { return EventsNamed(all, ev); }
    // The place of the first event `ev` (with `key` = `value` when given); all.size() for none.
    size_t First(const std::string& ev, const char* key = nullptr, const char* value = nullptr) const {
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].value("ev", "") == ev && (!key || all[i].value(key, "") == value)) return i;
        return all.size();
    }
    std::vector<nlohmann::json> all;
};

// The agent with an alarm due in `seconds`, in a session with the stand-ins.
class WakeSession : public AlarmAgentSession {
protected:
    DateTime RingIn(int seconds, const std::vector<std::string>& sessionArgs) {
        const DateTime fire = Plus(SystemLocalTime(), seconds);
        ScheduleDaily(file, {"tlk_alarm_04", "tlk_alarm_04", "ティルカのアラーム", "時間だね～", "large_icon_tlk"},
                      fire);
        RunAgent(AgentStart().Server(sessionArgs));
        return fire;
    }
    FileStorage storage{dir};
    MemoryLog memoryLog;
    AlarmScheduleFile file{storage, memoryLog, dir + "/SaveData/"};
};

TEST_F(WakeSession, TheRingKeepsTheMachineAwakeUntilSnoozedAndTheWakeTimerFollowsTheSnooze) {
    const DateTime fire = RingIn(
        3, {"--notifications", "1", "--timeout", "20", "--answer", "snooze", "--systemd", "ok", "--logind", "ok"});
    const SessionEvents events(log);
    const size_t ring = events.First("inhibit", "mode", "block"), answer = events.First("answer");
    ASSERT_LT(ring, events.all.size()) << ReadWholeFile(log);
    const auto& lock = events.all[ring];
    EXPECT_EQ(lock.value("what", ""), "sleep:idle");
    EXPECT_EQ(lock.value("who", ""), "ルミナベル");
    EXPECT_EQ(lock.value("why", ""), "アラームが鳴っています");
    EXPECT_GT(ring, events.First("notify") - 1);  // with the ring, not before
    // Let go with the snooze, not before.
    size_t released = events.all.size();
    for (size_t i = ring; i < events.all.size(); ++i)
        if (events.all[i].value("ev", "") == "release" && events.all[i].value("id", 0) == lock.value("id", -1)) {
            released = i;
            break;
        }
    ASSERT_LT(released, events.all.size()) << ReadWholeFile(log);
    EXPECT_GT(released, answer);

    // The timer: at the alarm itself (due in less than a minute), then the snooze's minute before.
    const auto starts = events.Named("start");
    ASSERT_GE(starts.size(), 2u) << ReadWholeFile(log);
    EXPECT_EQ(starts.front()["props"]["TimersCalendar"][0][1], UtcTextOfLocal(fire));
    auto snooze = file.Read().snooze;
    ASSERT_TRUE(snooze);
    EXPECT_EQ(starts.back()["props"]["TimersCalendar"][0][1], UtcTextOfLocal(Plus(*snooze, -60)));
    // The delay on going to sleep is held while a timer is in place.
    EXPECT_LT(events.First("inhibit", "mode", "delay"), events.all.size());
    const std::string agentLog = ReadWholeFile(dir + "/state/luminabel/alarm-agent.log");
    EXPECT_NE(agentLog.find("wake timer: set for " + NotificationTimeText(Plus(*snooze, -60))), std::string::npos)
        << agentLog;
    EXPECT_TRUE(WakeStatusFromJson(ReadWholeFile(dir + "/SaveData/wake_status.json")) == WakeStatus{});
}

TEST_F(WakeSession, AnAgentThatDiesWhileItRingsLetsTheMachineSleep) {
    RingIn(2, {"--notifications", "1", "--timeout", "20", "--kill-after-notify", "1", "--systemd", "ok", "--logind",
               "ok"});
    const SessionEvents events(log);
    const size_t ring = events.First("inhibit", "mode", "block"), killed = events.First("killed");
    ASSERT_LT(ring, killed) << ReadWholeFile(log);
    ASSERT_LT(killed, events.all.size()) << ReadWholeFile(log);
    size_t released = events.all.size();
    for (size_t i = 0; i < events.all.size(); ++i)
        if (events.all[i].value("ev", "") == "release" && events.all[i].value("mode", "") == "block") released = i;
    EXPECT_GT(released, killed) << ReadWholeFile(log);
    EXPECT_LT(released, events.all.size()) << ReadWholeFile(log);
}

// Debian 12's systemd 252: the timer fails with "Operation not permitted".
// The alarm rings as before; the log says why once, and the window's
// settings get the line that a suspended machine will not ring.
TEST_F(WakeSession, ARefusedWakeTimerIsSaidOnceAndTheSettingsLineSaysWhy) {
    RingIn(2,
           {"--notifications", "1", "--timeout", "20", "--answer", "snooze", "--systemd", "refuse", "--logind", "ok"});
    const SessionEvents events(log);
    EXPECT_EQ(events.Named("notify").size(), 1u);  // it rang all the same
    EXPECT_GE(events.Named("start").size(), 2u);   // each change asked again
    const std::string agentLog = ReadWholeFile(dir + "/state/luminabel/alarm-agent.log");
    size_t said = 0;
    for (size_t at = agentLog.find("will not wake"); at != std::string::npos;
         at = agentLog.find("will not wake", at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << agentLog;
    EXPECT_NE(agentLog.find("Operation not permitted"), std::string::npos) << agentLog;
    // No timer in place: no delay on going to sleep either.
    EXPECT_EQ(events.First("inhibit", "mode", "delay"), events.all.size()) << ReadWholeFile(log);

    // The window's side reads it (with no alarm left, so that it starts no agent).
    file.Update([](AlarmSchedule& s) { s.alarm.reset(); });
    AgentNotificationService window(storage, memoryLog, dir, LUMINABEL_ASSET_DIR, std::nullopt);
    EXPECT_EQ(window.SleepWakeProblem(), "スリープ中はアラームが鳴りません（systemd が 254 より古いため）");
}

// Going to sleep with the alarm due: the agent makes sure of the timer, says
// so, and lets go of its delay so that the machine sleeps at once.
TEST_F(WakeSession, GoingToSleepTheAgentMakesSureOfTheTimerAndLetsTheSleepGoOn) {
    RingIn(3600, {"--notifications", "99", "--timeout", "6", "--systemd", "ok", "--logind", "ok", "--sleep-after", "2",
                  "--agent-lock", dir + "/.luminabel-alarm-agent.lock"});
    const SessionEvents events(log);
    const size_t sleep = events.First("sleep"), wake = events.First("wake");
    ASSERT_LT(sleep, events.all.size()) << ReadWholeFile(log);
    ASSERT_LT(wake, events.all.size()) << ReadWholeFile(log);
    EXPECT_EQ(events.all[sleep]["delays"].size(), 1u);
    // Made sure of between the two, and the delay let go before the stand-in's own 5 s.
    int startsWhileAsleep = 0;
    for (size_t i = sleep; i < wake; ++i) startsWhileAsleep += events.all[i].value("ev", "") == "start";
    EXPECT_EQ(startsWhileAsleep, 1) << ReadWholeFile(log);
    const std::string agentLog = ReadWholeFile(dir + "/state/luminabel/alarm-agent.log");
    EXPECT_NE(agentLog.find("going to sleep"), std::string::npos) << agentLog;
    // Awake again: the delay is taken again.
    size_t delays = 0;
    for (const auto& e : events.Named("inhibit")) delays += e.value("mode", "") == "delay";
    EXPECT_EQ(delays, 2u) << ReadWholeFile(log);
}

}  // namespace

namespace {

// --- the agent rings as the window would ----------------------------------------------------------

class AgentAsTheWindowTest : public AlarmAgentSession {
protected:
    // The agent rings the alarm 2 s from now, answered with `answer`; the
    // agent's "sound" trace events.
    // `settings`: the settings file's text; one the window wrote (a JSON
    // object) has the alarm on at that minute, as the window scheduled it.
    std::vector<nlohmann::json> Ring(const std::string& data, const std::string& answer = "snooze",
                                     const std::string& binary = LUMINABEL_BINARY, const char* settings = nullptr) {
        const DateTime fire = Plus(SystemLocalTime(), 2);
        if (settings) {
            nlohmann::json written = nlohmann::json::parse(settings, nullptr, false);
            if (written.is_object())
                written["DateSettings"] = {
                    {"AlarmEnable", true}, {"AlarmHou", fire.hour}, {"AlarmMin", fire.minute}, {"AlarmDow", 127}};
            std::ofstream(data + "/SaveData/settings.json") << (written.is_object() ? written.dump() : settings);
        }
        ScheduleDaily(data, kVioneDaily, fire);
        // The session's logs stay in the test's folder: the data folder may be read-only.
        return SoundsOn(RunAgent(AgentStart().Data(data).Server(Answered(answer)).Binary(binary)));
    }
    std::string AgentLog() const { return ReadWholeFile(dir + "/state/luminabel/alarm-agent.log"); }
    // What runs a program with `data` read-only (tests/support/read_only_run.py); empty where that cannot be.
    std::vector<std::string> ReadOnly(const std::string& data) {
        const std::string run = std::string(LUMINABEL_SOURCE_DIR) + "/tests/support/read_only_run.py";
        AppRun probe = RunProgram({kPython, run, data, "--", "/usr/bin/true"}, dir);
        EXPECT_TRUE(probe.exitCode == 0 || probe.exitCode == 77) << probe.err;
        if (probe.exitCode != 0) return {};
        return {kPython, run, data, "--"};
    }
    static std::vector<std::string> With(std::vector<std::string> wrapper, const std::vector<std::string>& command) {
        wrapper.insert(wrapper.end(), command.begin(), command.end());
        return wrapper;
    }
};

// The alarm volume of the settings file, as the window rings it: level / 5,
// the default level 3 where the file is missing or damaged.
TEST_F(AgentAsTheWindowTest, TheAgentRingsAtTheAlarmVolumeOfTheSettings) {
    struct Case {
        const char* name;
        const char* settings;  // null: no settings file
        float gain;
    };
    const Case cases[] = {
        {"level 1", R"({"VolAlarm":1})", 0.2f},
        {"level 5", R"({"VolAlarm":5,"VolVoice":0})", 1.0f},
        {"no file", nullptr, 0.6f},
        {"damaged", R"({"VolAlarm":)", 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder caseFolder;
        const std::string data = caseFolder.path + "/data";
        std::filesystem::create_directories(data + "/SaveData");
        const auto sounds = Ring(data, "snooze", LUMINABEL_BINARY, c.settings);
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_FLOAT_EQ(sounds[0].value("gain", -1.0f), c.gain);
    }
}

// The ring settings' gentle start reaches the agent through the schedule:
// its ring then rises from a quarter of the volume, as the window's does.
TEST_F(AgentAsTheWindowTest, TheAgentStartsGentlyAsTheRingSettingsSay) {
    struct Case {
        const char* name;
        std::optional<bool> gentle;  // none: a schedule written before the setting existed
    };
    for (const Case& c : {Case{"on", true}, Case{"off", false}, Case{"not said", std::nullopt}}) {
        SCOPED_TRACE(c.name);
        TempFolder caseFolder;
        const std::string data = caseFolder.path + "/data";
        std::filesystem::create_directories(data + "/SaveData");
        if (c.gentle) {
            FileStorage storage(data);
            MemoryLog memoryLog;
            AgentNotificationService window(storage, memoryLog, data, LUMINABEL_ASSET_DIR, std::nullopt, "", "");
            window.RingLengths(600, 900, *c.gentle);
        }
        const auto sounds = Ring(data);
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0].value("gentle", !c.gentle.value_or(true)), c.gentle.value_or(true)) << sounds[0].dump();
    }
}

// A pack the window offers with --voices and the user chose for her: the
// agent rings with it, and gives way to the built-in voice as the window
// does once a window starts without it.
TEST_F(AgentAsTheWindowTest, TheAgentRingsWithThePackOfferedWithVoices) {
    const std::string pack = dir + "/elsewhere/mine";
    WritePackJson(pack, "わたしの声", {"vne"});
    ASSERT_TRUE(MakeToneFile(pack + "/Char_vne/vne_alarm_01.flac", 44100, 1.0));
    struct Case {
        const char* name;
        std::string offered;  // the window's --voices
        std::string file;     // what the agent rings
    };
    for (const Case& c : {Case{"offered", pack, pack + "/Char_vne/vne_alarm_01.flac"},
                          Case{"no longer offered", "", std::string(LUMINABEL_ASSET_DIR) + "/Voice/Char_vne/"}}) {
        SCOPED_TRACE(c.name);
        TempFolder caseFolder;
        const std::string data = caseFolder.path + "/data";
        std::filesystem::create_directories(data + "/SaveData");
        std::ofstream(data + "/SaveData/voice-packs.json") << nlohmann::json({{"vne", pack}}).dump();
        FileStorage storage(data);
        MemoryLog memoryLog;
        {
            // The window's start, with nothing scheduled yet (so that it starts no agent).
            AgentNotificationService window(storage, memoryLog, data, LUMINABEL_ASSET_DIR, std::nullopt, "", c.offered);
        }
        const auto sounds = Ring(data);
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0].value("file", "").rfind(c.file, 0), 0u) << sounds[0].dump();
    }
}

// 開く after an upgrade replaced the program: the agent starts the program
// now at the path it was started by (not "/proc/self/exe", which then reads
// "... (deleted)"); a program that is gone is said in the log.
TEST_F(AgentAsTheWindowTest, OpenAfterAnUpgradeStartsTheProgramNowInstalled) {
    struct Case {
        const char* name;
        bool replaced;  // else removed
    };
    for (const Case c : {Case{"replaced", true}, Case{"removed", false}}) {
        SCOPED_TRACE(c.name);
        TempFolder caseFolder;
        const std::string data = caseFolder.path + "/data", bin = caseFolder.path + "/bin";
        std::filesystem::create_directories(bin);
        const std::string installed = bin + "/luminabel", started = caseFolder.path + "/started.json";
        std::filesystem::copy_file(LUMINABEL_BINARY, installed);
        // The upgrade's program: notes how it was started.
        const std::string upgrade = bin + "/luminabel.new";
        std::ofstream(upgrade) << "#!" << kPython << "\nimport json, sys\nopen(" << nlohmann::json(started).dump()
                               << ", 'w').write(json.dumps(sys.argv[1:]))\n";
        std::filesystem::permissions(upgrade, std::filesystem::perms::owner_all);
        // Once the agent runs (its lock is taken), the package manager replaces the program.
        std::thread packageManager([&] {
            for (int i = 0; i < 3000 && !InstanceLock::IsHeld(data, InstanceLock::kAgentFileName); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (c.replaced) std::filesystem::rename(upgrade, installed);
            else std::filesystem::remove(installed);
        });
        std::filesystem::create_directories(data + "/SaveData");
        Ring(data, "default", installed);
        packageManager.join();
        for (int i = 0; i < 100 && c.replaced && !std::filesystem::exists(started); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (c.replaced) {
            const auto args = nlohmann::json::parse(ReadWholeFile(started), nullptr, false);
            ASSERT_TRUE(args.is_array()) << AgentLog();
            EXPECT_EQ(args, nlohmann::json::array({"--from-notification", "--data-dir", data}));
        } else {
            EXPECT_NE(AgentLog().find("alarm: cannot start the app: cannot run " + installed + ": No such file"),
                      std::string::npos)
                << AgentLog();
        }
        std::filesystem::remove(dir + "/state/luminabel/alarm-agent.log");
    }
}

// A data folder that became read-only: the agent starts all the same, rings
// the alarm it can read and says once in its log that nothing can be saved;
// the window starts too and says so in a one-button box.
TEST_F(AgentAsTheWindowTest, AReadOnlyDataFolderStillRingsAndTheWindowStarts) {
    const std::string data = dir + "/data";
    std::filesystem::create_directories(data + "/SaveData");
    const std::vector<std::string> readOnly = ReadOnly(data);
    if (readOnly.empty()) GTEST_SKIP() << "no mount namespace here";
    wrapper = readOnly;
    // Its lock file is there from before, as on any machine that ran it.
    std::ofstream(data + "/" + InstanceLock::kAgentFileName) << "";
    const auto sounds = Ring(data, "snooze", LUMINABEL_BINARY, R"({"VolAlarm":4,"AlarmAlert":true})");
    EXPECT_EQ(sounds.size(), 1u) << AgentLog();
    size_t said = 0;
    for (size_t at = AgentLog().find("is read-only: nothing can be saved"); at != std::string::npos;
         at = AgentLog().find("is read-only: nothing can be saved", at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << AgentLog();

    // No lock file at all (it cannot be made): the window starts anyway; with
    // no alarm scheduled, so that it starts no agent.
    {
        FileStorage storage(data);
        MemoryLog memoryLog;
        AlarmScheduleFile(storage, memoryLog, data + "/SaveData/").Update([](AlarmSchedule& s) { s.alarm.reset(); });
    }
    std::filesystem::remove(data + "/" + InstanceLock::kFileName);
    const std::string script = dir + "/window.txt", trace = dir + "/window.jsonl";
    std::ofstream(script) << "wait 6\n";
    AppRun window =
        RunProgram(With(readOnly, {LUMINABEL_BINARY, "--script", script, "--data-dir", data, "--assets",
                                   LUMINABEL_ASSET_DIR, "--trace", trace}),
                   dir,
                   {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "XDG_STATE_HOME=" + dir + "/state",
                    "DBUS_SESSION_BUS_ADDRESS=unix:path=" + dir + "/no-bus"},
                   60);
    EXPECT_EQ(window.exitCode, 0) << window.err;
    int boxes = 0;
    for (const auto& e : EventsNamed(ParseTraceLines(ReadWholeFile(trace)), "dialog"))
        boxes += e.value("state", "") == "open" && (e.value("message", "") == AppManager::READ_ONLY_MESSAGE ||
                                                    e.value("message", "").starts_with("The data folder cannot be"));
    EXPECT_EQ(boxes, 1) << ReadWholeFile(trace);
}

// A read-only data folder with no lock file at all: the agent takes its lock
// in the user's runtime folder instead (0600 in a 0700 folder), so that a
// second agent started for the folder sees the first and ends at once, and
// the window, outside, knows an agent runs.
TEST_F(AgentAsTheWindowTest, InAReadOnlyFolderWithoutALockFileTheLockIsTakenInTheRuntimeFolder) {
    const std::string data = dir + "/data";
    std::filesystem::create_directories(data + "/SaveData");
    const std::vector<std::string> readOnly = ReadOnly(data);
    if (readOnly.empty()) GTEST_SKIP() << "no mount namespace here";
    wrapper = readOnly;
    std::thread first([&] { RunAgent(AgentStart().Data(data).Server(Answered("dismiss", 8))); });
    std::filesystem::create_directories(dir + "/second");
    bool held = false;
    for (int i = 0; i < 500 && !held; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        held = InstanceLock::IsHeld(data, InstanceLock::kAgentFileName);
    }
    AppRun second;
    if (held)
        second = RunProgram(
            With(readOnly, {LUMINABEL_BINARY, "--alarm-agent", "--data-dir", data, "--assets", LUMINABEL_ASSET_DIR}),
            dir + "/second",
            {"XDG_STATE_HOME=" + dir + "/second", "XDG_RUNTIME_DIR=" + runtime,
             "DBUS_SESSION_BUS_ADDRESS=unix:path=" + dir + "/no-bus"},
            6);
    first.join();
    ASSERT_TRUE(held) << AgentLog();
    EXPECT_EQ(second.exitCode, 0) << second.err;
    const std::string secondLog = ReadWholeFile(dir + "/second/luminabel/alarm-agent.log");
    EXPECT_EQ(secondLog.find("waiting for the alarms"), std::string::npos) << "two agents for one folder\n"
                                                                           << secondLog;
    EXPECT_NE(AgentLog().find("locked " + runtime + "/luminabel/"), std::string::npos) << AgentLog();
    EXPECT_FALSE(std::filesystem::exists(data + "/" + InstanceLock::kAgentFileName));
    const std::string path = InstanceLock::RuntimeLockPath(data, InstanceLock::kAgentFileName, false);
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0600));
    EXPECT_EQ(std::filesystem::status(runtime + "/luminabel").permissions(), std::filesystem::perms(0700));
}

// The agent's lock file of an older start, opened and locked by another
// user: the agent is not fooled into thinking it already runs.
TEST_F(AgentAsTheWindowTest, ALockHeldByAnotherUserDoesNotStopTheAgent) {
    if (getuid() != 0) GTEST_SKIP() << "another user's process needs root to start";
    const std::string data = dir + "/data";
    std::filesystem::create_directories(data + "/SaveData");
    // An older start's folders, which other users could enter.
    std::filesystem::permissions(dir, std::filesystem::perms(0755));
    std::filesystem::permissions(data, std::filesystem::perms(0755));
    const std::string lockPath = data + "/" + InstanceLock::kAgentFileName;
    std::ofstream(lockPath) << "";
    std::filesystem::permissions(lockPath, std::filesystem::perms(0644));
    LockHolder other(lockPath, kNobody);
    ASSERT_TRUE(other.holding());
    const auto sounds = Ring(data);
    EXPECT_EQ(sounds.size(), 1u) << AgentLog();
    EXPECT_NE(AgentLog().find("held by another user"), std::string::npos) << AgentLog();
}

}  // namespace

namespace {

// --- the agent's schedule agrees with the settings file --------------------------------------------

// With no window running, the agent makes its schedule what settings.json
// says when it starts and whenever the file changes: a missing, damaged or
// different schedule is made again, so that it rings with the heroine, voice,
// time and volume the window shows; a file deleted costs no alarm.
class AgentFollowsTheSettingsTest : public AlarmAgentSession {
protected:
    // The settings file as the window writes it, with the alarm at `at` every day.
    static std::string SettingsText(bool on, const DateTime& at, int heroine, int voice, int volume = 3) {
        return nlohmann::json{{"DateSettings",
                               {{"AlarmEnable", on},
                                {"AlarmHou", at.hour},
                                {"AlarmMin", at.minute},
                                {"AlarmDow", 127},
                                {"CurAlarmVoice", voice},
                                {"PlyAlarmVoice", voice}}},
                              {"GameCharSetting", {{"character", heroine}}},
                              {"VolAlarm", volume}}
            .dump();
    }
    // Replaced as the window replaces it: written beside, then renamed.
    static void WriteSettings(const std::string& data, const std::string& text) {
        std::filesystem::create_directories(data + "/SaveData");
        std::ofstream(data + "/SaveData/settings.json.new") << text;
        std::filesystem::rename(data + "/SaveData/settings.json.new", data + "/SaveData/settings.json");
    }
};

TEST_F(AgentFollowsTheSettingsTest, TheAgentRingsWhatTheSettingsFileSays) {
    // One minute for every case: they run side by side, each in a session of its own.
    const DateTime soon = Plus(SystemLocalTime(), 8);
    const DateTime minute = Plus(DateTime{soon.year, soon.month, soon.day, soon.hour, soon.minute, 0, 0}, 60);
    const int untilMinute = int(minute.ToSerialSeconds() - SystemLocalTime().ToSerialSeconds());
    enum class Schedule { None, Damaged, VioneLater, VioneThen };
    struct Case {
        const char* name;
        std::string settings;  // empty: no file
        Schedule schedule;
        std::function<void(const std::string& data)> whileRunning;
        const char* summary;  // null: no ring
        const char* clip;
        float gain;
    };
    const std::vector<Case> cases = {
        {"no schedule", SettingsText(true, minute, 1, 2, 1), Schedule::None, nullptr, "セルマのアラーム",
         "Voice/Char_slm/slm_alarm_03", 0.2f},
        {"damaged schedule", SettingsText(true, minute, 2, 0), Schedule::Damaged, nullptr, "ティルカのアラーム",
         "Voice/Char_tlk/tlk_alarm_01", 0.6f},
        {"another heroine, time and volume", SettingsText(true, minute, 3, 4, 5), Schedule::VioneLater, nullptr,
         "ユルネのアラーム", "Voice/Char_yrn/yrn_alarm_05", 1.0f},
        {"switched off", SettingsText(false, minute, 0, 0), Schedule::VioneThen, nullptr, nullptr, nullptr, 0},
        {"deleted while running", SettingsText(true, minute, 0, 0), Schedule::VioneThen,
         [](const std::string& data) { std::filesystem::remove(data + "/SaveData/settings.json"); },
         "ヴィオネのアラーム", "Voice/Char_vne/vne_alarm_01", 0.6f},
        {"deleted, then saved again with another heroine", SettingsText(true, minute, 0, 0), Schedule::VioneThen,
         [minute](const std::string& data) {
             std::filesystem::remove(data + "/SaveData/settings.json");
             std::this_thread::sleep_for(std::chrono::milliseconds(300));
             WriteSettings(data, SettingsText(true, minute, 1, 0, 4));
         },
         "セルマのアラーム", "Voice/Char_slm/slm_alarm_01", 0.8f},
    };
    std::vector<std::unique_ptr<TempFolder>> homes;
    std::vector<std::vector<nlohmann::json>> agents(cases.size());
    std::vector<std::thread> runs;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const std::string home = homes.emplace_back(std::make_unique<TempFolder>())->path, data = home + "/data";
        std::filesystem::create_directories(data + "/SaveData");
        if (!c.settings.empty()) WriteSettings(data, c.settings);
        if (c.schedule == Schedule::Damaged) std::ofstream(data + "/SaveData/alarm_schedule.json") << R"({"alarm":)";
        if (c.schedule == Schedule::VioneLater) ScheduleDaily(data, kVioneDaily, Plus(minute, 3 * 3600));
        if (c.schedule == Schedule::VioneThen) ScheduleDaily(data, kVioneDaily, minute);
        runs.emplace_back([&, i, home, data] {
            agents[i] = RunAgent(AgentStart()
                                     .Data(data)
                                     .Server(Answered("dismiss", untilMinute + (cases[i].summary ? 30 : 6)))
                                     .Home(home)
                                     .Timeout(untilMinute + 60));
        });
        if (c.whileRunning) {
            for (int t = 0; t < 500 && !InstanceLock::IsHeld(data, InstanceLock::kAgentFileName); ++t)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));  // past its first look at the files
            c.whileRunning(data);
        }
    }
    for (std::thread& run : runs) run.join();
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::string home = homes[i]->path;
        const auto notes = Server("notify", home);
        const auto sounds = SoundsOn(agents[i]);
        const std::string agentLog = ReadWholeFile(home + "/state/luminabel/alarm-agent.log");
        if (!c.summary) {
            EXPECT_TRUE(notes.empty()) << notes.front().dump();
            EXPECT_TRUE(sounds.empty());
            FileStorage storage(home + "/data");
            MemoryLog memoryLog;
            EXPECT_FALSE(AlarmScheduleFile(storage, memoryLog, home + "/data/SaveData/").Read().alarm);
            continue;
        }
        ASSERT_EQ(notes.size(), 1u) << agentLog;
        EXPECT_EQ(notes[0].value("summary", ""), c.summary);
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0].value("clip", ""), c.clip);
        EXPECT_FLOAT_EQ(sounds[0].value("gain", -1.0f), c.gain);
        // It rang at the settings' minute.
        const auto shown = Ops(agents[i], "show");
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0].value("clock", "").substr(0, 16), NotificationTimeText(minute).substr(0, 16));
        if (c.schedule == Schedule::Damaged) {
            EXPECT_TRUE(std::filesystem::exists(home + "/data/SaveData/alarm_schedule.json.broken"));
        }
    }
}

// While the window runs, it schedules what it shows (also what it could not
// save yet): the agent leaves the schedule to it.
TEST_F(AgentFollowsTheSettingsTest, WhileTheWindowRunsTheAgentLeavesTheScheduleToIt) {
    const DateTime fire = Plus(SystemLocalTime(), 2);
    std::filesystem::create_directories(dir + "/SaveData");
    WriteSettings(dir, SettingsText(false, fire, 0, 0));
    ScheduleDaily(dir, kVioneDaily, fire);
    InstanceLock window;
    ASSERT_EQ(window.Acquire(dir, nullptr), InstanceLock::Result::Acquired);
    const auto sounds = SoundsOn(RunAgent(AgentStart().Server(Answered("dismiss"))));
    EXPECT_EQ(sounds.size(), 1u) << ReadWholeFile(dir + "/state/luminabel/alarm-agent.log");
}

}  // namespace

/*
 * Runs an AlarmAgent from a script, on virtual time, and writes what it does as trace events. The
 * whole script is parsed into commands before the agent exists, so a mistake on the last line
 * stops the run before the first command acts. Clock, trace and agent then share one counter of
 * elapsed seconds, which grows only through wait commands. The agent reports back through
 * TracedEffects, which turns each notification, sound and launch into an event instead of
 * performing it.
 */
#include "agent/headless/headless_alarm_agent.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <variant>
#include <vector>

#include "agent/agent_settings.h"
#include "agent/alarm_agent.h"
#include "platform/engine/trace_writer.h"
#include "platform/engine/utf8.h"
#include "platform/headless/virtual_clock.h"
#include "platform/services/file_storage.h"
#include "rules/data_folder.h"

namespace {

// Upper limit for one wait: 10 * 366 * 86400 = 316224000 seconds, which is itself still accepted.
constexpr double kLongestWait = 10 * 366 * 86400.0;

struct Wait {
    double seconds;
};
// Sets the wall clock alone; the elapsed seconds stay as they are.
struct Jump {
    DateTime to;
};
struct Reply {
    AlarmAgent::Answer answer;
};
struct Quit {};
using Command = std::variant<Wait, Jump, Reply, Quit>;

// Turns the script into commands, one per line, or returns nullopt at the first bad line with its
// number in `error`. Blank and comment lines are skipped but counted, so the number matches the
// file.
std::optional<std::vector<Command>> ParseAgentScript(const std::string& path, std::string* error) {
    std::optional<std::string> text = ReadScriptText(path, error);
    if (!text) return std::nullopt;
    std::istringstream in(*text);
    std::vector<Command> out;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // A # starts a comment anywhere in the line, also after a command.
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string command, arg;
        if (!(words >> command)) continue;
        // The argument is the whole rest of the line, because the time given to clock has a space
        // in it.
        std::getline(words >> std::ws, arg);
        while (!arg.empty() && (arg.back() == ' ' || arg.back() == '\t' || arg.back() == '\r')) arg.pop_back();
        auto fail = [&](const std::string& what) {
            *error = "line " + std::to_string(number) + ": " + what;
            return std::nullopt;
        };
        if (command == "wait") {
            double s = 0;
            auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), s);
            // from_chars stops at the first character it can't use and also reads inf and nan.
            // Comparing `end` rejects "5s", and isfinite rejects the other two.
            if (arg.empty() || ec != std::errc{} || end != arg.data() + arg.size() || !std::isfinite(s) || s < 0)
                return fail("wait: '" + arg + "' is not a number (usage: wait SECONDS)");
            if (s > kLongestWait) return fail("wait: " + arg + " seconds is more than ten years");
            out.push_back(Wait{s});
        } else if (command == "clock") {
            auto t = DateTime::Parse(arg);
            if (!t) return fail("clock: '" + arg + "' is not YYYY-MM-DD HH:MM:SS");
            out.push_back(Jump{*t});
        } else if (command == "answer") {
            if (arg == "open") out.push_back(Reply{AlarmAgent::Answer::Open});
            else if (arg == "snooze") out.push_back(Reply{AlarmAgent::Answer::Snooze});
            else if (arg == "dismiss") out.push_back(Reply{AlarmAgent::Answer::Dismiss});
            else return fail("answer: '" + arg + "' is not open, snooze or dismiss");
        } else if (command == "quit") {
            out.push_back(Quit{});
        } else {
            return fail("unknown command '" + command + "'");
        }
    }
    return out;
}

// Everything the agent does becomes an `agent` trace event.
class TracedEffects : public AgentEffects {
public:
    TracedEffects(Trace& trace, const LocalClock& clock) : trace_(trace), clock_(clock) {}
    void Show(const ShownNotification& n, bool ringing) override {
        // Kept after Close as well, so a script can answer a notification when nothing rings.
        latest_ = n.id;
        Event("show", {{"id", n.id},
                       {"title", n.content.title},
                       {"text", n.content.text},
                       {"icon", n.content.largeIcon},
                       {"ringing", ringing},
                       {"actions", Labels(ringing)}});
    }
    void Close(int id) override { Event("close", {{"id", id}}); }
    void StartSound(const std::string& sound) override { Event("sound", {{"on", true}, {"sound", sound}}); }
    void StopSound() override { Event("sound", {{"on", false}}); }
    void LaunchApp() override { Event("launch", {{"intent", true}}); }
    // Log lines become events of their own kind, without the op and clock fields.
    void Log(std::string_view line) override { trace_.Event("log", {{"text", std::string(line)}}); }
    int latest() const { return latest_; }

private:
    // The labels go in as kAgentActions holds them, without Tr.
    static nlohmann::json Labels(bool ringing) {
        nlohmann::json labels = nlohmann::json::array();
        if (ringing)
            for (const AgentAction& a : kAgentActions) labels.push_back(a.label);
        return labels;
    }
    void Event(const char* op, nlohmann::json fields) {
        fields["op"] = op;
        fields["clock"] = NotificationTimeText(clock_.Now());
        trace_.Event("agent", std::move(fields));
    }
    Trace& trace_;
    const LocalClock& clock_;
    int latest_ = 0;
};

}  // namespace

// Returns 2 for a script that can't be parsed, 1 when the trace can't be opened or written,
// otherwise 0.
int RunHeadlessAlarmAgent(const AppOptions& options) {
    std::string error;
    auto script = ParseAgentScript(options.scriptPath, &error);
    if (!script) {
        std::cerr << EscapeControls(error) << "\n";
        return 2;
    }
    std::ofstream traceFile;
    std::ostream* traceOut = TraceWriter::OpenOutput(options.traceFile, traceFile);
    if (!traceOut) return 1;

    // Declared before the clock, the trace and the agent, whose lambdas hold a reference to it.
    double elapsed = 0;  // virtual seconds since the start
    VirtualClock clock(options.clock.value_or(SystemLocalTime()), [&elapsed] { return elapsed; });
    TraceWriter trace(*traceOut, [&elapsed] { return elapsed; });
    TraceLog log(trace);
    FileStorage storage(options.dataDir.empty() ? DefaultDataDir() : options.dataDir);
    AlarmScheduleFile file(storage, log, storage.DataFolder() + "/SaveData/");
    TracedEffects effects(trace, clock);
    AlarmAgent agent(file, effects, [&elapsed] { return elapsed; });  // a clock command moves no virtual time
    file.RemoveLeftovers();
    // No window runs beside a headless agent: the settings file's alarm is the one to ring.
    if (const AgentSettings settings = ReadAgentSettings(storage, storage.DataFolder() + "/SaveData/", log);
        settings.alarm)
        agent.FollowSettings(*settings.alarm, clock.Now());
    agent.Reload(clock.Now());

    for (const Command& command : *script) {
        // Once the trace has failed, the remaining commands would leave no record, so the run ends
        // as with quit.
        if (std::holds_alternative<Quit>(command) || trace.failed()) break;
        if (auto* wait = std::get_if<Wait>(&command)) {
            // Straight from one piece of work to the next: a week takes no time.
            const double end = elapsed + wait->seconds;
            for (;;) {
                auto wake = agent.NextWake();
                if (!wake) break;  // nothing scheduled: straight to the end
                const double untilWake = double(wake->ToSerialSeconds() - clock.Now().ToSerialSeconds());
                // With 06:59:00 on the clock, a wake at 07:00:00 and "wait 90", 60 is within 90:
                // time moves to 60 and the agent ticks there. A wake exactly at the end still
                // counts, and an overdue one is handled without moving time.
                if (elapsed + std::max(untilWake, 0.0) > end) break;
                elapsed += std::max(untilWake, 0.0);
                agent.Tick(clock.Now());
                if (agent.NextWake() == wake) elapsed += 1;  // nothing changed: move past it
            }
            // Lands exactly on the requested end, whatever the steps above added, so consecutive
            // waits add up.
            elapsed = end;
            agent.Tick(clock.Now());
        } else if (auto* jump = std::get_if<Jump>(&command)) {
            clock.Set(jump->to);
            agent.Tick(clock.Now());
        } else if (auto* reply = std::get_if<Reply>(&command)) {
            // The answer goes to the ringing alarm, else to the notification shown last; the id is
            // 0 if there was none.
            int id = agent.ringingId().value_or(effects.latest());
            agent.OnAnswer(id, reply->answer, clock.Now());
        }
    }
    return trace.CheckWritten(options.traceFile) ? 0 : 1;
}

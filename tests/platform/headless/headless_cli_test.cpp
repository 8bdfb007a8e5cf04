// The headless backend: its trace lines, clock and text metrics, then the
// built binary end to end with good and bad scripts and command lines.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/trace_writer.h"
#include "platform/headless/font_metrics.h"
#include "platform/headless/virtual_clock.h"
#include "support/run_app.h"
#include "support/test_runtime.h"

namespace {

namespace fs = std::filesystem;

// --- the pieces ------------------------------------------------------------------------------

struct TraceLineCase {
    // Seconds; the line shows them rounded to three decimals, and a negative time as 0.000.
    double t;
    nlohmann::json fields;
    std::string expected;
};

TEST(TraceWriterLine, TimeThenEventThenFields) {
    // Null fields add nothing and a bare value goes under "value". The fields of an object come
    // out sorted by key, not in the order given here, since nlohmann::json keeps its objects
    // sorted: "pos" stands before "vol".
    const TraceLineCase cases[] = {
        {1.0 / 3, {{"text", "a"}}, R"({"t":0.333,"ev":"x","text":"a"})"},
        {2, nullptr, R"({"t":2.000,"ev":"x"})"},
        {0.0005, {{"on", true}}, R"({"t":0.001,"ev":"x","on":true})"},
        {-1, {{"on", false}}, R"({"t":0.000,"ev":"x","on":false})"},
        // A field may not shadow t or ev.
        {0, {{"t", 5}, {"ev", "y"}}, R"({"t":0.000,"ev":"x","_ev":"y","_t":5})"},
        {0, 7, R"({"t":0.000,"ev":"x","value":7})"},
        // Floats read as written, not widened to double digits.
        {0, {{"vol", 0.6f}, {"pos", {0.1f, 2.5}}}, R"({"t":0.000,"ev":"x","pos":[0.1,2.5],"vol":0.6})"},
        // Broken UTF-8 from the app is replaced, not thrown.
        {0, {{"text", std::string("a\xff")}}, "{\"t\":0.000,\"ev\":\"x\",\"text\":\"a\xEF\xBF\xBD\"}"},
    };
    for (const TraceLineCase& c : cases) EXPECT_EQ(TraceWriter::Line(c.t, "x", c.fields), c.expected);
}

TEST(TraceWriterLine, LogLinesBecomeLogEventsAtTheFrameTime) {
    std::ostringstream out;
    double now = 1.5;
    // The writer asks for the time at each event, so changing now between two calls is enough to
    // move the second line to 2.000.
    TraceWriter trace(out, [&] { return now; });
    TraceLog log(trace);
    log.Line("Camera Start");
    now = 2;
    trace.Event("guard", {{"on", true}});
    EXPECT_EQ(out.str(),
              "{\"t\":1.500,\"ev\":\"log\",\"text\":\"Camera Start\"}\n"
              "{\"t\":2.000,\"ev\":\"guard\",\"on\":true}\n");
}

// The agent's run and the window's write their trace through the same writer.
TEST(TraceWriterLine, AnEventThatCannotBeWrittenFailsTheTrace) {
    // On Linux /dev/full opens like any file but fails each write for lack of space. The stream
    // has a buffer, so the failure can show right after the event only if the writer flushes
    // before it looks.
    std::ofstream full("/dev/full");
    TraceWriter trace(full, [] { return 1.0; });
    // Nothing has been written yet, so a trace that will fail still counts as good here.
    EXPECT_TRUE(trace.CheckWritten("/dev/full"));
    trace.Event("dump", {});
    EXPECT_TRUE(trace.failed());
    EXPECT_FALSE(trace.CheckWritten("/dev/full"));
}

TEST(VirtualClock, AdvancesWithFrameTimeAndRebasesOnSet) {
    // Seconds of frame time, moved by hand. The clock shows its last set time plus what has
    // elapsed since then.
    double elapsed = 0;
    VirtualClock clock(DateTime{2024, 2, 28, 23, 59, 59, 500}, [&] { return elapsed; });
    // The parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(clock.Now(), (DateTime{2024, 2, 28, 23, 59, 59, 500}));
    elapsed = 1;
    EXPECT_EQ(clock.Now(), (DateTime{2024, 2, 29, 0, 0, 0, 500}));  // leap day
    elapsed = 10;
    // Set at 10 seconds elapsed, the clock must count from there: at 11.25 it has moved on by 1.25
    // seconds, from 23:59:59.000 to 0:00:00.250 of the new year, not by the whole 11.25.
    clock.Set(DateTime{2024, 12, 31, 23, 59, 59, 0});
    EXPECT_EQ(clock.Now(), (DateTime{2024, 12, 31, 23, 59, 59, 0}));
    elapsed = 11.25;
    EXPECT_EQ(clock.Now(), (DateTime{2025, 1, 1, 0, 0, 0, 250}));
}

struct MeasureCase {
    std::string text;
    Vec2 expected;
};

TEST(HeadlessFontMetrics, FixedAdvancesPerCodePointAndLine) {
    const MeasureCase cases[] = {
        {"", {0, 48}},          {"ab", {40, 48}}, {"あい", {80, 48}}, {"あい\nabc", {80, 96}}, {"a\nabcdef", {120, 96}},
        {"\xff", {40, 48}},      // a stray byte counts as one wide character
        {"\xe3\x81", {80, 48}},  // a cut sequence: each byte on its own
    };
    HeadlessFontMetrics fonts;
    for (const MeasureCase& c : cases) EXPECT_EQ(fonts.Measure(c.text, 40, false), c.expected) << c.text;
}

// --- the binary ------------------------------------------------------------------------------

using Outcome = AppRun;

std::string ReadAll(const fs::path& path) { return ReadWholeFile(path.string()); }

// Gives each test a folder of its own for its script, trace and app data, so no run sees what
// another one left.
class HeadlessCliTest : public ::testing::Test {
protected:
    fs::path WriteScript(const std::string& text) {
        fs::path path = dir / "script.txt";
        // The unnamed stream closes at the end of this statement, so the whole script is on disk
        // before the binary starts. A second call in the same test overwrites the first script.
        std::ofstream(path) << text;
        return path;
    }

    // Runs the binary with an argument vector (no shell), standard output and error to files.
    Outcome RunBinary(const std::vector<std::string>& args) { return RunApp(args, dir.string()); }

    // The usual options of a reproducible run in this test's folder.
    std::vector<std::string> Headless(const std::string& script) {
        // The clock is fixed so that a result does not depend on when the test runs. Tests add
        // further options after these.
        return {"--headless", WriteScript(script).string(), "--data-dir", (dir / "data").string(),
                "--clock",    "2024-04-01 06:59:58"};
    }

    TempFolder folder;  // removed with the fixture
    // Must stay below folder: members are initialized in the order they are declared, and this one
    // reads folder.path.
    fs::path dir{folder.path};
};

// Reads one JSON value a line. With raw given, it also keeps the text of each line, as a parsed
// object no longer knows the order its keys were written in.
std::vector<nlohmann::json> ParseLines(const std::string& text, std::vector<std::string>* raw = nullptr) {
    std::vector<nlohmann::json> events;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        EXPECT_TRUE(nlohmann::json::accept(line)) << line;
        // A bad line has already failed the test above; skipping it in both lists keeps raw[i] and
        // events[i] the same line.
        if (!nlohmann::json::accept(line)) continue;
        events.push_back(nlohmann::json::parse(line));
        if (raw) raw->push_back(line);
    }
    return events;
}

TEST_F(HeadlessCliTest, BadScriptStopsBeforeAnyFrameWithItsLine) {
    auto args = Headless("frames 1\n# fine so far\nfly 3\ndump\n");
    args.insert(args.end(), {"--trace", (dir / "trace.jsonl").string()});
    Outcome o = RunBinary(args);
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_EQ(o.err.rfind("line 3: ", 0), 0u) << o.err;
    EXPECT_TRUE(ReadAll(dir / "trace.jsonl").empty());
}

TEST_F(HeadlessCliTest, MissingObjectStopsAtItsLineWithExitCode2) {
    // The command itself is well formed, so this mistake can only be found once the run gets
    // there. It ends with the same exit code and line prefix as a script that does not parse.
    Outcome o = RunBinary(Headless("frames 2\ntap NoSuchObject\n"));
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_EQ(o.err.rfind("line 2: no object named NoSuchObject", 0), 0u) << o.err;
}

TEST_F(HeadlessCliTest, TraceIsJsonLinesWithTimeAndEventFirst) {
    auto args = Headless("frames 2\ndump\nwait 0.5\ndump\n");
    args.insert(args.end(), {"--trace", (dir / "trace.jsonl").string()});
    Outcome o = RunBinary(args);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    // With --trace the events go to the file alone.
    EXPECT_TRUE(o.out.empty()) << o.out;

    std::vector<std::string> raw;
    auto events = ParseLines(ReadAll(dir / "trace.jsonl"), &raw);
    ASSERT_FALSE(events.empty());
    std::vector<std::string> dumpTimes;
    for (size_t i = 0; i < events.size(); ++i) {
        // These checks read the raw text, since the order of t and ev is lost after parsing. The
        // prefix is 5 characters long, so the time is what stands between index 5 and the first
        // comma.
        EXPECT_EQ(raw[i].rfind("{\"t\":", 0), 0u) << raw[i];
        size_t comma = raw[i].find(',');
        // Has to stop the test here: compare throws when its position is npos.
        ASSERT_NE(comma, std::string::npos) << raw[i];
        EXPECT_EQ(raw[i].compare(comma, 7, ",\"ev\":\""), 0) << raw[i];
        // Three decimals exactly.
        std::string t = raw[i].substr(5, comma - 5);
        // The shortest time is "0.000", 5 characters. With the length assured, the point must be
        // the fourth character from the end, which leaves exactly three decimals.
        ASSERT_GE(t.size(), 5u) << raw[i];
        EXPECT_EQ(t[t.size() - 4], '.') << raw[i];
        EXPECT_TRUE(events[i].at("ev").is_string());
        if (events[i].at("ev") == "dump") {
            EXPECT_TRUE(events[i].at("objects").is_array());
            dumpTimes.push_back(t);
        }
    }
    // Before frame 2, then 30 frames later.
    EXPECT_EQ(dumpTimes, (std::vector<std::string>{"0.033", "0.533"}));
}

TEST_F(HeadlessCliTest, TraceGoesToStandardOutputByDefault) {
    // No frame is run before the dump, so its time is exactly 0.
    Outcome o = RunBinary(Headless("dump\n"));
    ASSERT_EQ(o.exitCode, 0) << o.err;
    auto events = ParseLines(o.out);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().at("ev"), "dump");
    EXPECT_EQ(events.back().at("t"), 0.0);
}

TEST_F(HeadlessCliTest, ScreenshotWritesAPngOfTheCanvas) {
    fs::path png = dir / "shot.png";
    Outcome o = RunBinary(Headless("frames 1\nscreenshot " + png.string() + "\n"));
    ASSERT_EQ(o.exitCode, 0) << o.err;
    std::string bytes = ReadAll(png);
    // A PNG starts with 8 bytes of signature and 8 of chunk length and type, then the width at
    // byte 16 and the height at 20. Reading both takes 24 bytes.
    ASSERT_GE(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // PNG numbers are big-endian. Each byte goes through uint8_t first because char may be signed:
    // the height 1920 is 00 00 07 80, and a negative 0x80 would spoil the higher bytes. Here it
    // gives 7 × 256 + 128.
    auto be32 = [&](size_t at) {
        return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
               (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
    };
    EXPECT_EQ(be32(16), 1080u);
    EXPECT_EQ(be32(20), 1920u);
}

struct BadCommandLine {
    std::vector<std::string> args;
    std::string expected;  // in standard error
};

TEST_F(HeadlessCliTest, BadCommandLinesExitWith2) {
    std::string script = WriteScript("dump\n").string();
    // Where a case is about a later option, the script is a good one, so only that option can
    // cause the error. An option takes the next word as its value even when it starts with a dash,
    // as "-4" shows, and an empty value is refused both as a separate word and after "=". A folder
    // that exists but holds no assets is an error too.
    const BadCommandLine cases[] = {
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"--headless"}, "--headless needs a value"},
        {{"--headless", script, "--clock", "yesterday"}, "--clock: 'yesterday'"},
        {{"--headless", script, "--seed", "-4"}, "--seed: '-4'"},
        {{"--headless", script, "--script", script}, "one of --headless and --script"},
        {{"--headless", (dir / "missing.txt").string()}, "cannot read script"},
        {{"--headless", script, "--data-dir", ""}, "--data-dir needs a folder"},
        {{"--headless", script, "--data-dir="}, "--data-dir needs a folder"},
        {{"--headless", script, "--assets", ""}, "--assets needs a folder"},
        {{"--headless", script, "--assets", dir.string()}, "no assets in " + dir.string()},
        {{"--headless", script, "--assets", (dir / "missing").string()}, "no assets in"},
    };
    for (const BadCommandLine& c : cases) {
        Outcome o = RunBinary(c.args);
        EXPECT_EQ(o.exitCode, 2) << c.args[0];
        EXPECT_NE(o.err.find(c.expected), std::string::npos) << o.err;
    }
}

TEST_F(HeadlessCliTest, VersionAndHelp) {
    Outcome v = RunBinary({"--version"});
    EXPECT_EQ(v.exitCode, 0);
    // rfind with position 0 matches only at the very start, so this asks for a prefix.
    EXPECT_EQ(v.out.rfind("luminabel ", 0), 0u) << v.out;
    Outcome h = RunBinary({"--help"});
    EXPECT_EQ(h.exitCode, 0);
    EXPECT_NE(h.out.find("--headless SCRIPT"), std::string::npos);
}

// --help speaks the desktop's language, or the one --language gives; its
// texts start in one column, a long option's on the line below it.
TEST_F(HeadlessCliTest, HelpSpeaksTheLanguageOfTheRun) {
    // LANGUAGE is emptied in each case because it would outrank the locale, and the variables
    // above LANG are emptied where LANG is to decide, so the tester's own desktop has no say. The
    // cases with --language put it after --help: the help cannot be printed before the rest of the
    // line is read.
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> env;
        bool japanese;
    } cases[] = {
        {{"--help"}, {"LANGUAGE=", "LC_ALL=ja_JP.UTF-8"}, true},
        {{"--help"}, {"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG=de_DE.UTF-8"}, false},
        {{"--help"}, {"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG=C"}, false},
        {{"--help", "--language", "en"}, {"LANGUAGE=", "LC_ALL=ja_JP.UTF-8"}, false},
        {{"--help", "--language=ja"}, {"LANGUAGE=", "LC_ALL=C"}, true},
        {{"--no-such-option"}, {"LANGUAGE=", "LC_ALL=ja_JP.UTF-8"}, true},
    };
    for (const auto& c : cases) {
        // Reads env[1], so each case needs at least two variables.
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "") + " " + c.env[1] + " " + c.env.back());
        std::vector<std::string> program = {AppBinary()};
        program.insert(program.end(), c.args.begin(), c.args.end());
        Outcome o = RunProgram(program, dir.string(), c.env);
        // An unknown option prints the usage too, in the same language, but to standard error and
        // with exit code 2.
        const std::string& text = c.args[0] == "--help" ? o.out : o.err;
        EXPECT_EQ(o.exitCode, c.args[0] == "--help" ? 0 : 2);
        // The --seed text follows on the same line. The --clock option with its indent is 37
        // characters wide, past the column where the texts start, so its text goes below.
        const std::vector<std::string> lines =
            c.japanese
                ? std::vector<
                      std::string>{"使い方: luminabel [オプション]", "  --seed N              乱数の種（既定: 1）",
                                   "  --clock \"YYYY-MM-DD HH:MM:SS[.mmm]\"\n                        起動時の時刻"}
                : std::vector<std::string>{
                      "usage: luminabel [options]", "  --seed N              seed of the random numbers (default 1)",
                      "  --clock \"YYYY-MM-DD HH:MM:SS[.mmm]\"\n                        local clock"};
        for (const std::string& line : lines) EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
        if (c.args[0] == "--help") {
            EXPECT_NE(o.out.find(c.japanese ? "\nカメラ:\n" : "\ncameras:\n"), std::string::npos) << o.out;
        }
    }
}

}  // namespace

// --- hostile sources -------------------------------------------------------------------------

namespace {

struct HostileScript {
    const char* what;
    std::vector<std::string> args;  // before --data-dir
    int exitCode;
    std::string expected;  // in standard error
};

// A script or trace that cannot be what it should ends the run with a clear
// error and costs little: an endless or huge script is refused before it is
// held, a trace that cannot be written is no success.
TEST_F(HeadlessCliTest, HostileScriptsAndTracesEndTheRunWithAnError) {
    const std::string script = WriteScript("wait 1\nquit\n").string();
    const std::string longLine = (dir / "long.txt").string();
    std::ofstream(longLine) << "wait 1\n" << std::string(200000, 'x') << "\nquit\n";
    const std::string huge = (dir / "huge.txt").string();
    {
        // About 5.7 MB: 100000 lines of 57 bytes, each a valid command, so only the size of the
        // whole can be refused. The block closes the stream, which puts all of it on disk before
        // the binary reads it.
        std::ofstream out(huge);
        for (int i = 0; i < 100000; ++i) out << "frames 1 # a script much larger than any a person writes\n";
    }
    const std::string folderAsScript = dir.string();
    // /dev/zero gives neither a line break nor an end, so a reader that waits for either would
    // never return; the limit on a line's length has to stop it. A refused script exits with 2.
    // The script of the last case is good and its trace is what fails, hence the 1.
    const HostileScript cases[] = {
        {"an endless source", {"--headless", "/dev/zero"}, 2, "cannot read script /dev/zero: line 1 is longer than"},
        {"a line without end", {"--headless", longLine}, 2, "line 2 is longer than"},
        {"a huge file", {"--headless", huge}, 2, "larger than"},
        {"a folder", {"--headless", folderAsScript}, 2, "cannot read script " + folderAsScript + ": a folder"},
        {"the agent's endless script", {"--alarm-agent", "--headless", "/dev/zero"}, 2, "cannot read script /dev/zero"},
        {"a trace on a full disk",
         {"--headless", script, "--trace", "/dev/full"},
         1,
         "cannot write the trace to /dev/full"},
    };
    for (const HostileScript& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data-dir", (dir / "data").string(), "--clock", "2024-04-01 06:59:58"});
        Outcome o = RunBinary(args);
        EXPECT_EQ(o.exitCode, c.exitCode) << c.what << "\n" << o.err;
        EXPECT_NE(o.err.find(c.expected), std::string::npos) << c.what << "\n" << o.err;
        // A few megabytes of script at most, beside what the app itself holds.
        EXPECT_LT(o.maxRssKb, 400 * 1024) << c.what;
    }
}

// Words of a script reach the terminal only escaped: an ESC in a bad
// command cannot steer it, a carriage return cannot hide the message.
TEST_F(HeadlessCliTest, ScriptErrorsEscapeControlCharacters) {
    // The bad word holds an ESC sequence that clears a terminal and a BEL.
    Outcome o = RunBinary(Headless("frames 1\njump\x1b[2Jnow\x07\n"));
    EXPECT_EQ(o.exitCode, 2);
    // The doubled backslashes stand for the visible text \x1b and \x07. Printable characters such
    // as "[2J" stay as they are, so the word can still be recognized.
    EXPECT_NE(o.err.find("line 2: unknown command 'jump\\x1b[2Jnow\\x07'"), std::string::npos) << o.err;
    // Looks through all of standard error, so a raw control byte must not slip out in another part
    // of the message either.
    EXPECT_EQ(o.err.find('\x1b'), std::string::npos);
    EXPECT_EQ(o.err.find('\x07'), std::string::npos);
}

}  // namespace

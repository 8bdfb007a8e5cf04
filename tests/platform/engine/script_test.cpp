// The automation script: parsing, and the runner against a small scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/graphics.h"
#include "platform/engine/runtime.h"
#include "platform/engine/script.h"
#include "support/test_runtime.h"

namespace {

// --- parsing ---------------------------------------------------------------------------------

std::string Num(double v) {
    // A stream prints up to six significant digits and drops trailing zeros, so 960.5 stays
    // "960.5" and 3.4e38 becomes "3.4e+38". std::to_string would give six decimals.
    std::ostringstream s;
    s << v;
    return s.str();
}

// One line per command, enough to tell every field that the op uses.
std::string Describe(const ScriptCommand& c) {
    // There is no default case, so a compiler can warn when a new ScriptOp is left out here. The
    // return after the switch covers a value outside the enum.
    switch (c.op) {
    case ScriptOp::Wait: return "wait " + Num(c.seconds);
    case ScriptOp::Frames: return "frames " + std::to_string(c.count);
    case ScriptOp::Clock: return "clock " + c.dateTime.ToString();
    case ScriptOp::TapName: return "tap name " + c.name;
    case ScriptOp::TapPoint: return "tap point " + Num(c.point.x) + "," + Num(c.point.y);
    case ScriptOp::Touch: return "touch " + std::to_string(c.finger) + " " + Num(c.point.x) + "," + Num(c.point.y);
    case ScriptOp::Untouch: return "untouch " + std::to_string(c.finger);
    case ScriptOp::Accel: return "accel " + Num(c.accel.x) + "," + Num(c.accel.y) + "," + Num(c.accel.z);
    case ScriptOp::Focus: return std::string("focus ") + (c.on ? "on" : "off");
    case ScriptOp::Pause: return std::string("pause ") + (c.on ? "on" : "off");
    // The brackets make leading and trailing spaces in the text visible in a failure.
    case ScriptOp::Edit: return "edit " + c.name + " [" + c.text + "]";
    case ScriptOp::Slider: return "slider " + c.name + " " + Num(c.number);
    // Keys are shown by their enum value, so the table below also pins the order of the key enum:
    // return is 0, right is 8.
    case ScriptOp::Key: return "key " + std::to_string(int(c.key));
    case ScriptOp::Type: return "type [" + c.text + "]";
    case ScriptOp::Dump: return "dump";
    // The layer mask is shown as a plain number. With no layer named it has all 32 bits set,
    // 4294967295, and Screen with Camera gives 2 + 4 = 6.
    case ScriptOp::Screenshot: return "screenshot " + c.text + " mask " + std::to_string(c.layers);
    case ScriptOp::Drop: return "drop [" + c.text + "]";
    case ScriptOp::Quit: return "quit";
    case ScriptOp::Pointer: return std::string("pointer ") + (c.on ? "mouse" : "touch");
    }
    return "?";
}

// A script of one line and the text Describe must give for the command read from it.
struct GoodLine {
    const char* line;
    std::string expected;
};

TEST(ScriptParse, EveryCommandReadsItsArguments) {
    // A # starts a comment at the beginning of a word, so "C# rocks" is kept whole while "# all
    // comment" leaves the text empty. Free text loses its outer spaces but keeps those inside. One
    // argument to tap is a name, two are a point.
    const GoodLine cases[] = {
        {"wait 1.5", "wait 1.5"},
        {"wait 0", "wait 0"},
        {"wait 2 # two seconds", "wait 2"},
        {"frames 12", "frames 12"},
        {"clock 2024-03-05 07:00:00", "clock 2024-03-05 07:00:00.000"},
        {"clock 2024-03-05 07:00:00.250", "clock 2024-03-05 07:00:00.250"},
        {"tap SideMenuButton", "tap name SideMenuButton"},
        {"tap SideMenu/Tab", "tap name SideMenu/Tab"},
        {"tap 540 960.5", "tap point 540,960.5"},
        {"tap 3.4e38 -3.4e38", "tap point 3.4e+38,-3.4e+38"},
        {"  tap\t10   20  ", "tap point 10,20"},
        {"touch 0 100 200", "touch 0 100,200"},
        {"touch 99 1 2", "touch 99 1,2"},
        {"untouch 3", "untouch 3"},
        {"accel 0 -1 0.5", "accel 0,-1,0.5"},
        {"focus on", "focus on"},
        {"focus off", "focus off"},
        {"pointer mouse", "pointer mouse"},
        {"pointer touch", "pointer touch"},
        {"pause on", "pause on"},
        {"pause off", "pause off"},
        {"edit Name hello world", "edit Name [hello world]"},
        {"edit Name   two  spaces  ", "edit Name [two  spaces]"},
        {"edit Name C# rocks", "edit Name [C# rocks]"},
        {"edit Name # all comment", "edit Name []"},
        {"edit Name", "edit Name []"},
        {"edit Name こんにちは", "edit Name [こんにちは]"},
        {"slider VoiceVol 3", "slider VoiceVol 3"},
        {"key return", "key 0"},
        {"key escape", "key 1"},
        {"key up", "key 2"},
        {"key down", "key 3"},
        {"key tab", "key 4"},
        {"key shift+tab", "key 5"},
        {"key space", "key 6"},
        {"key left", "key 7"},
        {"key right", "key 8"},
        {"type 05", "type [05]"},
        {"type  7 ", "type [7]"},
        {"type", "type []"},
        {"dump", "dump"},
        {"screenshot out.png", "screenshot out.png mask 4294967295"},
        {"screenshot out.png UI", "screenshot out.png mask 1"},
        {"screenshot out.png Screen Camera", "screenshot out.png mask 6"},
        {"drop photo.jpg", "drop [photo.jpg]"},
        {"drop /home/me/My Photos/beach day.jpg", "drop [/home/me/My Photos/beach day.jpg]"},
        {"quit", "quit"},
    };
    for (const GoodLine& c : cases) {
        std::string error;
        auto script = Script::Parse(c.line, &error);
        ASSERT_TRUE(script) << c.line << ": " << error;
        // Asserted rather than expected, because the next line indexes the first command.
        ASSERT_EQ(script->commands.size(), 1u) << c.line;
        EXPECT_EQ(Describe(script->commands[0]), c.expected) << c.line;
    }
}

TEST(ScriptParse, CommentsBlankLinesAndLineEndingsKeepLineNumbers) {
    std::string error;
    // Lines as counted: 1 a comment, 2 empty, 3 only spaces, 4 wait, 5 an indented comment, 6
    // frames, 7 dump without a line ending. Skipped lines still count, and \r\n is one ending.
    auto script =
        Script::Parse("# a script\n\n   \nwait 1\r\n\t# indented comment\nframes 2 # trailing\r\ndump", &error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->commands.size(), 3u);
    EXPECT_EQ(script->commands[0].line, 4);
    EXPECT_EQ(script->commands[1].line, 6);
    EXPECT_EQ(script->commands[2].line, 7);
    EXPECT_EQ(Describe(script->commands[1]), "frames 2");

    // An empty text is a valid script with no commands, which is not the same as a rejected one.
    auto empty = Script::Parse("", &error);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->commands.empty());
}

struct BadScript {
    const char* text;
    const char* expectedStart;  // the message begins with this
};

TEST(ScriptParse, MalformedLinesAreRejectedWithTheirLineNumber) {
    // The limits lie at two levels. 1e400 does not fit a double and is "not a number"; 1e39 and
    // 1e300 fit a double but not a float, whose largest value is about 3.40e38, and are "out of
    // range". So -3.5e38 fails here while -3.4e38 parses in the table above. Command, key and
    // layer names are case-sensitive.
    const BadScript cases[] = {
        {"jump", "line 1: unknown command 'jump'"},
        {"Wait 1", "line 1: unknown command 'Wait'"},
        {"wait 1\n\n# c\nfly away", "line 4: unknown command 'fly'"},
        {"wait", "line 1: wait: expected 1 argument, got 0"},
        {"wait soon", "line 1: wait: 'soon' is not a number"},
        {"wait -1", "line 1: wait: seconds must not be negative"},
        {"wait 1 2", "line 1: wait: expected 1 argument, got 2"},
        {"wait nan", "line 1: wait: 'nan' is not a number"},
        {"wait 1e400", "line 1: wait: '1e400' is not a number"},
        {"wait 1e12", "line 1: wait: too long"},
        {"frames 1.5", "line 1: frames: '1.5' is not a whole number"},
        {"frames -1", "line 1: frames: count out of range"},
        {"clock tomorrow morning", "line 1: clock: 'tomorrow morning' is not a date and time"},
        {"clock 2024-01-01", "line 1: clock: expected 2 arguments, got 1"},
        {"tap", "line 1: tap: expected 2 arguments, got 0"},
        {"tap 1 2 3", "line 1: tap: expected 2 arguments, got 3"},
        {"tap 10 abc", "line 1: tap: 'abc' is not a number"},
        {"touch 1 2", "line 1: touch: expected 3 arguments, got 2"},
        {"touch -1 0 0", "line 1: touch: finger ID must be 0 to 99"},
        {"touch 100 0 0", "line 1: touch: finger ID must be 0 to 99"},
        {"touch a 0 0", "line 1: touch: 'a' is not a whole number"},
        {"untouch x", "line 1: untouch: 'x' is not a whole number"},
        {"accel 0 0", "line 1: accel: expected 3 arguments, got 2"},
        {"accel 0 0 inf", "line 1: accel: 'inf' is not a number"},
        // Beyond the float range the runtime keeps these in.
        {"tap 1e39 5", "line 1: tap: '1e39' is out of range"},
        {"tap 5 -3.5e38", "line 1: tap: '-3.5e38' is out of range"},
        {"touch 0 1 1e300", "line 1: touch: '1e300' is out of range"},
        {"accel 1e300 0 0", "line 1: accel: '1e300' is out of range"},
        {"slider Vol 1e39", "line 1: slider: '1e39' is out of range"},
        {"focus maybe", "line 1: focus: expected on or off, got 'maybe'"},
        {"pointer pen", "line 1: pointer: expected mouse or touch, got 'pen'"},
        {"pause", "line 1: pause: expected 1 argument, got 0"},
        {"edit", "line 1: edit: missing NAME"},
        {"key", "line 1: key: expected 1 argument, got 0"},
        {"key Return", "line 1: key: unknown key 'Return'"},
        {"slider Vol", "line 1: slider: expected 2 arguments, got 1"},
        {"slider Vol high", "line 1: slider: 'high' is not a number"},
        {"dump now", "line 1: dump: expected 0 arguments, got 1"},
        {"quit now", "line 1: quit: expected 0 arguments, got 1"},
        {"screenshot", "line 1: screenshot: missing FILE"},
        {"drop", "line 1: drop: missing FILE"},
        {"screenshot a.png Sky", "line 1: screenshot: unknown layer 'Sky'"},
        {"screenshot a.png ui", "line 1: screenshot: unknown layer 'ui'"},
    };
    for (const BadScript& c : cases) {
        std::string error;
        EXPECT_FALSE(Script::Parse(c.text, &error)) << c.text;
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // a prefix. The usage that follows it is checked in the next test.
        EXPECT_EQ(error.rfind(c.expectedStart, 0), 0u) << c.text << " gave: " << error;
    }
}

TEST(ScriptParse, MalformedArgumentNamesTheUsage) {
    const std::pair<const char*, const char*> cases[] = {
        {"wait", "wait SECONDS"},
        {"frames x", "frames COUNT"},
        {"clock now", "clock YYYY-MM-DD HH:MM:SS[.mmm]"},
        {"tap", "tap NAME | tap X Y"},
        {"touch 1 2", "touch ID X Y"},
        {"untouch", "untouch ID"},
        {"accel", "accel X Y Z"},
        {"focus", "focus on|off"},
        {"pause", "pause on|off"},
        {"edit", "edit NAME TEXT"},
        {"slider", "slider NAME VALUE"},
        {"dump 1", "dump"},
        {"screenshot", "screenshot FILE [UI|Screen|Camera ...]"},
        {"drop", "drop FILE"},
        {"quit 1", "quit"},
        {"pointer", "pointer mouse|touch"},
    };
    for (auto [text, usage] : cases) {
        std::string error;
        EXPECT_FALSE(Script::Parse(text, &error)) << text;
        // The closing bracket is part of what is searched for, so a usage that merely begins with
        // the expected one does not pass.
        EXPECT_NE(error.find(std::string("(usage: ") + usage + ")"), std::string::npos) << text << " gave: " << error;
    }
}

// The usage a wrong key shows lists exactly the keys `key` takes.
TEST(ScriptParse, TheKeyUsageListsEveryKeyThatParses) {
    std::string error;
    // Any unknown key would do; the error's usage part is the source of the list examined here.
    ASSERT_FALSE(Script::Parse("key bogus", &error));
    const std::string marker = "(usage: key ";
    size_t at = error.find(marker);
    ASSERT_NE(at, std::string::npos) << error;
    std::string list = error.substr(at + marker.size());
    list = list.substr(0, list.find(')'));
    std::vector<std::string> listed;
    // Cuts the list at each bar. A missing bar gives npos, which min turns into the list's end,
    // and start then steps past the end and stops the loop. For "return|escape", 13 long, the
    // pieces end at 6 and 13, and start goes 0, 7, 14.
    for (size_t start = 0; start <= list.size();) {
        size_t bar = std::min(list.find('|', start), list.size());
        listed.push_back(list.substr(start, bar - start));
        start = bar + 1;
    }
    const std::vector<std::string> documented = {"return", "escape", "up",    "down", "tab",  "shift+tab",
                                                 "space",  "left",   "right", "s",    "home", "end"};
    // Compares the order too, so a key added to the parser's usage has to be added here in the
    // same place.
    EXPECT_EQ(listed, documented);
    // The other direction: each key the usage names must be accepted.
    for (const std::string& key : documented) {
        std::string why;
        EXPECT_TRUE(Script::Parse("key " + key, &why)) << key << ": " << why;
    }
}

// --- running ---------------------------------------------------------------------------------

using Events = std::vector<std::string>;

// Press, release and click as the hit test delivers them, with their frame.
struct PressRecorder : Component, PointerHandler {
    // Keeps a reference to the caller's list, so several recorders write into one sequence and the
    // order between objects can be checked.
    PressRecorder(Events& events, std::string tag) : events(events), tag(std::move(tag)) {}
    void OnPointerDown(const PointerEventData&) override { Add("down"); }
    void OnPointerUp(const PointerEventData&) override { Add("up"); }
    void OnPointerClick(const PointerEventData&) override { Add("click"); }
    void Add(const std::string& what) {
        // Frames count from 0, so "Button down 1" means the press was delivered in the second
        // frame.
        events.push_back(tag + " " + what + " " + std::to_string(runtime().time().frameCount));
    }
    Events& events;
    std::string tag;
};

const char* PhaseName(TouchPhase p) {
    switch (p) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Stationary: return "stationary";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Canceled: return "canceled";
    }
    return "?";
}

// Every touch of every frame as "frame finger phase x,y".
struct TouchRecorder : Component {
    explicit TouchRecorder(Events& events) : events(events) {}
    // Runs once a frame and adds one entry per touch, so a frame without touches leaves no trace
    // in the list.
    void Update() override {
        for (const Touch& t : runtime().input().touches())
            events.push_back(std::to_string(runtime().time().frameCount) + " " + std::to_string(t.fingerId) + " " +
                             PhaseName(t.phase) + " " + Num(t.position.x) + "," + Num(t.position.y));
    }
    Events& events;
};

// Notes only the order of the calls, with no frame number, since focus and pause commands take no
// frame of their own.
struct AppStateRecorder : Component {
    explicit AppStateRecorder(Events& events) : events(events) {}
    void OnApplicationFocus(bool focused) override { events.push_back(focused ? "focus on" : "focus off"); }
    void OnApplicationPause(bool paused) override { events.push_back(paused ? "pause on" : "pause off"); }
    Events& events;
};

// Scene and runtime last for one test. Several Run calls in a test go on with the same objects and
// the same frame count, so tests that compare lists from a later run clear events first.
class ScriptRunnerTest : public ::testing::Test {
protected:
    TestRuntime t;
    Runtime& rt = t.rt;
    RecordingTrace& trace = t.trace;
    Events events;
    // How the latest Run ended: empty when the script played through, otherwise the message with
    // its line number.
    std::optional<std::string> error;

    // A 200 x 100 button centred at canvas (540, 1500), y up: script point (540, 420).
    GameObject& AddButton(GameObject& parent, const std::string& name) {
        GameObject& button = parent.AddChild(name);
        // Measured from the canvas centre: 960 + 540 = 1500 with y up. Scripts count y from the
        // top, so that is 1920 - 1500 = 420.
        button.rect.anchoredPosition = {0, 540};
        button.rect.sizeDelta = {200, 100};
        button.AddComponent<Image>();
        // The path is read once, here, so the tag tells apart buttons of the same name, such as
        // A/Tab and B/Tab.
        button.AddComponent<PressRecorder>(events, button.Path());
        return button;
    }
    // Covers the whole canvas; takes touches but handles none.
    GameObject& AddBlocker() {
        GameObject& blocker = rt.root().AddChild("Blocker");
        blocker.rect.Stretch();
        // Fully transparent, yet it still takes touches: being a target does not depend on the
        // colour's alpha.
        blocker.AddComponent<Image>().color = {0, 0, 0, 0};
        return blocker;
    }

    // Plays the script the way the headless loop does; the number of frames run.
    int Run(std::string_view text, ScriptRunner::Hooks hooks = {}) {
        // Only the first Run boots, so objects added before it are present at boot.
        if (!rt.booted()) rt.Boot();
        std::string parseError;
        auto script = Script::Parse(text, &parseError);
        // ASSERT_TRUE returns without a value and cannot be used in a function that returns int.
        // The failure is recorded and -1, which no script gives, ends the run.
        EXPECT_TRUE(script) << parseError;
        if (!script) return -1;
        ScriptRunner runner(*script, rt, std::move(hooks));
        int frames = 0;
        // The limit keeps a script that never finishes from hanging the test.
        for (; frames < 100000; ++frames) {
            runner.BeforeFrame();
            // Asked after BeforeFrame has played the commands that are due and before the frame
            // runs, so commands at the end of a script cost no extra frame. A lone "dump" gives 0.
            if (runner.finished()) break;
            rt.Frame(1 / 60.f);
        }
        // Copied out because the runner is gone once this function returns.
        error = runner.error();
        return frames;
    }
};

struct FrameCountCase {
    const char* script;
    int frames;
};

TEST_F(ScriptRunnerTest, WaitsRoundUpToWholeFramesAndNothingIsImpliedAtTheEnd) {
    // At 60 frames a second 0.0166 s is 0.996 of a frame and becomes 1, while 0.017 s is 1.02 and
    // becomes 2. Any time above zero takes at least one frame. A tap takes two, one for the press
    // and one for the release, and quit drops whatever follows it.
    const FrameCountCase cases[] = {
        {"wait 1", 60},
        {"wait 0.05", 3},
        {"wait 0.01", 1},
        {"wait 1e-9", 1},
        {"wait 1e-300", 1},
        {"wait 0.0166", 1},
        {"wait 0.017", 2},
        {"wait 0.5\nwait 0.5", 60},
        {"wait 0", 0},
        {"frames 7", 7},
        {"frames 0", 0},
        {"wait 0.5\nframes 2", 32},
        {"dump", 0},
        {"", 0},
        {"tap 1 1", 2},
        {"tap 1 1\ntap 1 1", 4},
        {"frames 3\nquit\nframes 100", 3},
    };
    for (const FrameCountCase& c : cases) {
        EXPECT_EQ(Run(c.script), c.frames) << c.script;
        // The message is only built when the check fails, and then error holds a value, so reading
        // it here is valid.
        EXPECT_FALSE(error) << c.script << ": " << *error;
    }
}

TEST_F(ScriptRunnerTest, TapPressesInOneFrameAndReleasesInTheNext) {
    AddButton(rt.root(), "Button");
    // "frames 1" uses up frame 0, so the press falls in frame 1 and the release in frame 2. The
    // dump adds no frame, which leaves 3.
    EXPECT_EQ(Run("frames 1\ntap Button\ndump"), 3);
    EXPECT_EQ(events, (Events{"Button down 1", "Button up 2", "Button click 2"}));
    EXPECT_FALSE(error);
}

TEST_F(ScriptRunnerTest, TapAtAPointUsesTopLeftYDownCoordinates) {
    AddButton(rt.root(), "Button");
    Run("tap 540 420");
    EXPECT_EQ(events, (Events{"Button down 0", "Button up 1", "Button click 1"}));
    events.clear();
    // Script y 1500 is canvas y 1920 - 1500 = 420, far below the button, which spans 1450 to 1550.
    Run("tap 540 1500");  // the canvas's own y-up coordinates miss it
    EXPECT_TRUE(events.empty());
}

TEST_F(ScriptRunnerTest, TapsInARowAreSeparateClicks) {
    AddButton(rt.root(), "Button");
    Run("tap Button\ntap Button");
    // The second press comes in the frame right after the first release, with no idle frame
    // between, and still counts as a new touch.
    EXPECT_EQ(events, (Events{"Button down 0", "Button up 1", "Button click 1", "Button down 2", "Button up 3",
                              "Button click 3"}));
}

TEST_F(ScriptRunnerTest, ABlockerOverTheButtonStopsTheTap) {
    AddButton(rt.root(), "Button");
    GameObject& blocker = AddBlocker();
    // The command puts a finger where the button is and does not call the button itself. A covered
    // button therefore gets nothing, and since the object was found this is no error.
    Run("tap Button");
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(error);

    blocker.SetActive(false);
    Run("tap Button");
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(ScriptRunnerTest, SlashPathPicksAmongRepeatedNames) {
    GameObject& a = rt.root().AddChild("A");
    GameObject& b = rt.root().AddChild("B");
    // Placed 600 apart with a width of 200, so a tap on one cannot land on the other.
    AddButton(a, "Tab").rect.anchoredPosition = {-300, 0};
    AddButton(b, "Tab").rect.anchoredPosition = {300, 0};
    // The bare name takes the first match in the tree, which is A/Tab because A was added first.
    Run("tap B/Tab\ntap Tab");
    EXPECT_EQ(events,
              (Events{"B/Tab down 0", "B/Tab up 1", "B/Tab click 1", "A/Tab down 2", "A/Tab up 3", "A/Tab click 3"}));
}

TEST_F(ScriptRunnerTest, APathNotFromTheRootStartsAtTheFirstObjectOfItsFirstName) {
    // A box opened deep in a panel: Dialog/Select1 reaches its button as the full path does.
    rt.root().AddChild("Other").AddChild("Dialog");  // holds no Select1: passed over
    GameObject& box = rt.root().AddChild("Menu").AddChild("Panel").AddChild("Dialog");
    AddButton(box, "Select1").rect.anchoredPosition = {-300, 0};
    // A second Select1 directly under the root. The bare name still finds the one deep in Menu,
    // because the search goes down through Menu before it reaches this later sibling.
    AddButton(rt.root(), "Select1").rect.anchoredPosition = {300, 0};
    Run("tap Dialog/Select1\ntap /Menu/Panel/Dialog/Select1\ntap Select1");
    EXPECT_FALSE(error) << *error;
    EXPECT_EQ(events, (Events{"Menu/Panel/Dialog/Select1 down 0", "Menu/Panel/Dialog/Select1 up 1",
                              "Menu/Panel/Dialog/Select1 click 1", "Menu/Panel/Dialog/Select1 down 2",
                              "Menu/Panel/Dialog/Select1 up 3", "Menu/Panel/Dialog/Select1 click 3",
                              "Menu/Panel/Dialog/Select1 down 4", "Menu/Panel/Dialog/Select1 up 5",
                              "Menu/Panel/Dialog/Select1 click 5"}));
    // When no Dialog leads to the rest of the path, the run stops and the message gives the path
    // as written.
    Run("tap Dialog/Select2");
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, "line 1: no object named Dialog/Select2");
}

TEST_F(ScriptRunnerTest, TouchAndUntouchBuildEveryPhase) {
    rt.root().AddChild("Recorder").AddComponent<TouchRecorder>(events);
    // A finger stays down until untouch. Frame 0 begins it, frame 1 moves it by 20, frame 2 has no
    // command for it, and frame 3 ends it; the last frame adds no entry because the finger is
    // gone. Script y 100 is canvas y 1820.
    Run("touch 1 100 100\nframes 1\ntouch 1 120 100\nframes 1\nframes 1\nuntouch 1\nframes 1\nframes 1");
    EXPECT_EQ(events,
              (Events{"0 1 began 100,1820", "1 1 moved 120,1820", "2 1 stationary 120,1820", "3 1 ended 120,1820"}));
}

TEST_F(ScriptRunnerTest, TwoFingersBeginInTheSameFrame) {
    rt.root().AddChild("Recorder").AddComponent<TouchRecorder>(events);
    // A touch command takes no frame by itself, so both fingers are set before the first one runs.
    // The same holds for the two releases.
    Run("touch 0 500 1000\ntouch 1 580 1000\nframes 1\nuntouch 0\nuntouch 1\nframes 1");
    EXPECT_EQ(events, (Events{"0 0 began 500,920", "0 1 began 580,920", "1 0 ended 500,920", "1 1 ended 580,920"}));
}

TEST_F(ScriptRunnerTest, AccelerometerReachesTheInput) {
    // No frame runs in this script, so the value reaches the input as soon as the command is
    // played.
    Run("accel 0.5 -0.25 -1");
    EXPECT_EQ(rt.input().acceleration(), (Vec3{0.5f, -0.25f, -1}));
}

TEST_F(ScriptRunnerTest, ClockGoesToTheHookBeforeTheNextFrame) {
    std::vector<std::pair<DateTime, int64_t>> calls;
    ScriptRunner::Hooks hooks;
    // Pairs the time handed over with the frame count at that moment, which shows when the hook
    // ran as well as what it got.
    hooks.setClock = [&](const DateTime& t) { calls.push_back({t, rt.time().frameCount}); };
    Run("frames 2\nclock 2024-03-05 07:00:00.250", hooks);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, (DateTime{2024, 3, 5, 7, 0, 0, 250}));
    EXPECT_EQ(calls[0].second, 1);  // after frames 0 and 1
}

TEST_F(ScriptRunnerTest, ClockWithoutAHookIsARunTimeError) {
    Run("clock 2024-03-05 07:00:00");
    // Comparing the optional with a string is true only if it holds a value, so this also checks
    // that the run failed.
    EXPECT_EQ(error, "line 1: clock: this backend cannot set the clock");
}

TEST_F(ScriptRunnerTest, FocusAndPauseGoToTheRuntimeUnlessHooked) {
    rt.root().AddChild("State").AddComponent<AppStateRecorder>(events);
    Run("focus off\npause on\npause off\nfocus on");
    EXPECT_EQ(events, (Events{"focus off", "pause on", "pause off", "focus on"}));

    events.clear();
    Events hooked;
    ScriptRunner::Hooks hooks;
    hooks.setFocus = [&](bool on) { hooked.push_back(on ? "hook focus on" : "hook focus off"); };
    hooks.setPause = [&](bool on) { hooked.push_back(on ? "hook pause on" : "hook pause off"); };
    // With the hooks set the runtime's own calls do not happen at all: the hooks replace them and
    // do not merely listen.
    Run("focus off\npause on", hooks);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(hooked, (Events{"hook focus off", "hook pause on"}));
}

TEST_F(ScriptRunnerTest, DumpListsEveryObjectWithItsState) {
    GameObject& panel = rt.root().AddChild("Panel");
    // The dump multiplies alpha down the tree, so the label below, with 0.5 of its own, is listed
    // with 0.5 * 0.5 = 0.25.
    panel.AddComponent<CanvasGroup>().alpha = 0.5f;
    GameObject& label = panel.AddChild("Label");
    label.rect.anchoredPosition = {10, -20};
    label.rect.sizeDelta = {300, 60};
    label.rect.localScale = {2, 2, 1};
    label.AddComponent<CanvasGroup>().alpha = 0.5f;
    Text& text = label.AddComponent<Text>();
    text.text = "こんにちは";
    text.color = {1, 0, 0, 1};
    GameObject& gauge = rt.root().AddChild("Gauge");
    Image& gaugeImage = gauge.AddComponent<Image>();
    gaugeImage.fillAmount = 0.25f;
    // The loader gives no picture, which is enough here because the dump only needs the sprite's
    // name.
    gaugeImage.sprite = std::make_shared<Sprite>("UI/gauge", 4, 4, [] { return PicturePtr(); });
    gauge.SetActive(false);
    gauge.AddChild("Needle");

    Run("frames 1\ndump");
    ASSERT_EQ(trace.events.size(), 1u);
    EXPECT_EQ(trace.events[0].ev, "dump");
    const nlohmann::json& objects = trace.events[0].fields.at("objects");
    // Panel, Label, Gauge and Needle, each parent before its children. The root itself is not
    // listed, and hidden objects are.
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[0].at("path"), "Panel");
    EXPECT_EQ(objects[0].at("alpha"), 0.5);
    // Keys such as text, fill and sprite appear only for objects that have the matching component,
    // so their absence is checked as well.
    EXPECT_FALSE(objects[0].contains("text"));
    EXPECT_FALSE(objects[0].contains("fill"));

    const nlohmann::json& l = objects[1];
    EXPECT_EQ(l.at("path"), "Panel/Label");
    EXPECT_EQ(l.at("active"), true);
    EXPECT_EQ(l.at("alpha"), 0.25);
    EXPECT_EQ(l.at("text"), "こんにちは");
    EXPECT_EQ(l.at("color"), nlohmann::json({1, 0, 0, 1}));
    EXPECT_EQ(l.at("pos"), nlohmann::json({10, -20}));
    EXPECT_EQ(l.at("size"), nlohmann::json({300, 60}));
    EXPECT_EQ(l.at("scale"), nlohmann::json({2, 2, 1}));

    EXPECT_EQ(objects[2].at("path"), "Gauge");
    EXPECT_EQ(objects[2].at("fill"), 0.25);
    EXPECT_EQ(objects[2].at("sprite"), "UI/gauge");
    EXPECT_FALSE(objects[1].contains("sprite"));
    EXPECT_EQ(objects[2].at("active"), false);
    EXPECT_EQ(objects[3].at("path"), "Gauge/Needle");
    EXPECT_EQ(objects[3].at("active"), false);  // its own flag is on; its parent is hidden
}

TEST_F(ScriptRunnerTest, AMissingObjectStopsTheRunAtItsLine) {
    AddButton(rt.root(), "Button");
    // One frame ran before the failing line. The error ends the run there, so the later tap on a
    // button that does exist is never played.
    EXPECT_EQ(Run("frames 1\ntap Nope\ntap Button"), 1);
    EXPECT_EQ(error, "line 2: no object named Nope");
    EXPECT_TRUE(events.empty());

    const char* missing[] = {"edit Nope text", "slider Nope 1", "tap A/Nope"};
    for (const char* script : missing) {
        Run(script);
        // Asserted because the next line reads the message through the optional.
        ASSERT_TRUE(error) << script;
        EXPECT_EQ(error->rfind("line 1: no object named ", 0), 0u) << *error;
    }
}

TEST_F(ScriptRunnerTest, EditAndSliderNeedTheirControl) {
    AddButton(rt.root(), "Button");
    // The object is found but has only an Image and a recorder, so the message names the missing
    // control and not a missing object.
    Run("edit Button hello");
    EXPECT_EQ(error, "line 1: edit: Button has no text field");
    Run("slider Button 1");
    EXPECT_EQ(error, "line 1: slider: Button has no slider");
}

TEST_F(ScriptRunnerTest, EditTypesTheRestOfTheLineAndEndsTheEdit) {
    std::vector<std::string> ended;
    auto& field = rt.root().AddChild("Name").AddComponent<InputField>();
    field.onEndEdit = [&](const std::string& s) { ended.push_back(s); };
    // The spaces around the text are dropped and the two inside are kept. The callback fires
    // exactly once, with the finished text.
    Run("edit Name  Mimosa  Workshop ");
    EXPECT_EQ(ended, (std::vector<std::string>{"Mimosa  Workshop"}));
    EXPECT_EQ(field.text, "Mimosa  Workshop");
}

TEST_F(ScriptRunnerTest, SliderSetsTheValueThroughTheSlider) {
    std::vector<float> changes;
    auto& slider = rt.root().AddChild("Volume").AddComponent<Slider>();
    slider.minValue = 0;
    slider.maxValue = 5;
    slider.wholeNumbers = true;
    slider.onValueChanged = [&](float v) { changes.push_back(v); };
    // The slider's own rules apply to scripted values: 3.2 is rounded to 3 because of
    // wholeNumbers, and 9 is held to the maximum of 5.
    Run("slider Volume 3.2\nslider Volume 9");
    EXPECT_EQ(changes, (std::vector<float>{3, 5}));
    EXPECT_EQ(slider.value(), 5);
}

TEST_F(ScriptRunnerTest, ScreenshotGoesToTheHookWithItsLayers) {
    // Run without hooks, so the command is refused with an error instead of being passed over.
    Run("screenshot out.png");
    EXPECT_EQ(error, "line 1: screenshot: no renderer in this build");

    std::vector<std::pair<std::string, LayerMask>> shots;
    ScriptRunner::Hooks hooks;
    // Returning true means the picture was taken. The layers arrive as one mask, with the named
    // ones combined.
    hooks.screenshot = [&](const std::string& file, LayerMask layers, std::string*) {
        shots.push_back({file, layers});
        return true;
    };
    Run("screenshot all.png\nscreenshot ui.png UI Camera", hooks);
    EXPECT_FALSE(error);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0], (std::pair<std::string, LayerMask>{"all.png", kAllLayers}));
    EXPECT_EQ(shots[1], (std::pair<std::string, LayerMask>{"ui.png", LayerBit(Layer::UI) | LayerBit(Layer::Camera)}));

    hooks.screenshot = [](const std::string&, LayerMask, std::string* e) {
        *e = "disk full";
        return false;
    };
    // Run takes its hooks by value, so the same object could be used above and then given a
    // failing callback. The callback's text ends up in the error, after the line and the command's
    // name.
    Run("frames 1\nscreenshot a.png\nframes 10", hooks);
    EXPECT_EQ(error, "line 2: screenshot: disk full");
}

}  // namespace

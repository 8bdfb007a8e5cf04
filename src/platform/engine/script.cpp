/*
 * Turns automation script text into a command list and plays that list against a Runtime. Parsing
 * works line by line: comments and trailing blanks are cut, the words are split, and a table picks
 * the handler that fills one ScriptCommand; the first bad line rejects the whole script.
 * ScriptRunner then expects BeforeFrame ahead of each Runtime frame. It runs commands until one
 * sets framesLeft_ or secondsLeft_, and both are counted down from the Runtime's own frame
 * counter. A run-time error stores a message with the line number and ends the run. Dump writes
 * the object tree to the trace as JSON rounded for comparison.
 */
#include "platform/engine/script.h"

#include <fstream>
#include <sstream>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/engine/graphics.h"
#include "platform/engine/resources.h"
#include "platform/engine/runtime.h"

// --- parsing -------------------------------------------------------------------------------

namespace {

// Upper limit for `frames` and, converted at 60 frames a second, for `wait`.
constexpr int64_t kMaxFrames = std::numeric_limits<int32_t>::max();
constexpr int kMaxFinger = 99;

// '\r' counts as blank, so scripts with CRLF line ends parse like the others. '\n' is absent
// because the text is already cut at newlines.
bool IsBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\v' || ch == '\f'; }

// Cuts a comment: a '#' that begins a word runs to the end of the line.
std::string_view StripComment(std::string_view line) {
    // Only a '#' at the start or after a blank counts, so `tap Item#2 # note` keeps `tap Item#2 `
    // and the object name survives.
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || IsBlank(line[i - 1]))) return line.substr(0, i);
    return line;
}

std::string_view TrimEnd(std::string_view s) {
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view TrimStart(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    return s;
}

// Words and, for each, where the rest of the line after it begins.
struct Words {
    // The views point into the script text and own nothing, so that text must outlive this struct.
    std::vector<std::string_view> words;
    // Offset just past each word. For a last word it equals line.size(), which substr accepts, so
    // RestAfter then gives an empty view.
    std::vector<size_t> ends;
    std::string_view line;
    size_t size() const { return words.size(); }
    // The line after word i, without the blanks in between.
    std::string_view RestAfter(size_t i) const { return TrimStart(line.substr(ends[i])); }
};

// Runs of blanks separate words and never produce an empty one. The original line is kept beside
// the words so that free text can be taken from it with its inner spacing intact: RestAfter(1) on
// `edit Name a  b` is `a  b`.
Words SplitWords(std::string_view line) {
    Words w;
    w.line = line;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        // Blanks at the end of the line leave start equal to i, and no word is added.
        if (i > start) {
            w.words.push_back(line.substr(start, i - start));
            w.ends.push_back(i);
        }
    }
    return w;
}

// Leaves `out` untouched on failure. from_chars ignores the locale, so the decimal separator is a
// point everywhere, and it takes no leading '+'.
bool ParseNumber(std::string_view s, double& out) {
    if (s.empty()) return false;
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole word must be consumed, so `1.5x` fails. from_chars also reads `inf` and `nan`,
    // which the finite check turns away.
    if (ec != std::errc{} || end != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool ParseInteger(std::string_view s, int64_t& out) {
    if (s.empty()) return false;
    int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // `2.0` stops at the point and fails, and a value beyond 64 bits comes back as an error code,
    // not as a wrapped number.
    if (ec != std::errc{} || end != s.data() + s.size()) return false;
    out = v;
    return true;
}

// The keys `key` names, in the order its usage lists them.
struct KeyName {
    std::string_view name;
    ::Key key;
};
// Serves both the lookup in KeyPress and the usage text, so a key added here is accepted and shown
// in error messages at once.
constexpr KeyName kKeyNames[] = {
    {"return", Key::Return},     {"escape", Key::Escape}, {"up", Key::Up},     {"down", Key::Down},   {"tab", Key::Tab},
    {"shift+tab", Key::BackTab}, {"space", Key::Space},   {"left", Key::Left}, {"right", Key::Right}, {"s", Key::S},
    {"home", Key::Home},         {"end", Key::End},
};

// Parses a single line and is then discarded: the handlers fill cmd_ as they go, and the first
// check that fails leaves its reason in problem_. The words must not be empty, since the first one
// is read as the command name.
class LineParser {
public:
    LineParser(const Words& w, int line) : w_(w) { cmd_.line = line; }

    // False with *error set when the line is malformed.
    bool Parse(ScriptCommand& out, std::string* error) {
        std::string_view name = w_.words[0];
        const CommandRule* command = Find(name);
        // Handlers get the argument count without the command word, so argument n is w_.words[n].
        if (command && (this->*command->parse)(w_.size() - 1)) {
            // Copied only after the handler succeeds, so the caller never sees a half-filled
            // command.
            out = cmd_;
            return true;
        }
        std::string message = "line " + std::to_string(cmd_.line) + ": ";
        if (!command) {
            message += "unknown command '" + std::string(name) + "'";
        } else {
            message += problem_.empty() ? "wrong arguments" : problem_;
            message += " (usage: " + Usage(*command) + ")";
        }
        if (error) *error = message;
        return false;
    }

private:
    // One entry a command: its name, its usage as errors show it, and its
    // parser, which is given the number of arguments.
    struct CommandRule {
        std::string_view name;
        std::string_view usage;  // "{keys}" stands for the key names
        bool (LineParser::*parse)(size_t args);
    };
    static const CommandRule kCommands[];

    static const CommandRule* Find(std::string_view name);
    static std::string Usage(const CommandRule& c);

    bool Done(ScriptOp op) {
        cmd_.op = op;
        return true;
    }
    bool Wait(size_t args) {
        // Count comes first here and in the other handlers because Number, Integer and their kin
        // index the words without a bounds check.
        if (!Count(args, 1) || !Number(1, cmd_.seconds)) return false;
        if (cmd_.seconds < 0) return Problem("wait: seconds must not be negative");
        // Compared in frames at 60 per second, which caps a wait at about 35.8 million seconds.
        if (cmd_.seconds * 60 > double(kMaxFrames)) return Problem("wait: too long");
        return Done(ScriptOp::Wait);
    }
    bool Frames(size_t args) {
        if (!Count(args, 1) || !Integer(1, cmd_.count)) return false;
        if (cmd_.count < 0 || cmd_.count > kMaxFrames) return Problem("frames: count out of range");
        return Done(ScriptOp::Frames);
    }
    bool Clock(size_t args) {
        if (!Count(args, 2)) return false;
        // The word split took date and time apart. DateTime::Parse wants exactly one space between
        // them, so they are joined again however many blanks the script had.
        std::string text = std::string(w_.words[1]) + " " + std::string(w_.words[2]);
        auto dt = DateTime::Parse(text);
        if (!dt) return Problem("clock: '" + text + "' is not a date and time");
        cmd_.dateTime = *dt;
        return Done(ScriptOp::Clock);
    }
    bool Tap(size_t args) {
        // The argument count alone decides between the two forms: `tap 5` looks for an object
        // named 5, while `tap 5 8` is a point.
        if (args == 1) {
            cmd_.name = w_.words[1];
            return Done(ScriptOp::TapName);
        }
        if (!Count(args, 2) || !Point(1, cmd_.point)) return false;
        return Done(ScriptOp::TapPoint);
    }
    bool Touch(size_t args) {
        if (!Count(args, 3) || !Finger(1) || !Point(2, cmd_.point)) return false;
        return Done(ScriptOp::Touch);
    }
    bool Untouch(size_t args) {
        if (!Count(args, 1) || !Finger(1)) return false;
        return Done(ScriptOp::Untouch);
    }
    bool Accel(size_t args) {
        if (!Count(args, 3) || !Float(1, cmd_.accel.x) || !Float(2, cmd_.accel.y) || !Float(3, cmd_.accel.z))
            return false;
        return Done(ScriptOp::Accel);
    }
    bool Focus(size_t args) { return Count(args, 1) && OnOff(1) && Done(ScriptOp::Focus); }
    bool Pause(size_t args) { return Count(args, 1) && OnOff(1) && Done(ScriptOp::Pause); }
    bool Pointer(size_t args) {
        if (!Count(args, 1)) return false;
        std::string_view v = w_.words[1];
        if (v != "mouse" && v != "touch")
            return Problem("pointer: expected mouse or touch, got '" + std::string(v) + "'");
        // `on` doubles as the mouse flag for this command.
        cmd_.on = v == "mouse";
        return Done(ScriptOp::Pointer);
    }
    bool Edit(size_t args) {
        if (args < 1) return Problem("edit: missing NAME");
        cmd_.name = w_.words[1];
        // The text may be missing, in which case the field receives an empty string. Blanks inside
        // it are kept, those at its ends are not.
        cmd_.text = w_.RestAfter(1);
        return Done(ScriptOp::Edit);
    }
    // Takes any number of arguments, none included, because the rest of the line is typed as one
    // text.
    bool Type(size_t) {
        cmd_.text = w_.RestAfter(0);
        return Done(ScriptOp::Type);
    }
    bool SliderValue(size_t args) {
        // Read through Float although the command stores a double, so an out-of-range value fails
        // at parse time and the later cast in Run is well defined.
        float value = 0;
        if (!Count(args, 2) || !Float(2, value)) return false;
        cmd_.number = value;
        cmd_.name = w_.words[1];
        return Done(ScriptOp::Slider);
    }
    bool KeyPress(size_t args) {
        if (!Count(args, 1)) return false;
        std::string_view k = w_.words[1];
        for (const KeyName& key : kKeyNames)
            if (key.name == k) {
                cmd_.key = key.key;
                return Done(ScriptOp::Key);
            }
        return Problem("key: unknown key '" + std::string(k) + "'");
    }
    bool Dump(size_t args) { return Count(args, 0) && Done(ScriptOp::Dump); }
    bool Quit(size_t args) { return Count(args, 0) && Done(ScriptOp::Quit); }
    bool Drop(size_t args) {
        if (args < 1) return Problem("drop: missing FILE");
        cmd_.text = w_.RestAfter(0);  // the whole rest: a path may hold spaces
        return Done(ScriptOp::Drop);
    }
    bool Screenshot(size_t args) {
        if (args < 1) return Problem("screenshot: missing FILE");
        // A single word, unlike the path of `drop`, because layer names may follow it.
        cmd_.text = w_.words[1];
        if (args > 1) {
            // Without layer names the default of all layers stands. Naming any starts from an
            // empty mask, so `UI Camera` captures those two and nothing else.
            cmd_.layers = 0;
            for (size_t i = 2; i < w_.size(); ++i) {
                std::string_view l = w_.words[i];
                LayerMask bit = LayerMaskFromName(l);
                // A zero mask is how an unknown name shows, so a real layer must have a nonzero
                // bit.
                if (bit == 0) return Problem("screenshot: unknown layer '" + std::string(l) + "'");
                cmd_.layers |= bit;
            }
        }
        return Done(ScriptOp::Screenshot);
    }

    // The constant false lets a handler record the reason and fail in one return statement.
    bool Problem(std::string text) {
        problem_ = std::move(text);
        return false;
    }
    std::string Command() const { return std::string(w_.words[0]); }
    bool Count(size_t args, size_t expected) {
        if (args == expected) return true;
        return Problem(Command() + ": expected " + std::to_string(expected) + " argument" + (expected == 1 ? "" : "s") +
                       ", got " + std::to_string(args));
    }
    bool Number(size_t i, double& out) {
        if (ParseNumber(w_.words[i], out)) return true;
        return Problem(Command() + ": '" + std::string(w_.words[i]) + "' is not a number");
    }
    bool Integer(size_t i, int64_t& out) {
        if (ParseInteger(w_.words[i], out)) return true;
        return Problem(Command() + ": '" + std::string(w_.words[i]) + "' is not a whole number");
    }
    // A value the runtime keeps as a float: converting one beyond its range is undefined.
    bool Float(size_t i, float& out) {
        double v = 0;
        if (!Number(i, v)) return false;
        if (std::fabs(v) > double(std::numeric_limits<float>::max()))
            return Problem(Command() + ": '" + std::string(w_.words[i]) + "' is out of range");
        out = float(v);
        return true;
    }
    // Reads words i and i + 1, so the caller's Count must cover both.
    bool Point(size_t i, Vec2& out) { return Float(i, out.x) && Float(i + 1, out.y); }
    bool Finger(size_t i) {
        int64_t id;
        if (!Integer(i, id)) return false;
        // Checked while still 64 bits wide, since narrowing first could turn a huge ID into a
        // valid one.
        if (id < 0 || id > kMaxFinger)
            return Problem(Command() + ": finger ID must be 0 to " + std::to_string(kMaxFinger));
        cmd_.finger = int(id);
        return true;
    }
    bool OnOff(size_t i) {
        std::string_view v = w_.words[i];
        if (v != "on" && v != "off") return Problem(Command() + ": expected on or off, got '" + std::string(v) + "'");
        cmd_.on = v == "on";
        return true;
    }

    // Held by reference, so the Words must live as long as the parser.
    const Words& w_;
    ScriptCommand cmd_;
    std::string problem_;
};

// A new command needs an entry here, a handler, a ScriptOp and a case in ScriptRunner::Run. Names
// are matched exactly, in lower case as listed.
const LineParser::CommandRule LineParser::kCommands[] = {
    {"wait", "wait SECONDS", &LineParser::Wait},
    {"frames", "frames COUNT", &LineParser::Frames},
    {"clock", "clock YYYY-MM-DD HH:MM:SS[.mmm]", &LineParser::Clock},
    {"tap", "tap NAME | tap X Y", &LineParser::Tap},
    {"touch", "touch ID X Y", &LineParser::Touch},
    {"untouch", "untouch ID", &LineParser::Untouch},
    {"accel", "accel X Y Z", &LineParser::Accel},
    {"focus", "focus on|off", &LineParser::Focus},
    {"pause", "pause on|off", &LineParser::Pause},
    {"edit", "edit NAME TEXT", &LineParser::Edit},
    {"slider", "slider NAME VALUE", &LineParser::SliderValue},
    {"key", "key {keys}", &LineParser::KeyPress},
    {"type", "type TEXT", &LineParser::Type},
    {"dump", "dump", &LineParser::Dump},
    {"screenshot", "screenshot FILE [UI|Screen|Camera ...]", &LineParser::Screenshot},
    {"drop", "drop FILE", &LineParser::Drop},
    {"quit", "quit", &LineParser::Quit},
    {"pointer", "pointer mouse|touch", &LineParser::Pointer},
};

const LineParser::CommandRule* LineParser::Find(std::string_view name) {
    for (const CommandRule& c : kCommands)
        if (c.name == name) return &c;
    return nullptr;
}

std::string LineParser::Usage(const CommandRule& c) {
    std::string usage(c.usage);
    // Only `key` carries the placeholder, and its usage becomes `key return|escape|up|...`. The 6
    // below is the length of `{keys}`.
    if (size_t at = usage.find("{keys}"); at != std::string::npos) {
        std::string keys;
        for (const KeyName& k : kKeyNames) keys += (keys.empty() ? "" : "|") + std::string(k.name);
        usage.replace(at, 6, keys);
    }
    return usage;
}

}  // namespace

// All or nothing: a script with an error on its last line yields no commands at all, so nothing of
// it is played.
std::optional<Script> Script::Parse(std::string_view text, std::string* error) {
    Script script;
    int lineNumber = 0;
    size_t pos = 0;
    // With `<=`, text that ends in a newline gets one more, empty line, which is skipped. At the
    // end of the text pos becomes size + 1, which stops the loop.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Counted before blank and comment lines are skipped, so the numbers in messages match the
        // script as written.
        ++lineNumber;
        // The comment goes first, then the blanks it leaves behind: `type hi  # note` types `hi`
        // without trailing spaces.
        Words words = SplitWords(TrimEnd(StripComment(line)));
        if (words.size() == 0) continue;
        ScriptCommand cmd;
        if (!LineParser(words, lineNumber).Parse(cmd, error)) return std::nullopt;
        script.commands.push_back(std::move(cmd));
    }
    return script;
}

// --- running -------------------------------------------------------------------------------

ScriptRunner::ScriptRunner(const Script& script, Runtime& runtime, Hooks hooks)
    : commands_(script.commands), runtime_(runtime), hooks_(std::move(hooks)), lastFrame_(runtime.time().frameCount) {}

// Charges the frames run since the last call against both waits.
void ScriptRunner::CountElapsedFrames() {
    int64_t now = runtime_.time().frameCount;
    // A second call with no frame in between takes nothing off the waits.
    if (now == lastFrame_) return;
    // Should the frame count go backwards, it counts as no progress, not as a longer wait.
    int64_t frames = std::max<int64_t>(now - lastFrame_, 0);
    lastFrame_ = now;
    framesLeft_ = std::max<int64_t>(framesLeft_ - frames, 0);
    // Wall time of the loop: a paused or slowed frame clock must not stall a script.
    // Headless, it is the same as frame time.
    if (secondsLeft_ > 0) secondsLeft_ -= double(frames) * runtime_.time().realDeltaTime;
}

// Each call either leaves early because a wait is running, does the second half of a tap, or runs
// commands until one of them needs a frame. Commands that set no wait, such as several `touch`
// lines in a row, therefore all land before the same frame.
void ScriptRunner::BeforeFrame() {
    if (finished_) return;
    CountElapsedFrames();
    // With a real delta of 1/60 s, `wait 0.05` is used up after three frames. The small tolerance
    // in Waiting keeps rounding residue from adding a fourth.
    if (Waiting()) return;
    // A wait can end slightly above or below zero, and that remainder must not carry over.
    secondsLeft_ = 0;
    if (releaseTapNext_) {
        // The release gets a frame of its own, so the next press is a new touch.
        releaseTapNext_ = false;
        // Second step of a tap: the press was held for one frame, now the finger lifts and another
        // frame passes before the next command runs.
        runtime_.input().ReleaseFinger(0);
        framesLeft_ = 1;
        return;
    }
    while (next_ < commands_.size()) {
        // next_ moves on before the command runs, so a command that waits is not repeated when the
        // wait is over.
        Run(commands_[next_++]);
        if (finished_ || Waiting() || releaseTapNext_) return;
    }
    // Reached only once any wait of the last command has passed, so a closing `wait 2` is played
    // out before the script counts as finished.
    finished_ = true;
}

// Ends the run for good: BeforeFrame returns at once from then on. Run must leave straight after
// calling it.
void ScriptRunner::Fail(const ScriptCommand& c, const std::string& message) {
    error_ = "line " + std::to_string(c.line) + ": " + message;
    finished_ = true;
}

namespace {
// The first object named `first` (depth first under `from`) that holds the path `rest`.
GameObject* FindPathBelow(const GameObject& from, std::string_view first, std::string_view rest) {
    for (const auto& child : from.children()) {
        // Skips the whole subtree, so nothing below a destroyed object can be matched.
        if (child->IsDestroyed()) continue;
        // A name match alone is not enough. If this child lacks the rest of the path, the search
        // goes on below it and then among its siblings.
        if (child->name() == first)
            if (GameObject* found = child->Find(rest)) return found;
        if (GameObject* found = FindPathBelow(*child, first, rest)) return found;
    }
    return nullptr;
}
}  // namespace

// Returns null after having called Fail, so callers just leave and add no message of their own.
GameObject* ScriptRunner::FindObject(const ScriptCommand& c) {
    std::string_view name = c.name;
    // The leading slash is dropped before the lookup, so `/Menu` is searched for in the same way
    // as `Menu`, at any depth.
    if (name.size() > 1 && name.front() == '/') name.remove_prefix(1);
    GameObject* o = nullptr;
    if (size_t slash = name.find('/'); slash == std::string_view::npos) {
        o = runtime_.root().FindDeep(name);
    } else {
        // A path from the root, or else from the first object of its first name
        // (`Dialog/Select1` wherever the box was opened).
        o = runtime_.root().Find(name);
        // `A/B/C` is split into the first name `A` and the path `B/C` that must exist below it.
        if (!o) o = FindPathBelow(runtime_.root(), name.substr(0, slash), name.substr(slash + 1));
    }
    if (!o || o->IsDestroyed()) {
        Fail(c, "no object named " + c.name);
        return nullptr;
    }
    return o;
}

// Flips y between the script's top-left origin and the canvas's bottom-left one: on a canvas 1920
// high, y 100 becomes 1820.
Vec2 ScriptRunner::ToCanvas(Vec2 p) const { return {p.x, runtime_.canvasSize().y - p.y}; }

// Carries out one command at once. Those that take time only set framesLeft_, secondsLeft_ or
// releaseTapNext_, and BeforeFrame acts on them.
void ScriptRunner::Run(const ScriptCommand& c) {
    Input& input = runtime_.input();
    // Expects canvas coordinates. That is why TapName hands over the object's center as it is,
    // while TapPoint converts first.
    auto press = [&](Vec2 canvasPoint) {
        // A tap elsewhere ends a running edit, keeping what was typed, as a click does.
        if (runtime_.textEdit().Active()) runtime_.textEdit().End(true);
        input.SetFinger(0, canvasPoint);
        framesLeft_ = 1;
        releaseTapNext_ = true;
    };
    switch (c.op) {
    case ScriptOp::Wait:
        secondsLeft_ = c.seconds;
        // Waits round up to whole frames: any wait at all lasts at least one.
        if (c.seconds > 0) framesLeft_ = 1;
        break;
    // A count of 0 sets no wait, and the next command runs before the same frame.
    case ScriptOp::Frames: framesLeft_ = c.count; break;
    case ScriptOp::Clock:
        if (!hooks_.setClock) return Fail(c, "clock: this backend cannot set the clock");
        hooks_.setClock(c.dateTime);
        break;
    case ScriptOp::TapName:
        if (GameObject* o = FindObject(c)) press(o->WorldCenter());
        break;
    case ScriptOp::TapPoint: press(ToCanvas(c.point)); break;
    case ScriptOp::Touch: input.SetFinger(c.finger, ToCanvas(c.point)); break;
    case ScriptOp::Untouch: input.ReleaseFinger(c.finger); break;
    case ScriptOp::Accel: input.SetAcceleration(c.accel); break;
    case ScriptOp::Pointer: input.SetPointerIsMouse(c.on); break;
    case ScriptOp::Focus:
        // A backend hook replaces the direct call to the Runtime; the two are never both made.
        if (hooks_.setFocus) hooks_.setFocus(c.on);
        else runtime_.SetFocus(c.on);
        break;
    case ScriptOp::Pause:
        if (hooks_.setPause) hooks_.setPause(c.on);
        else runtime_.SetPaused(c.on);
        break;
    case ScriptOp::Edit: {
        GameObject* o = FindObject(c);
        if (!o) return;
        auto* field = o->GetComponent<InputField>();
        if (!field) return Fail(c, "edit: " + c.name + " has no text field");
        // The text replaces a running edit of this field; one of another field ends first.
        TextEditSession& session = runtime_.textEdit();
        // The argument says whether the typed text is kept: true for an edit in another field,
        // false for this one, whose text is about to be replaced.
        if (session.Active()) session.End(session.Field() != field);
        field->EndEdit(c.text);
        break;
    }
    case ScriptOp::Slider: {
        GameObject* o = FindObject(c);
        if (!o) return;
        auto* slider = o->GetComponent<Slider>();
        if (!slider) return Fail(c, "slider: " + c.name + " has no slider");
        slider->SetValue(float(c.number));
        break;
    }
    case ScriptOp::Key: input.PressKey(c.key); break;
    case ScriptOp::Type: runtime_.textEdit().Type(c.text); break;
    case ScriptOp::Dump: Dump(); break;
    case ScriptOp::Screenshot: {
        if (!hooks_.screenshot) return Fail(c, "screenshot: no renderer in this build");
        std::string error;
        // The hook's own message becomes the script error, so a failed capture or write stops the
        // run.
        if (!hooks_.screenshot(c.text, c.layers, &error)) return Fail(c, "screenshot: " + error);
        break;
    }
    case ScriptOp::Drop: input.DropFile(c.text); break;
    case ScriptOp::Quit: finished_ = true; break;
    }
}

// The returned function keeps a reference to the Runtime, so it must not be called after the
// Runtime is gone. The null result makes an empty hook, which Run reports as a missing renderer.
ScriptRunner::ScreenshotHook ScriptRunner::CanvasScreenshot(Runtime& runtime) {
    if (!runtime.CanCapture()) return nullptr;
    return [&runtime](const std::string& file, LayerMask layers, std::string* error) {
        // Asked for at each capture, so a canvas resized during the script is captured at its
        // current size.
        const Vec2 size = runtime.canvasSize();
        PicturePtr picture = runtime.Capture(layers, int(size.x), int(size.y));
        if (!picture) {
            if (error) *error = "the capture failed";
            return false;
        }
        return WritePngFile(file, *picture, error);
    };
}

// --- dump ----------------------------------------------------------------------------------

namespace {

// Three decimals keep the trace readable and stable across float noise.
double Round3(float v) {
    double r = std::round(double(v) * 1000.0) / 1000.0;
    // A tiny negative such as -0.0004 rounds to negative zero, which equals 0 and would otherwise
    // show as a false difference between two traces.
    return r == 0 ? 0.0 : r;  // no "-0.0"
}

// The JSON library makes an array from these lists, as their elements are numbers and not key and
// value pairs.
nlohmann::json Array(Vec2 v) { return {Round3(v.x), Round3(v.y)}; }
nlohmann::json Array(Vec3 v) { return {Round3(v.x), Round3(v.y), Round3(v.z)}; }
nlohmann::json Array(Color c) { return {Round3(c.r), Round3(c.g), Round3(c.b), Round3(c.a)}; }

// Multiplies the alpha of every enabled CanvasGroup from the object up to the root: two nested
// groups at 0.5 give 0.25. The graphic's own color alpha is not part of it.
float EffectiveAlpha(const GameObject& o) {
    float alpha = 1;
    for (const GameObject* p = &o; p; p = p->parent())
        if (auto* group = p->GetComponent<CanvasGroup>(); group && group->enabled) alpha *= group->alpha;
    return alpha;
}

// Appends to one flat array, parents before their children, with the path showing the nesting. The
// object passed in is not listed itself. Inactive objects are listed, marked by `active`.
void DumpTree(const GameObject& o, nlohmann::json& out) {
    for (auto& childPtr : o.children()) {
        const GameObject& c = *childPtr;
        if (c.IsDestroyed()) continue;
        nlohmann::json entry = {
            {"path", c.Path()},
            {"active", c.activeInHierarchy()},
            {"alpha", Round3(EffectiveAlpha(c))},
            {"pos", Array(c.rect.anchoredPosition)},
            {"size", Array(c.Size())},
            {"scale", Array(c.rect.localScale)},
        };
        // These keys exist only when the component does, so a missing `text` differs from an empty
        // one.
        if (auto* text = c.GetComponent<Text>()) entry["text"] = text->text;
        if (auto* graphic = c.GetComponent<Graphic>()) entry["color"] = Array(graphic->color);
        if (auto* image = c.GetComponent<Image>()) {
            entry["fill"] = Round3(image->fillAmount);
            if (image->sprite) entry["sprite"] = image->sprite->name();
        }
        out.push_back(std::move(entry));
        DumpTree(c, out);
    }
}

}  // namespace

void ScriptRunner::Dump() {
    nlohmann::json objects = nlohmann::json::array();
    DumpTree(runtime_.root(), objects);
    // Everything goes out as a single trace event, a snapshot of the tree at the moment the
    // command runs.
    runtime_.trace().Event("dump", {{"objects", std::move(objects)}});
}

std::optional<Script> Script::Load(const std::string& path, std::string* error) {
    std::string why;
    std::optional<std::string> text = ReadScriptText(path, &why);
    if (!text) {
        // Only read errors get this prefix; parse errors pass through as `line N: ...`.
        if (error) *error = "luminabel: " + why;
        return std::nullopt;
    }
    return Parse(*text, error);
}

// The automation script: a parsed list of commands and the runner that plays
// them against one Runtime, frame by frame. Both backends use it: headless
// (`--headless`) at 60 virtual frames per second, the desktop (`--script`) in
// real time. The grammar is documented in docs/headless.md; scripts outside
// the project rely on it, so it only ever grows.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/input.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/services.h"

class Runtime;

enum class ScriptOp {
    Wait,      // seconds
    Frames,    // count
    Clock,     // dateTime
    TapName,   // name
    TapPoint,  // point
    Touch,     // finger, point
    Untouch,   // finger
    Accel,     // accel
    Focus,     // on
    Pause,     // on
    Edit,      // name, text
    Slider,    // name, number
    Key,       // key
    Type,      // text
    Dump,
    Screenshot,  // text (file), layers
    Drop,        // text (file)
    Quit,
    Pointer,  // on: the pointer is a mouse
};

// One command. Only the fields its op names are meaningful.
struct ScriptCommand {
    ScriptOp op = ScriptOp::Quit;
    int line = 0;      // 1-based line in the script text
    std::string name;  // object name or slash path
    std::string text;  // edit text, screenshot file
    double seconds = 0;
    int64_t count = 0;
    double number = 0;  // slider value
    Vec2 point;         // script coordinates: pixels from the top left, y down
    Vec3 accel;
    int finger = 0;
    ::Key key = ::Key::Return;
    bool on = false;
    LayerMask layers = kAllLayers;
    DateTime dateTime;
};

struct Script {
    std::vector<ScriptCommand> commands;
    // Errors come back as "line N: ..." in *error; nothing runs on error.
    static std::optional<Script> Parse(std::string_view text, std::string* error);
    // Reads and parses a script file; "cannot read script PATH" when it cannot be read.
    static std::optional<Script> Load(const std::string& path, std::string* error);
};

class ScriptRunner {
public:
    // What the backend does for commands that reach beyond the Runtime. Empty
    // focus/pause hooks go to the Runtime; an empty clock or screenshot hook
    // makes that command a run-time error.
    using ScreenshotHook = std::function<bool(const std::string& file, LayerMask layers, std::string* error)>;
    struct Hooks {
        ScreenshotHook screenshot;
        std::function<void(const DateTime&)> setClock;
        std::function<void(bool)> setFocus, setPause;
    };

    ScriptRunner(const Script& script, Runtime& runtime, Hooks hooks = {});
    // The screenshot of both backends: the runtime's capture of the chosen
    // layers at the canvas size, written as PNG. Null without a capture.
    static ScreenshotHook CanvasScreenshot(Runtime& runtime);

    // Call before every Runtime::Frame. Runs every command that is due
    // before the coming frame and stops at the first one that waits.
    void BeforeFrame();
    // The last command has run (or `quit`, or an error). No frame is due.
    bool finished() const { return finished_; }
    // A run-time error, e.g. "line 4: no object named Foo".
    std::optional<std::string> error() const { return error_; }

private:
    void CountElapsedFrames();
    bool Waiting() const { return framesLeft_ > 0 || secondsLeft_ > kSecondsEpsilon; }
    void Run(const ScriptCommand& c);  // may set a wait, finish or fail
    void Fail(const ScriptCommand& c, const std::string& message);
    GameObject* FindObject(const ScriptCommand& c);
    Vec2 ToCanvas(Vec2 scriptPoint) const;
    void Dump();

    static constexpr double kSecondsEpsilon = 1e-9;

    std::vector<ScriptCommand> commands_;
    Runtime& runtime_;
    Hooks hooks_;
    size_t next_ = 0;
    int64_t lastFrame_;       // Runtime frame count at the previous BeforeFrame
    int64_t framesLeft_ = 0;  // `frames` and the two frames of a tap
    double secondsLeft_ = 0;  // `wait`, in loop (real) seconds
    bool releaseTapNext_ = false;
    bool finished_ = false;
    std::optional<std::string> error_;
};

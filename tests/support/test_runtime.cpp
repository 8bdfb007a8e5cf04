/*
 * Implements the test services and the TestRuntime that hands them to a real Runtime. Time moves
 * only as far as a test asks: Run and Tap step the runtime frame by frame, and what it reports
 * collects in the recording trace, where tests look it up by event name.
 */
#include "support/test_runtime.h"

#include <cmath>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "platform/render/capture.h"

// Example at size 20: "ab" and "時" on two lines are 2 * 10 and 20 wide, so the width is 20 and the
// height 20 * 1.2 * 2 = 48. Empty text is 0 wide and still one line high.
Vec2 FixedFontMetrics::Measure(const std::string& utf8, int fontSize, bool bold) const {
    if (real) return real->Measure(utf8, fontSize, bold);
    float widest = 0, line = 0;
    int lines = 1;
    for (unsigned char c : utf8) {
        if (c == '\n') {
            widest = std::max(widest, line);
            line = 0;
            ++lines;
        } else if (c < 0x80) {
            line += fontSize * 0.5f;
        } else if ((c & 0xC0) != 0x80) {  // lead byte of a longer code point
            line += float(fontSize);
        }
    }
    // The last line has no newline after it to record its width, so it is compared here.
    return {std::max(widest, line), fontSize * 1.2f * lines};
}

TempFolder::TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "luminabel-test-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's in place, so `tmpl` holds the real path
    // afterwards.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a temporary folder");
    path = tmpl;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code form does not throw for a file it fails to remove, which in a destructor
    // would end the process.
    std::filesystem::remove_all(path, ec);
}

void MakeOlder(const std::string& path, int seconds) {
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(path, ec);
    if (!ec) std::filesystem::last_write_time(path, written - std::chrono::seconds(seconds), ec);
}

// `rt` is declared last, so the services whose addresses it receives are already constructed, and
// it is destroyed before them.
TestRuntime::TestRuntime(std::string assetRoot, bool withChooser)
    : rt(Services{&clock, &log, &trace, &storage, &notifications, &fonts,
                  [](Runtime& r, LayerMask layers, int w, int h) { return CaptureScene(r, layers, w, h); }, &gallery,
                  &share, &camera, &pictures, withChooser ? &chooser : nullptr},
         std::move(assetRoot)) {}

void TestRuntime::Run(float seconds) {
    // Rounding, not truncating, keeps a product just under a whole number from losing a frame.
    for (int i = 0; i < int(std::lround(seconds * 60)); ++i) rt.Frame(kFrame);
}

void TestRuntime::Tap(Vec2 at) {
    rt.input().SetFinger(0, at);
    // The press gets a frame of its own; set and released before one frame, it could not be seen
    // as held.
    rt.Frame(kFrame);
    rt.input().ReleaseFinger(0);
    rt.Frame(kFrame);
}

std::vector<RecordingTrace::Entry> RecordingTrace::Named(std::string_view ev) const {
    std::vector<Entry> out;
    for (const Entry& e : events)
        if (e.ev == ev) out.push_back(e);
    return out;
}

std::vector<nlohmann::json> RecordingTrace::FieldsOf(std::string_view ev) const {
    std::vector<nlohmann::json> out;
    for (const Entry& e : events)
        if (e.ev == ev) out.push_back(e.fields);
    return out;
}

int RecordingTrace::Count(std::string_view ev) const {
    return int(std::count_if(events.begin(), events.end(), [&](const Entry& e) { return e.ev == ev; }));
}

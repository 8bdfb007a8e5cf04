// A Runtime over in-memory services for tests: a settable clock, a log and
// a trace that keep what they get, fixed font metrics, notifications in
// memory, a FileStorage on a fresh temporary folder with the gallery in its
// "Pictures" folder, a share sheet that records, and the real capture.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/runtime.h"
#include "platform/services/file_storage.h"
#include "platform/services/folder_gallery.h"
#include "platform/services/memory_notifications.h"
#include "platform/services/picture_file.h"
#include "platform/services/recording_share_sheet.h"
#include "platform/services/synthetic_camera.h"

struct ManualClock : LocalClock {
    DateTime now;
    DateTime Now() const override { return now; }
};

struct MemoryLog : Log {
    std::vector<std::string> lines;
    void Line(std::string_view text) override { lines.emplace_back(text); }
};

struct RecordingTrace : Trace {
    struct Entry {
        std::string ev;
        nlohmann::json fields;
    };
    std::vector<Entry> events;
    void Event(std::string_view ev, nlohmann::json fields) override {
        events.push_back({std::string(ev), std::move(fields)});
    }
    // The events `ev`, in order; their fields alone; how many there were.
    std::vector<Entry> Named(std::string_view ev) const;
    std::vector<nlohmann::json> FieldsOf(std::string_view ev) const;
    int Count(std::string_view ev) const;
};

// Width: fontSize/2 per ASCII character, fontSize per other code point, of the
// longest line; height: 1.2 * fontSize per line. With `real` set (before the
// scene is built), that font's measures instead, for a test of what fits.
struct FixedFontMetrics : FontMetrics {
    Vec2 Measure(const std::string& utf8, int fontSize, bool bold) const override;
    const FontMetrics* real = nullptr;
};

// A fresh folder under the system temp folder, removed with everything in it.
struct TempFolder {
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string path;
};

// Moves a file's last write back by `seconds`.
void MakeOlder(const std::string& path, int seconds);

// The desktop's file chooser as a test drives it: each question waits for
// the test's Answer, as a real chooser answers later.
struct HeldPictureChooser : PictureChooser {
    std::vector<std::string> titles;  // asked, in order
    Done pending;
    void Choose(const std::string& title, Done done) override {
        titles.push_back(title);
        pending = std::move(done);
    }
    void Answer(ChooserAnswer answer, const std::string& path = "") {
        Done done = std::move(pending);
        pending = nullptr;
        if (done) done(answer, path);
    }
};

// The picture reader as the window has it when `held`: a read asked for
// waits for the test's Deliver, as the window's worker hands it over later;
// a read made on the frame loop itself is counted. Not held, it reads at once.
struct HeldPictureFiles : ImagePictureFiles {
    struct Asked {
        std::string path;
        int maxWidth, maxHeight;
        ReadDone done;
    };
    bool held = false;
    std::vector<Asked> asked;  // waiting, in order
    mutable int readsOnTheLoop = 0;
    LoadedPicture Read(const std::string& path, int maxWidth, int maxHeight) const override {
        if (held) ++readsOnTheLoop;
        return ImagePictureFiles::Read(path, maxWidth, maxHeight);
    }
    void ReadLater(const std::string& path, int maxWidth, int maxHeight, ReadDone done) override {
        if (!held) return done(ImagePictureFiles::Read(path, maxWidth, maxHeight));
        asked.push_back({path, maxWidth, maxHeight, std::move(done)});
    }
    // Reads and hands over everything waiting (and what those hand-overs ask for, next time).
    void Deliver() {
        std::vector<Asked> now = std::move(asked);
        asked.clear();
        for (Asked& a : now) a.done(ImagePictureFiles::Read(a.path, a.maxWidth, a.maxHeight));
    }
};

// One frame at the display rate, the step of every test that runs frames.
constexpr float kFrame = 1 / 60.f;

struct TestRuntime {
    // `withChooser`: the runtime has `chooser` as the desktop's file chooser; else none.
    explicit TestRuntime(std::string assetRoot = "", bool withChooser = false);

    ManualClock clock;
    MemoryLog log;
    RecordingTrace trace;
    TempFolder folder;
    FileStorage storage{folder.path};
    MemoryNotificationService notifications{&clock, &trace};
    FixedFontMetrics fonts;
    FolderGallery gallery{folder.path + "/Pictures", &log, &trace};
    RecordingShareSheet share{&trace};
    // The test camera, filming on the frame loop's time.
    SyntheticCameraService camera{640, 480, false, [this] { return rt.time().time; }};
    HeldPictureFiles pictures;
    HeldPictureChooser chooser;
    Runtime rt;

    static constexpr float kFrame = ::kFrame;
    // Frames of 1/60 s for `seconds`, rounded to whole frames.
    void Run(float seconds);
    // Finger 0 pressed at `at` (canvas pixels) in one frame and released in the next.
    void Tap(Vec2 at);
};

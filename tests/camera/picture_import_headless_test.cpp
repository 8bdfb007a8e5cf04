// The built app, headless, twice over one data folder: a dropped picture is
// kept with her moved over it, and the next start shows it in photo mode
// with her where she was left.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/pictures.h"
#include "support/run_app.h"
#include "support/test_runtime.h"

namespace {

namespace fs = std::filesystem;

// The process result stays beside its parsed events, so a test can check the exit code before it
// relies on them.
struct ScriptRun {
    AppRun app;
    std::vector<nlohmann::json> events;
};

// Runs the app on a script written into `dir`. The data, home and config folders all lie under
// `dir`, so a second call with the same `dir` starts from what the first one saved.
ScriptRun RunScript(const fs::path& dir, const std::string& name, const std::string& script) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // script before the app reads it.
    std::ofstream(dir / name) << script;
    AppRun app = RunApp(
        {"--headless", (dir / name).string(), "--data-dir", (dir / "data").string(), "--clock", "2024-04-01 10:17:20"},
        dir.string(), {"HOME=" + (dir / "home").string(), "XDG_CONFIG_HOME=" + (dir / "config").string()});
    return {app, ParseTraceLines(app.out)};
}

// A copy of the object at `path` in the run's last dump; null when there is none.
nlohmann::json LastDumped(const ScriptRun& run, const std::string& path) {
    std::vector<nlohmann::json> dumps = EventsNamed(run.events, "dump");
    const nlohmann::json* object = dumps.empty() ? nullptr : DumpedObject(dumps.back(), path);
    return object ? *object : nlohmann::json();
}

TEST(PictureImportHeadless, AKeptPictureComesBackInPhotoModeWithHerWhereSheWasLeft) {
    TempFolder folder;
    fs::path dir{folder.path};
    std::string picture = (dir / "my photo.jpg").string();  // a space, as a user's files have
    WriteBytes(picture, EncodeJpeg(Quarters(1200, 900)));
    std::string shown = (dir / "shown.png").string();

    // The order matters: she is dragged first, then the screenshot is taken, then the picture is
    // saved, so both files show the same scene. The finger's two positions are a frame apart,
    // which makes them a drag by 160, -200. Return confirms the save, and the dump is taken after
    // the way back.
    ScriptRun first = RunScript(dir, "keep.txt",
                                "wait 5\n"
                                "drop " +
                                    picture +
                                    "\nwait 1.5\n"
                                    "touch 0 540 1200\nframes 1\ntouch 0 700 1000\nframes 1\nuntouch 0\nwait 1\n"
                                    "screenshot " +
                                    shown +
                                    " Camera\n"
                                    "tap SaveButton\nwait 0.5\nkey return\nwait 1\n"
                                    "tap BackArrowButton\nwait 2.5\ndump\n");
    ASSERT_EQ(first.app.exitCode, 0) << first.app.err;
    std::vector<nlohmann::json> pictures = EventsNamed(first.events, "picture");
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]["file"], picture);
    // The event gives the size after scaling down: 1200 x 900 times 0.9 is 1080 x 810.
    EXPECT_EQ(pictures[0]["size"], nlohmann::json({1080, 810}));
    EXPECT_EQ(pictures[0]["orientation"], 1);
    nlohmann::json left = LastDumped(first, "PhotoBG/PhotoChar");
    ASSERT_TRUE(left.is_object());
    EXPECT_TRUE(left["active"].get<bool>()) << "back leads to photo mode";

    // What the screen showed is what was kept.
    PicturePtr kept = LoadPngFile((dir / "data" / "SaveData" / "screenshot.png").string());
    PicturePtr screen = LoadPngFile(shown);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(kept->width, screen->width);
    EXPECT_EQ(kept->height, screen->height);
    EXPECT_TRUE(kept->rgba == screen->rgba);

    // Nothing is dropped this time: the picture and her place come from the data folder the first
    // run left.
    ScriptRun second = RunScript(dir, "again.txt", "wait 5\ndump\n");
    ASSERT_EQ(second.app.exitCode, 0) << second.app.err;
    nlohmann::json again = LastDumped(second, "PhotoBG/PhotoChar");
    ASSERT_TRUE(again.is_object());
    EXPECT_TRUE(again["active"].get<bool>()) << "the next start opens in photo mode";
    // Compared with the first run's dump, not with fixed numbers, so the check holds for whatever
    // place the drag led to.
    EXPECT_EQ(again["pos"], left["pos"]);
    EXPECT_EQ(again["scale"], left["scale"]);
    nlohmann::json image = LastDumped(second, "PhotoBG/PhotoImage");
    ASSERT_TRUE(image.is_object());
    EXPECT_EQ(image.value("sprite", ""), "screenshot.png") << image.dump();
}

}  // namespace

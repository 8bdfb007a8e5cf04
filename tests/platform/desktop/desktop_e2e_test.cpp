// The built app with a real (off-screen) window, driven by a script.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/desktop/desktop_services.h"
#include "platform/desktop/raise_channel.h"
#include "platform/engine/resources.h"
#include "support/pictures.h"
#include "support/run_app.h"
#include "support/scoped_env.h"
#include "support/test_runtime.h"

namespace {

// An off-screen window and no sound device; the log goes into the test's folder.
AppRun RunWindowed(const std::vector<std::string>& args, const std::string& workDir) {
    return RunApp(args, workDir,
                  {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "XDG_STATE_HOME=" + workDir + "/state"});
}

// A file that can't be opened gives an empty vector, so a screenshot that was never written shows
// up in the caller's checks on the bytes.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DesktopEndToEnd, ScriptedWindowRunTakesAFullSizeRgbScreenshot) {
    TempFolder work;
    std::string script = work.path + "/run.txt";
    std::string shot = work.path + "/shot.png";
    // The temporary stream closes at the end of the statement, so the whole script is on disk
    // before the app starts.
    std::ofstream(script) << "wait 6\nscreenshot " << shot << "\nquit\n";

    AppRun run = RunWindowed({"--script", script, "--data-dir", work.path + "/data", "--assets", LUMINABEL_ASSET_DIR},
                             work.path);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    std::vector<uint8_t> png = ReadBytes(shot);
    int width = 0, height = 0;
    ASSERT_TRUE(PngSize(png, width, height)) << "no PNG written";
    EXPECT_EQ(width, 1080);
    EXPECT_EQ(height, 1920);
    // Guards the two reads below. In a PNG the signature (8 bytes), the IHDR length and type (4 +
    // 4) and the width and height (4 + 4) fill bytes 0 to 23, which puts the bit depth at 24 and
    // the colour type at 25.
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(png[24], 8) << "8 bits a channel";
    EXPECT_EQ(png[25], 2) << "colour type 2: RGB without alpha";

    // The clock screen after the title: a strip left of the character shows the clock background.
    std::string error;
    PicturePtr shotPicture = DecodePng(png, &error);
    PicturePtr background = LoadPngFile(std::string(LUMINABEL_ASSET_DIR) + "/BG/bg_00.png");
    PicturePtr title = LoadPngFile(std::string(LUMINABEL_ASSET_DIR) + "/UI/title.png");
    // A picture that failed to load must end the test here, since the comparisons below
    // dereference all three.
    ASSERT_TRUE(shotPicture && background && title);
    // The two bounds work as a pair: close to the background (below 2) and far from the title
    // (above 10). A shot taken while the title still showed would fail both.
    EXPECT_LT(MeanDifference(*shotPicture, *background, 0, 500, 150, 400), 2.0);
    EXPECT_GT(MeanDifference(*shotPicture, *title, 0, 500, 150, 400), 10.0);
}

TEST(DesktopEndToEnd, ASecondStartForTheSameDataFolderStepsAside) {
    TempFolder work;
    std::string data = work.path + "/data";
    // The lock is taken before the app starts and held until the test ends, so the app finds the
    // data folder in use for its whole run.
    InstanceLock first;  // this test plays the running app
    ASSERT_EQ(first.Acquire(data, nullptr), InstanceLock::Result::Acquired);

    AppRun run = RunWindowed({"--data-dir", data, "--assets", LUMINABEL_ASSET_DIR}, work.path);
    // Stepping aside counts as success, so only the output tells this run from a normal one.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("ルミナベル is already running for this data folder"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(data), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("brought to the front"), std::string::npos) << "nobody listens here: " << run.out;
}

// This test plays the running app, listening as it does; the second start
// finds it, also when the data folder (and the lock in it) went away.
TEST(DesktopEndToEnd, ASecondStartBringsTheRunningWindowToTheFront) {
    for (const bool folderRemoved : {false, true}) {
        SCOPED_TRACE(folderRemoved ? "the data folder was removed" : "the data folder is there");
        TempFolder work;
        const std::string runtimeDir = work.path + "/run";
        ASSERT_EQ(mkdir(runtimeDir.c_str(), 0700), 0);
        // Set before Listen and before the app starts, and new for each pass, so the test keeps
        // away from the runtime folder of the user's session.
        ScopedEnv runtime("XDG_RUNTIME_DIR", runtimeDir.c_str());
        std::string data = work.path + "/data";
        InstanceLock first;
        ASSERT_EQ(first.Acquire(data, nullptr), InstanceLock::Result::Acquired);
        // Atomic because the ring arrives while this thread is busy running the app, so the
        // callback runs on another one. Declared before the channel, the counter also outlives it.
        std::atomic<int> rings{0};
        RaiseChannel channel;
        ASSERT_TRUE(channel.Listen(
            data, [&rings] { ++rings; }, nullptr));
        EXPECT_FALSE(RaiseChannel::Ring(work.path + "/other")) << "another folder's app is another app";
        // Removed only after Lock and Listen succeeded. The lock file goes with the folder and can
        // no longer turn the second start away, so this pass depends on the channel alone.
        if (folderRemoved) std::filesystem::remove_all(data);

        AppRun run = RunWindowed({"--data-dir", data, "--assets", LUMINABEL_ASSET_DIR}, work.path);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find("its window is brought to the front"), std::string::npos) << run.out;
        // Exactly one: the ring for the other folder must not have reached this listener, and the
        // app must ring once, not repeatedly.
        EXPECT_EQ(rings.load(), 1);
    }
}

TEST(DesktopEndToEnd, ABadScriptIsRefusedBeforeAWindowOpens) {
    TempFolder work;
    std::string script = work.path + "/bad.txt";
    std::ofstream(script) << "frobnicate 3\n";
    AppRun run = RunWindowed({"--script", script, "--data-dir", work.path + "/data"}, work.path);
    // Code 2 sets a refused script apart from the 0 of a finished run or of a second start that
    // stepped aside.
    EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
    EXPECT_NE(run.err.find("line 1"), std::string::npos) << run.err;
}

}  // namespace

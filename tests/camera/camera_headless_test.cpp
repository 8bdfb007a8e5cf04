// The built app, headless: into camera mode from the side menu, a drag of
// her, a shot into the album and back to the clock, with the test camera.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/run_app.h"
#include "support/test_runtime.h"

namespace {

namespace fs = std::filesystem;

TEST(CameraHeadless, AShotOfTheTestPictureLandsInTheAlbumAndBackLeadsToTheClock) {
    TempFolder folder;
    fs::path dir{folder.path};
    std::ofstream(dir / "script.txt") << "wait 5\n"
                                         "tap UIFadeGroup/SideMenu/Panel/Tab\nwait 0.5\n"
                                         "tap UIFadeGroup/SideMenu/Panel/Buttons/Camera\nwait 3.5\n"
                                         "touch 0 540 1200\nframes 1\ntouch 0 740 1100\nframes 1\nuntouch 0\nwait 1.5\n"
                                         "tap ShotButton\nwait 0.5\ntap ShotButton\nwait 1.5\n"
                                         "tap BackArrowButton\nwait 2.5\n";
    AppRun run =
        RunApp({"--headless", (dir / "script.txt").string(), "--data-dir", (dir / "data").string(), "--clock",
                "2024-04-01 10:17:20", "--camera", "test"},
               dir.string(), {"HOME=" + (dir / "home").string(), "XDG_CONFIG_HOME=" + (dir / "config").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> logs, modes;
    bool dragged = false;
    int deviceLines = 0;
    for (const auto& e : ParseTraceLines(run.out)) {
        std::string ev = e.value("ev", "");
        // The camera's states; the lines that name the device and count the frames apart.
        if (ev == "log" && e.value("text", "").find(':') == std::string::npos) logs.push_back(e.value("text", ""));
        if (ev == "log" && e.value("text", "").rfind("Camera device: test (", 0) == 0) ++deviceLines;
        if (ev == "mode") modes.push_back(e.value("mode", ""));
        if (ev == "drag") dragged = true;
    }
    EXPECT_EQ(logs, (std::vector<std::string>{"Camera Start", "Camera Stop", "Camera Restart", "Camera End"}));
    EXPECT_EQ(deviceLines, 2) << "the start and the restart name the camera";
    ASSERT_GE(modes.size(), 2u);
    EXPECT_EQ(modes[modes.size() - 2], "Camera");
    EXPECT_EQ(modes.back(), "Game");
    EXPECT_TRUE(dragged);
    EXPECT_TRUE(fs::exists(dir / "home" / "Pictures" / "Luminabel" / "ScreenShot_20240401_101730.png"));
}

}  // namespace

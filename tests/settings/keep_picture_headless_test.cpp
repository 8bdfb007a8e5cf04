// The built app, headless: a picture taken in camera mode and kept as the
// background puts the photo character where the camera character stood,
// over that picture, in this run and the next.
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

class KeepPictureHeadless : public ::testing::Test {
protected:
    AppRun Run(const std::string& script) {
        fs::path dir{folder.path};
        std::ofstream(dir / "script.txt") << script;
        return RunApp({"--headless", (dir / "script.txt").string(), "--data-dir", (dir / "data").string(), "--clock",
                       "2024-04-01 10:17:20"},
                      folder.path, {"HOME=" + (dir / "home").string(), "XDG_CONFIG_HOME=" + (dir / "config").string()});
    }
    // The last dump of a run.
    static nlohmann::json LastDump(const AppRun& run) {
        std::vector<nlohmann::json> dumps = EventsNamed(ParseTraceLines(run.out), "dump");
        return dumps.empty() ? nlohmann::json() : dumps.back();
    }
    // She stands over the kept picture, which covers the screen.
    static void ExpectPhotoOverKeptPicture(const nlohmann::json& dump, const nlohmann::json& where) {
        const nlohmann::json* her = DumpedObject(dump, "PhotoBG/PhotoChar");
        const nlohmann::json* picture = DumpedObject(dump, "PhotoBG/PhotoImage");
        ASSERT_TRUE(her && picture);
        EXPECT_TRUE(her->at("active").get<bool>());
        EXPECT_EQ(her->at("pos"), where);
        EXPECT_TRUE(picture->at("active").get<bool>());
        EXPECT_EQ(picture->value("sprite", ""), "screenshot.png");
        EXPECT_EQ(picture->at("size"), nlohmann::json({1080, 1920}));
        EXPECT_EQ(picture->at("color"), nlohmann::json({1, 1, 1, 1}));
    }

    TempFolder folder;
};

TEST_F(KeepPictureHeadless, TheKeptPictureAndHerPlaceCarryIntoPhotoModeAndTheNextRun) {
    AppRun first =
        Run("wait 5\n"
            "tap UIFadeGroup/SideMenu/Panel/Tab\nwait 0.5\n"
            "tap UIFadeGroup/SideMenu/Panel/Buttons/Camera\nwait 3.5\n"
            // Drag her 200 to the right and 100 up.
            "touch 0 540 1200\nframes 1\ntouch 0 740 1100\nframes 1\nuntouch 0\nwait 1\n"
            "tap ShotButton\nwait 0.5\n"
            "tap SaveButton\nwait 0.5\nkey return\nwait 0.5\n"
            "dump\n"
            "tap ShotButton\nwait 1.5\ntap BackArrowButton\nwait 2.5\n"
            "tap SwitchBtn\nwait 1.5\ndump\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    std::vector<nlohmann::json> dumps = EventsNamed(ParseTraceLines(first.out), "dump");
    ASSERT_EQ(dumps.size(), 2u);
    const nlohmann::json* cameraChar = DumpedObject(dumps[0], "CameraObj/CameraChar");
    ASSERT_NE(cameraChar, nullptr);
    nlohmann::json where = cameraChar->at("pos");
    ASSERT_NE(where, DumpedObject(dumps[0], "GameBG/GameChar")->at("pos")) << "she was dragged";
    EXPECT_TRUE(fs::exists(fs::path(folder.path) / "data" / "SaveData" / "screenshot.png"));
    ExpectPhotoOverKeptPicture(dumps[1], where);

    // The switch stored photo mode: the next run starts in it.
    AppRun second = Run("wait 5\ndump\n");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    nlohmann::json dump = LastDump(second);
    ExpectPhotoOverKeptPicture(dump, where);
}

}  // namespace

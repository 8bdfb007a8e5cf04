// Captures of the running main scene through the headless driver: after the
// title the clock screen shows its background, and a capture of chosen
// layers leaves the others out.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/pictures.h"
#include "support/run_app.h"
#include "support/test_runtime.h"

namespace {

class MainSceneCaptureTest : public ::testing::Test {
protected:
    void Run(const std::string& script) {
        std::ofstream(folder.path + "/script.txt") << script;
        AppRun run = RunApp({"--headless", folder.path + "/script.txt", "--data-dir", folder.path + "/data", "--clock",
                             "2024-03-15 10:10:00", "--assets", LUMINABEL_ASSET_DIR},
                            folder.path);
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    std::string Shot(const std::string& name) const { return folder.path + "/" + name + ".png"; }
    TempFolder folder;
};

TEST_F(MainSceneCaptureTest, AfterTheTitleTheClockScreenShowsItsBackground) {
    PicturePtr background = LoadPngFile(std::string(LUMINABEL_ASSET_DIR) + "/BG/bg_00.png");
    PicturePtr title = LoadPngFile(std::string(LUMINABEL_ASSET_DIR) + "/UI/title.png");
    if (!background || !title) GTEST_SKIP() << "assets not built";
    Run("wait 6\nscreenshot " + Shot("clock") + "\n");
    PicturePtr shot = LoadPngFile(Shot("clock"));
    ASSERT_TRUE(shot && shot->Valid());
    ASSERT_EQ(shot->width, 1080);
    ASSERT_EQ(shot->height, 1920);
    // A strip at the left, between the clock face and the switch button, shows only the background.
    EXPECT_LT(MeanDifference(*shot, *background, 0, 500, 150, 400), 2.0);
    EXPECT_GT(MeanDifference(*shot, *title, 0, 500, 150, 400), 10.0);
    EXPECT_FALSE(AllBlack(*shot));
}

TEST_F(MainSceneCaptureTest, ALayerCaptureLeavesTheOtherLayersOut) {
    Run("wait 6\nscreenshot " + Shot("camera") + " Camera\nscreenshot " + Shot("ui") + " UI\nscreenshot " +
        Shot("screen") + " Screen\n");
    PicturePtr camera = LoadPngFile(Shot("camera")), ui = LoadPngFile(Shot("ui")), screen = LoadPngFile(Shot("screen"));
    ASSERT_TRUE(camera && ui && screen);
    // In the clock screen nothing of the camera layer is shown, and no control leaks into it.
    EXPECT_TRUE(AllBlack(*camera));
    EXPECT_FALSE(AllBlack(*ui));      // the buttons
    EXPECT_FALSE(AllBlack(*screen));  // the background, the character and the clock face
    // The clock face belongs to the picture, so a post shows the time it tells; the buttons do not.
    Picture black{1080, 1920, std::vector<uint8_t>(size_t(1080) * 1920 * 4, 0)};
    EXPECT_LT(MeanDifference(*ui, black, 300, 150, 480, 200), 1.0);
    if (PicturePtr background = LoadPngFile(std::string(LUMINABEL_ASSET_DIR) + "/BG/bg_00.png")) {
        EXPECT_GT(MeanDifference(*screen, *background, 300, 150, 480, 200), 10.0) << "the time over the background";
    }
    EXPECT_GT(MeanDifference(*ui, black, 0, 1700, 1080, 220), 1.0);
}

}  // namespace

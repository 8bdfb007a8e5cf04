// Stored pictures: which layers each picture holds (on pixels), the four
// attempts of writes and reads, the gallery names and the gallery that keeps
// two shots of one second.
#include "camera/screenshot_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_manager.h"
#include "platform/engine/resources.h"
#include "scene/dialog_template.h"
#include "support/pictures.h"
#include "support/test_runtime.h"
#include "ui/dialog.h"

namespace {

// Captures a small scene of three coloured blocks through a ScreenshotManager, then reads the PNG
// files back and samples pixels to see which layers got in. The fixture's constructor builds the
// scene, boots it and sets the clock, so its tests start from the same picture and the same
// second. Failures are staged on the real file system, with a folder where a file belongs or a
// file where a folder belongs, and judged by return value, log lines or an on-screen dialog. The
// refused-permission case builds its own Runtime around a Gallery that only counts calls.
constexpr int kW = 108, kH = 192;  // a tenth of the canvas keeps the captures quick

// Camera layer: red on the left half. Screen layer: green on the right half.
// UI: a blue button in the middle of the screen.
class ScreenshotManagerTest : public ::testing::Test {
protected:
    // Has to stay above rt: members are initialised in order of declaration, and rt binds to t.rt.
    TestRuntime t;
    Runtime& rt = t.rt;
    ScreenshotManager* shots = nullptr;

    ScreenshotManagerTest() {
        GameObject& root = rt.root();
        GameObject& o = root.AddChild("ScreenshotManager");
        RenderCamera& camera = o.AddComponent<RenderCamera>();
        camera.pixelWidth = kW;
        camera.pixelHeight = kH;
        shots = &o.AddComponent<ScreenshotManager>();
        root.AddChild("AppManager").AddComponent<AppManager>();
        Block(root, "CameraPicture", Layer::Camera, {0, 0}, {0.5f, 1}, {1, 0, 0, 1});
        Block(root, "ScreenContent", Layer::Screen, {0.5f, 0}, {1, 1}, {0, 1, 0, 1});
        // The button straddles x = 0.5 and spans y 0.4 to 0.6, so the samples at (0.4, 0.5) and
        // (0.6, 0.5) lie on it, one over each half, while those at y = 0.1 miss it.
        Block(root, "Button", Layer::UI, {0.25f, 0.4f}, {0.75f, 0.6f}, {0, 0, 1, 1});
        rt.Boot();
        // No test of this fixture moves the clock afterwards, which is why two gallery shots in a
        // row ask for the same name.
        t.clock.now = *DateTime::Parse("2024-03-15 07:30:05");
    }

    static void Block(GameObject& root, const char* name, Layer layer, Vec2 min, Vec2 max, Color color) {
        GameObject& o = root.AddChild(name);
        o.layer = layer;
        o.rect.anchorMin = min;
        o.rect.anchorMax = max;
        // With no extra size the rectangle is exactly what the anchors span: {0, 0} to {0.5, 1} is
        // the left half.
        o.rect.sizeDelta = {0, 0};
        o.AddComponent<Image>().color = color;
    }

    std::string SaveFolder() const { return t.folder.path + "/SaveData/"; }
    std::string Album() const { return t.folder.path + "/Pictures/Luminabel/"; }

    // Takes fractions of the picture, so samples don't depend on its size. Four bytes per pixel,
    // alpha left out: on 108 x 192, (0.6, 0.5) is x 64, y 96, byte (96 * 108 + 64) * 4 = 41728.
    // Both fractions must stay below 1, or the index leaves the row or the buffer.
    static Rgb At(const Picture& p, float fx, float fy) {
        int x = int(fx * p.width), y = int(fy * p.height);
        size_t i = (size_t(y) * p.width + x) * 4;
        return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]};
    }
    static void ExpectColour(const Picture& p, float fx, float fy, Rgb want) {
        Rgb got = At(p, fx, fy);
        // Up to 8 of 255 off per channel still passes; the streamed fractions tell which sample
        // failed.
        EXPECT_NEAR(got.r, want.r, 8) << fx << "," << fy;
        EXPECT_NEAR(got.g, want.g, 8) << fx << "," << fy;
        EXPECT_NEAR(got.b, want.b, 8) << fx << "," << fy;
    }
    // A folder where the file should be: every write and read of it fails.
    void Block(const std::string& fileName) {
        // The inner folder keeps the outer one from being empty, so a plain remove can't clear the
        // way either. The save folder itself comes into being here too.
        std::filesystem::create_directories(SaveFolder() + fileName + "/inside");
    }
};

TEST_F(ScreenshotManagerTest, TheCameraImageHoldsTheCameraLayerAlone) {
    ASSERT_TRUE(shots->SaveCameraImage());
    PicturePtr p = LoadPngFile(SaveFolder() + "screenshot.png");
    ASSERT_TRUE(p && p->Valid());
    EXPECT_EQ(p->width, kW);
    EXPECT_EQ(p->height, kH);
    ExpectColour(*p, 0.1f, 0.1f, {255, 0, 0});
    ExpectColour(*p, 0.9f, 0.1f, {0, 0, 0});  // no screen content
    ExpectColour(*p, 0.6f, 0.5f, {0, 0, 0});  // no button
    ExpectColour(*p, 0.4f, 0.5f, {255, 0, 0});
}

TEST_F(ScreenshotManagerTest, ThePostImageHoldsBothLayersAndNoButton) {
    ASSERT_TRUE(shots->SaveScreenShot());
    PicturePtr p = LoadPngFile(SaveFolder() + "post.png");
    ASSERT_TRUE(p && p->Valid());
    ExpectColour(*p, 0.1f, 0.1f, {255, 0, 0});
    ExpectColour(*p, 0.9f, 0.1f, {0, 255, 0});
    ExpectColour(*p, 0.4f, 0.5f, {255, 0, 0});
    ExpectColour(*p, 0.6f, 0.5f, {0, 255, 0});
}

TEST_F(ScreenshotManagerTest, TheRenderCameraSeesEveryLayerAgainAfterACapture) {
    ASSERT_TRUE(shots->SaveCameraImage());
    // A mask left narrowed by the capture would drop layers from whatever this camera renders
    // next.
    EXPECT_EQ(shots->screenShotCamera->cullingMask, kAllLayers);
}

TEST_F(ScreenshotManagerTest, FourFailedWritesReturnFalseWithFourLogLines) {
    // A plain function per case: GCC 12's vptr check misreads a call through
    // a member-function pointer taken from an initializer list.
    struct Case {
        const char* file;
        bool (*save)(ScreenshotManager&);
    };
    const Case cases[] = {
        {"screenshot.png", [](ScreenshotManager& m) { return m.SaveCameraImage(); }},
        {"post.png", [](ScreenshotManager& m) { return m.SaveScreenShot(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Block(c.file);
        // Lines of the previous case would otherwise count towards this case's four.
        t.log.lines.clear();
        EXPECT_FALSE(c.save(*shots));
        // One line per failed attempt, and each must name the file, so the two kinds of picture
        // can be told apart in a log.
        ASSERT_EQ(t.log.lines.size(), 4u);
        for (const std::string& line : t.log.lines) EXPECT_NE(line.find(c.file), std::string::npos) << line;
    }
}

TEST_F(ScreenshotManagerTest, AWriteCreatesTheMissingSaveFolder) {
    // Guards the premise: booting the scene must not have made the folder already.
    ASSERT_FALSE(std::filesystem::exists(SaveFolder()));
    EXPECT_TRUE(shots->SaveScreenShot());
    EXPECT_TRUE(std::filesystem::exists(SaveFolder() + "post.png"));
}

TEST_F(ScreenshotManagerTest, AKeptPictureReadsBackAtItsSize) {
    ASSERT_TRUE(shots->SaveCameraImage());
    PicturePtr p = shots->LoadCameraImage();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->width, kW);
    EXPECT_EQ(p->height, kH);
}

// A kept picture larger than the captures (from an older version, or put
// there by hand) is read at the capture size and written back so.
TEST_F(ScreenshotManagerTest, ALargerKeptPictureIsReadScaledAndKeptSo) {
    // The picture is planted through the storage directly, without the manager's own save, so the
    // test makes the folder itself.
    ASSERT_TRUE(t.storage.CreateDirectories(SaveFolder(), nullptr));
    // The planted picture is 864 x 768. Fitting it into 108 x 192 takes a factor of 8, set by the
    // width, so it comes back as 108 x 96 with its proportions kept.
    ASSERT_TRUE(
        t.storage.WriteFileAtomic(SaveFolder() + "screenshot.png", EncodePngRgb(Quarters(kW * 8, kH * 4)), nullptr));
    PicturePtr p = shots->LoadCameraImage();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->width, kW);
    EXPECT_EQ(p->height, kH / 2);
    ExpectColour(*p, 0.1f, 0.1f, {255, 0, 0});
    ExpectColour(*p, 0.9f, 0.9f, {255, 255, 255});
    PicturePtr again = LoadPngFile(SaveFolder() + "screenshot.png");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->width, kW);
    // PNG loses nothing, so the rewritten file must match the returned picture byte for byte.
    EXPECT_EQ(again->rgba, p->rgba);
}

TEST_F(ScreenshotManagerTest, WithoutAFileThereIsNoPictureAndNoLog) {
    EXPECT_EQ(shots->LoadCameraImage(), nullptr);
    // A missing file is an ordinary state, unlike an unreadable one, which costs four attempts and
    // four log lines.
    EXPECT_TRUE(t.log.lines.empty());
    shots->DeleteCameraImage();  // nothing to delete: nothing happens
    EXPECT_TRUE(t.log.lines.empty());
}

TEST_F(ScreenshotManagerTest, AnUnreadableFileIsTriedFourTimes) {
    Block("screenshot.png");
    EXPECT_EQ(shots->LoadCameraImage(), nullptr);
    EXPECT_EQ(t.log.lines.size(), 4u);
}

TEST_F(ScreenshotManagerTest, AFileThatIsNoPictureGivesNone) {
    ASSERT_TRUE(t.storage.CreateDirectories(SaveFolder(), nullptr));
    ASSERT_TRUE(t.storage.WriteTextAtomic(SaveFolder() + "screenshot.png", "not a picture", nullptr));
    EXPECT_EQ(shots->LoadCameraImage(), nullptr);
    // One line, not four: the read itself succeeds and only the content is bad, so the attempts
    // aren't repeated.
    EXPECT_EQ(t.log.lines.size(), 1u);
}

TEST_F(ScreenshotManagerTest, DeleteRemovesTheKeptPicture) {
    ASSERT_TRUE(shots->SaveCameraImage());
    shots->DeleteCameraImage();
    EXPECT_FALSE(std::filesystem::exists(SaveFolder() + "screenshot.png"));
    EXPECT_EQ(shots->LoadCameraImage(), nullptr);
}

TEST_F(ScreenshotManagerTest, GalleryNamesCarryTheLocalTimeToTheSecond) {
    struct Case {
        const char* time;
        const char* name;
    };
    // The cases cover zero padding (month 3 becomes 03) and both sides of a year's end.
    for (Case c : {Case{"2024-03-15 07:30:05", "ScreenShot_20240315_073005.png"},
                   Case{"2024-12-31 23:59:59", "ScreenShot_20241231_235959.png"},
                   Case{"2025-01-01 00:00:00", "ScreenShot_20250101_000000.png"}})
        EXPECT_EQ(ScreenshotManager::GalleryFileName(*DateTime::Parse(c.time)), c.name);
}

TEST_F(ScreenshotManagerTest, TwoShotsInOneSecondAreKeptAsTwoFiles) {
    shots->SaveGallery();
    shots->SaveGallery();
    std::string first = Album() + "ScreenShot_20240315_073005.png";
    // The number goes before the extension, so the second file is still a .png and the first isn't
    // overwritten.
    std::string second = Album() + "ScreenShot_20240315_073005 (1).png";
    PicturePtr a = LoadPngFile(first), b = LoadPngFile(second);
    ASSERT_TRUE(a && b);
    // Both layers, no button.
    ExpectColour(*a, 0.1f, 0.1f, {255, 0, 0});
    ExpectColour(*a, 0.6f, 0.5f, {0, 255, 0});
    std::vector<std::string> traced;
    for (auto& e : t.trace.events)
        if (e.ev == "gallery") traced.push_back(e.fields["file"]);
    // The trace must give the names really used, in the order of the shots, including the added
    // number.
    EXPECT_EQ(traced, (std::vector<std::string>{first, second}));
    EXPECT_TRUE(std::filesystem::path(traced[0]).is_absolute());
}

// An album that cannot be written: the shot says so on screen, where and why.
TEST_F(ScreenshotManagerTest, AnAlbumThatCannotBeWrittenSaysWhereAndWhyOnScreen) {
    // The scene is already booted; the template and the DialogManager are added only here because
    // just this test needs a message box.
    RegisterDialogTemplate(rt);
    rt.root().AddChild("DialogManager").AddComponent<DialogManager>();
    // The temporary stream closes at the end of the statement, so the file is in place before the
    // shot. The album folder can't be created beneath a plain file.
    std::ofstream(t.folder.path + "/Pictures") << "a file where the pictures folder should be";
    shots->SaveGallery();
    std::vector<Dialog*> boxes;
    rt.root().GetComponentsInChildren<Dialog>(boxes);
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_NE(boxes[0]->MessageText, nullptr);
    const std::string text = boxes[0]->MessageText->text;
    // rfind from position 0 matches only at the very start, so the fixed message must lead and the
    // details follow it.
    EXPECT_EQ(text.rfind(ScreenshotManager::GALLERY_FAILED_MESSAGE, 0), 0u) << text;
    EXPECT_NE(text.find(t.folder.path + "/Pictures/Luminabel"), std::string::npos) << text;
    // The system's own wording for a path that runs through a plain file.
    EXPECT_NE(text.find("Not a directory"), std::string::npos) << text;
}

// A gallery whose owner said no.
struct RefusedGallery : Gallery {
    // Counts calls and never runs the SaveDone callback.
    int saves = 0;
    Permission CheckWritePermission() const override { return Permission::Denied; }
    void SaveImage(const std::vector<uint8_t>&, const std::string&, const std::string&, SaveDone) override { ++saves; }
};

TEST(ScreenshotGalleryPermission, ARefusedGalleryGetsNothing) {
    TestRuntime t;
    RefusedGallery gallery;
    // The gallery is passed in as a service, hence a second Runtime next to the one in t. Declared
    // last, it is destroyed before the services it points to.
    Runtime rt(Services{&t.clock, &t.log, &t.trace, &t.storage, &t.notifications, &t.fonts, nullptr, &gallery});
    ScreenshotManager& shots = rt.root().AddChild("Shots").AddComponent<ScreenshotManager>();
    rt.Boot();
    shots.SaveGallery();
    EXPECT_EQ(gallery.saves, 0);
    // A refusal isn't logged as a failure.
    EXPECT_TRUE(t.log.lines.empty());
}

}  // namespace

// A picture file of the user's own, dropped on the window: it opens in
// camera mode as a still with the taken-picture controls, is kept through the
// camera shot's path, and a file that cannot be used changes nothing.
#include "camera/picture_import.h"

#include <filesystem>

#include "camera/camera_fixture.h"
#include "camera/screenshot_manager.h"
#include "platform/engine/resources.h"
#include "settings/save_button.h"
#include "support/pictures.h"
#include "ui/dialog.h"

namespace {

class PictureImportTest : public CameraModeTest {
protected:
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = t.folder.path + "/" + name;
        WriteBytes(path, bytes);
        return path;
    }
    void Drop(const std::string& path) {
        t.rt.input().DropFile(path);
        t.Run(2);
    }
    std::vector<nlohmann::json> PictureEvents() const {
        std::vector<nlohmann::json> out;
        for (auto& e : t.trace.events)
            if (e.ev == "picture") out.push_back(e.fields);
        return out;
    }
    Dialog* OpenBox() { return t.rt.root().GetComponentInChildren<Dialog>(false); }
    std::string KeptFile() const { return t.folder.path + "/SaveData/screenshot.png"; }
    void Keep() {
        Exec<SaveButton>(cm->SaveButton);
        t.Run(0.5f);
        t.rt.input().PressKey(Key::Return);
        t.Run(1);
    }
};

TEST_F(PictureImportTest, ADroppedPictureOpensUprightAsAStillWithTheTakenPictureControls) {
    Drop(Write("photo.jpg", EncodeJpeg(Quarters(800, 400), 6)));
    EXPECT_EQ(app->CurMode(), AppMode::Camera);
    EXPECT_TRUE(cm->IsStill());
    EXPECT_TRUE(cm->IsStop());
    std::vector<nlohmann::json> events = PictureEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["size"], nlohmann::json({400, 800}));
    EXPECT_EQ(events[0]["orientation"], 6);
    ASSERT_TRUE(cm->CameraImage->sprite);
    EXPECT_EQ(cm->CameraImage->sprite->size(), (Vec2{400, 800}));
    EXPECT_NEAR(View().sizeDelta.x, 960, 1e-3);
    EXPECT_NEAR(View().sizeDelta.y, 1920, 1e-3);
    for (GameObject* shown : {cm->ShareButton, cm->SaveButton, cm->BackArrowButton}) EXPECT_TRUE(shown->activeSelf());
    for (GameObject* hidden : {cm->ShotButton, cm->RotateButton, cm->YubiButton}) EXPECT_FALSE(hidden->activeSelf());
}

TEST_F(PictureImportTest, BackFromAStillKeepsNothingAndTheCameraStillStartsLater) {
    Drop(Write("photo.png", EncodePngRgb(Quarters(300, 300))));
    Leave();
    EXPECT_EQ(app->CurMode(), AppMode::Game);
    EXPECT_FALSE(cm->IsStill());
    EXPECT_FALSE(std::filesystem::exists(KeptFile()));
    EXPECT_EQ(AppManager::SaveData.PhotoScale, 0);
    Enter();
    EXPECT_TRUE(cm->IsPlay()) << "the camera asks and opens as on a first start";
    EXPECT_NE(cm->stream(), nullptr);
}

TEST_F(PictureImportTest, KeepingAStillStoresWhatTheScreenShowedAndHerPlace) {
    Drop(Write("photo.jpg", EncodeJpeg(Quarters(900, 1200))));
    PicturePtr shown = t.rt.Capture(LayerMaskFromName("Camera"), 1080, 1920);
    ASSERT_NE(shown, nullptr);
    Keep();
    PicturePtr kept = LoadPngFile(KeptFile());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->width, shown->width);
    EXPECT_EQ(kept->height, shown->height);
    EXPECT_TRUE(kept->rgba == shown->rgba) << "the kept picture is what the screen showed";
    EXPECT_GT(AppManager::SaveData.PhotoScale, 0);
    Leave();
    EXPECT_EQ(app->CurMode(), AppMode::Photo) << "back shows the kept picture";
}

TEST_F(PictureImportTest, ABadFileGetsTheBoxAndTheKeptPictureStays) {
    Drop(Write("first.png", EncodePngRgb(Quarters(400, 400))));
    Keep();
    Leave();
    std::vector<uint8_t> keptBefore = *ReadRegularFile(KeptFile(), size_t(64) << 20, nullptr);
    const float scaleBefore = AppManager::SaveData.PhotoScale;
    std::vector<uint8_t> jpeg = EncodeJpeg(Quarters(600, 600));
    jpeg.resize(jpeg.size() / 2);
    for (const std::string& path : {Write("cut.jpg", jpeg), t.folder.path, t.folder.path + "/gone.png"}) {
        SCOPED_TRACE(path);
        Drop(path);
        EXPECT_EQ(app->CurMode(), AppMode::Photo);
        Dialog* box = OpenBox();
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->MessageText, nullptr);
        EXPECT_EQ(box->MessageText->text.rfind(PictureImport::FAILED_MESSAGE, 0), 0u) << box->MessageText->text;
        t.rt.input().PressKey(Key::Return);
        t.Run(1);
        EXPECT_EQ(OpenBox(), nullptr);
    }
    EXPECT_EQ(*ReadRegularFile(KeptFile(), size_t(64) << 20, nullptr), keptBefore);
    EXPECT_EQ(AppManager::SaveData.PhotoScale, scaleBefore);
}

TEST_F(PictureImportTest, ADropWhileABoxIsOpenIsRefused) {
    Drop(t.folder.path);  // a folder: the box opens
    ASSERT_NE(OpenBox(), nullptr);
    Drop(Write("photo.png", EncodePngRgb(Quarters(300, 300))));
    EXPECT_EQ(app->CurMode(), AppMode::Game);
    EXPECT_EQ(PictureEvents().size(), 1u);
}

}  // namespace

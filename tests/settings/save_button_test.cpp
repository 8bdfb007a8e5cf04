// Keeping a taken picture as the photo background: asked first, only for a
// held picture, the picture written before the settings that point at it.
#include "settings/save_button.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/save_data.h"
#include "camera/screenshot_manager.h"
#include "support/camera_fixture.h"
#include "ui/dialog.h"

namespace {

namespace fs = std::filesystem;

// Tests keeping a shot by pressing the shutter and save buttons through Exec in camera mode. Each
// test compares up to three places that have to agree: the picture file, the settings file and
// AppManager::SaveData in memory. Shoot brings up a held picture, the save button opens the
// question, and Answer presses one of its buttons.
class SaveButtonTest : public CameraModeTest {
protected:
    std::string SaveFolder() const { return AppManager::GetSaveFolderPath(); }
    std::string PicturePath() const { return SaveFolder() + AppManager::BG_FILE_NAME; }
    std::string SettingsPath() const { return SaveFolder() + AppManager::SETTINGS_FILE_NAME; }

    // A failed ASSERT here ends only this helper, and the calling test goes on, so a first failure
    // in Shoot explains those after it.
    void Shoot() {
        Enter();
        Exec<ShotButton>(cm->ShotButton);
        ASSERT_TRUE(cm->IsStop());
    }
    // The message box open over camera mode, if any.
    Dialog* OpenDialog() {
        // The box is looked for beside the save button. One that is already closing is passed
        // over, so an answered question still in the tree doesn't count as open.
        for (auto& child : cm->SaveButton->parent()->children())
            if (Dialog* d = child->GetComponent<Dialog>(); d && !d->IsClosing()) return d;
        return nullptr;
    }
    void Answer(bool yes) {
        t.Run(0.3f);  // zoomed in
        Dialog* d = OpenDialog();
        ASSERT_NE(d, nullptr);
        (yes ? d->Select2 : d->Select1)->GetComponent<DialogButton>()->Exec();
        t.Run(0.5f);
    }
    int SettingsSaves() const { return t.trace.Count("save"); }
    // Reads the file back instead of the settings in memory. If it can't be read or parsed, the
    // failure is recorded and a default SaveData is returned, so the caller's comparisons still
    // run.
    SaveData StoredSettings() const {
        std::string error;
        std::optional<std::string> text = t.storage.ReadText(SettingsPath(), 1 << 20, &error);
        EXPECT_TRUE(text) << error;
        std::optional<SaveData> data = text ? SaveDataFromJson(*text, &error) : std::nullopt;
        EXPECT_TRUE(data) << error;
        return data.value_or(SaveData{});
    }
    Image& PhotoImage() { return *app->PhotoBG->child(0)->GetComponent<Image>(); }
};

TEST_F(SaveButtonTest, TheLivePictureCannotBeKept) {
    Enter();
    ASSERT_TRUE(cm->IsPlay());
    Exec<SaveButton>(cm->SaveButton);
    EXPECT_EQ(OpenDialog(), nullptr);
    EXPECT_FALSE(fs::exists(PicturePath()));
}

TEST_F(SaveButtonTest, NoKeepsNothing) {
    Shoot();
    // Counted after the shot, so a save made on the way into camera mode isn't blamed on the
    // answer.
    int saves = SettingsSaves();
    Exec<SaveButton>(cm->SaveButton);
    ASSERT_NE(OpenDialog(), nullptr);
    EXPECT_EQ(OpenDialog()->MessageText->text, SaveButton::MESSAGE);
    Answer(false);
    EXPECT_FALSE(fs::exists(PicturePath()));
    EXPECT_EQ(SettingsSaves(), saves);
    EXPECT_EQ(AppManager::SaveData.PhotoScale, 0);
}

TEST_F(SaveButtonTest, YesKeepsThePictureAndWhereSheStoodWithTheScaleWithinHerLimits) {
    struct Case {
        float scale, stored;
    };
    // The scale is kept within 0.5 to 3: 1.5 is stored as it is, 10 becomes 3 and 0.1 becomes 0.5.
    for (Case c : {Case{1.5f, 1.5f}, Case{10, 3}, Case{0.1f, 0.5f}}) {
        SCOPED_TRACE(c.scale);
        Shoot();
        CharManager& her = *AppManager::CameraChar();
        her.gameObject().rect.anchoredPosition = {120, -80};
        her.gameObject().rect.localScale = {c.scale, c.scale, 1};
        // The reference picture is rendered after she is moved and scaled but before the question
        // opens, so it has her new place and no box in it.
        PicturePtr shown = ScreenshotManager::Instance->_createCameraImage(
            ScreenshotManager::Instance->screenShotCamera, ScreenshotManager::Instance->cameraLayer);
        Exec<SaveButton>(cm->SaveButton);
        Answer(true);

        PicturePtr kept = ScreenshotManager::Instance->LoadCameraImage();
        ASSERT_TRUE(kept && shown);
        EXPECT_TRUE(kept->rgba == shown->rgba) << "the picture as it was shown, without the question over it";
        ASSERT_NE(PhotoImage().sprite, nullptr);
        EXPECT_EQ(PhotoImage().sprite->name(), AppManager::BG_FILE_NAME);
        EXPECT_EQ(PhotoImage().gameObject().rect.sizeDelta, (Vec2{1080, 1920}))
            << "the picture of the whole screen covers it again";
        EXPECT_EQ(AppManager::PhotoChar()->gameObject().rect.anchoredPosition, (Vec2{120, -80}));
        SaveData stored = StoredSettings();
        EXPECT_EQ(stored.PhotoPos, (Vec2{120, -80}));
        EXPECT_FLOAT_EQ(stored.PhotoScale, c.stored);
        EXPECT_EQ(stored.PhotoCharSetting, AppManager::CameraChar()->CharSetting());

        Exec<ShotButton>(cm->ShotButton);  // back to the live picture for the next case
        t.Run(1.2f);
    }
}

TEST_F(SaveButtonTest, AYesAfterTheLivePictureCameBackKeepsNothing) {
    Shoot();
    Exec<SaveButton>(cm->SaveButton);
    // The question was opened over a held picture and stays open while the live one returns.
    // Whether a picture is held therefore has to be settled again when yes is pressed, not only
    // when the box opens.
    Exec<ShotButton>(cm->ShotButton);  // live again after a second
    t.Run(1.2f);
    ASSERT_TRUE(cm->IsPlay());
    Answer(true);
    EXPECT_FALSE(fs::exists(PicturePath()));
    EXPECT_EQ(AppManager::SaveData.PhotoScale, 0);
}

TEST_F(SaveButtonTest, APictureThatCannotBeWrittenIsNotRecordedAsKept) {
    Shoot();
    // Saved once up front so that there is a settings file to read and compare with afterwards.
    AppManager::SettingsSave();
    SaveData before = StoredSettings();
    int saves = SettingsSaves();
    // A folder where the picture goes: the write cannot replace it.
    fs::create_directories(PicturePath() + "/blocked");
    Exec<SaveButton>(cm->SaveButton);
    Answer(true);
    EXPECT_EQ(SettingsSaves(), saves);
    EXPECT_EQ(AppManager::SaveData.PhotoScale, 0);
    EXPECT_EQ(StoredSettings().PhotoScale, before.PhotoScale);
    // The question has been answered by now, so the box found here is a second one, which carries
    // the failure message.
    Dialog* told = OpenDialog();
    ASSERT_NE(told, nullptr) << "the user hears that nothing was kept";
    EXPECT_EQ(told->MessageText->text, SaveButton::FAILED_MESSAGE);
}

}  // namespace

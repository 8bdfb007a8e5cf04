// Every message box the app can show, opened in the main scene where its
// caller puts it, with the caller's font size: the text and the buttons lie
// inside the frame with a margin and the whole box on the canvas, in
// Japanese and in the longer English.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_manager.h"
#include "camera/camera_manager.h"
#include "camera/picture_import.h"
#include "camera/screenshot_manager.h"
#include "clock/local_notification_manager.h"
#include "platform/engine/picture_files.h"
#include "platform/engine/text_wrap.h"
#include "settings/confirm_panel.h"
#include "settings/save_button.h"
#include "settings/setting_panel_buttons.h"
#include "support/box_layout.h"
#include "support/language.h"
#include "support/menu_fixture.h"
#include "ui/dialog.h"

namespace {

struct MessageCase {
    const char* what;
    std::string message;              // Japanese, or made of parts as its caller makes it
    std::vector<std::string> labels;  // one or two buttons
    const char* parent;               // where its caller puts it; "": the canvas
    Vec2 pos;
    int fontSize;
};

std::vector<MessageCase> Messages() {
    // The longest kind of reason the album gives: a deep pictures folder.
    const std::string albumFailed =
        Tr(ScreenshotManager::GALLERY_FAILED_MESSAGE) +
        "\ncannot create /home/someone-with-a-long-name/Pictures/Luminabel: Read-only file system";
    // A long device name and a system error, as the camera service gives them.
    const std::string unusableCamera =
        Tr(CameraManager::CAMERA_UNUSABLE) + "\nIntegrated Camera: Integrated C: /dev/video0: Device or resource busy";
    return {
        {"alarm notice", LocalNotificationManager::ALERT_SUPPORTED, {"はい"}, "SettingMenu/TopPanel", {0, -400}, 40},
        {"alarm notice, no notifications",
         LocalNotificationManager::ALERT_UNSUPPORTED,
         {"はい"},
         "SettingMenu/TopPanel",
         {0, -400},
         40},
        {"character confirmation", ConfirmPanel::MESSAGE, {"いいえ", "はい"}, "SettingMenu/CharDialog", {0, -400}, 54},
        {"background confirmation", ConfirmPanel::MESSAGE, {"いいえ", "はい"}, "SettingMenu/BGDialog", {0, -400}, 54},
        {"photo reset",
         SettingPanelButtons::PHOTO_RESET_MESSAGE,
         {"いいえ", "はい"},
         "SettingMenu/TopPanel",
         {0, -400},
         54},
        {"keep the camera picture", SaveButton::MESSAGE, {"いいえ", "はい"}, "CameraObj/CameraControls", {0, 0}, 54},
        {"camera picture not kept",
         SaveButton::FAILED_MESSAGE,
         {DialogManager::NOTICE_BUTTON},
         "CameraObj/CameraControls",
         {0, 0},
         54},
        {"album picture not saved", albumFailed, {DialogManager::NOTICE_BUTTON}, "", {0, 0}, 54},
        // Over everything ("": the canvas), as the clock comes back.
        {"camera unusable", unusableCamera, {DialogManager::NOTICE_BUTTON}, "", {0, 0}, 40},
    };
}

class MessageBoxesTest : public MenuFixture, public ::testing::WithParamInterface<Language> {
protected:
    void BeforeStart() override { language_ = std::make_unique<ScopedLanguage>(GetParam()); }
    void TearDown() override {
        MenuFixture::TearDown();
        language_.reset();
    }

private:
    std::unique_ptr<ScopedLanguage> language_;
};

// A picture file that cannot be used: each reason, wrapped as its notice wraps it.
std::vector<std::string> PictureNotices(const FontMetrics& fonts) {
    std::vector<std::string> out;
    for (PictureProblem p :
         {PictureProblem::Missing, PictureProblem::Folder, PictureProblem::NotRegular, PictureProblem::NotPicture,
          PictureProblem::Damaged, PictureProblem::TooSmall, PictureProblem::TooLarge, PictureProblem::Unreadable})
        out.push_back(WrapText(fonts, Tr(PictureImport::FAILED_MESSAGE) + Tr(PictureProblemText(p)),
                               CameraManager::NOTICE_FONT_SIZE, false, CameraManager::NOTICE_TEXT_WIDTH));
    return out;
}

TEST_P(MessageBoxesTest, EveryMessageFitsItsBoxAndTheBoxTheCanvas) {
    std::vector<MessageCase> cases = Messages();
    std::vector<std::string> pictureNotices = PictureNotices(rt.fonts());
    for (const std::string& notice : pictureNotices)
        cases.push_back({"picture not opened",
                         notice,
                         {DialogManager::NOTICE_BUTTON},
                         "",
                         {0, 0},
                         CameraManager::NOTICE_FONT_SIZE});
    cases.push_back({"no camera",
                     WrapText(rt.fonts(), Tr(CameraManager::NO_CAMERA) + "\n" + Tr(CameraManager::NO_CAMERA_HINT),
                              CameraManager::NOTICE_FONT_SIZE, false, CameraManager::NOTICE_TEXT_WIDTH),
                     {DialogManager::NOTICE_BUTTON},
                     "",
                     {0, 0},
                     CameraManager::NOTICE_FONT_SIZE});
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& parent = *c.parent ? Obj(c.parent) : rt.root();
        bool shown = parent.activeSelf();
        parent.SetActive(true);
        DialogManager& boxes = *DialogManager::Instance;
        GameObject* box = nullptr;
        if (c.labels.size() == 2)
            box = boxes.Create(parent, c.pos, c.message, c.labels[0], c.labels[1], {}, TextAnchor::MiddleCenter,
                               c.fontSize);
        else if (c.labels[0] == DialogManager::NOTICE_BUTTON)
            box = boxes.CreateNotice(parent, c.pos, c.message, {}, TextAnchor::MiddleCenter, c.fontSize);
        else box = boxes.Create(parent, c.pos, c.message, c.labels[0], {}, TextAnchor::MiddleCenter, c.fontSize);
        ASSERT_NE(box, nullptr);
        Run(0.3f);  // zoomed in
        Dialog& dialog = *box->GetComponent<Dialog>();
        EXPECT_EQ(BoxLayoutFaults(dialog, rt.referenceResolution()), std::vector<std::string>{});
        if (GetParam() == Language::English)
            for (const Text* text : {dialog.MessageText, dialog.Select1Text, dialog.Select2Text}) {
                if (!text) continue;
                EXPECT_FALSE(HoldsJapanese(text->text)) << text->text;
            }
        rt.Destroy(*box);
        parent.SetActive(shown);
        Run(0.1f);
    }
}

// The notice through its own caller, after the alarm switch: its button
// inside the box, not over the rows under it.
TEST_P(MessageBoxesTest, TheAlarmNoticeHoldsItsButton) {
    AppManager::SaveData.AlarmAlert = false;
    Tap("SettingMenu/TopPanel/Frame/ClockTab");
    Tap("SettingMenu/TopPanel/Frame/ClockPage/Alarm/Switch");
    Run(0.3f);
    GameObject* box = rt.root().Find("SettingMenu/TopPanel/Dialog");
    ASSERT_NE(box, nullptr);
    Dialog& d = *box->GetComponent<Dialog>();
    EXPECT_EQ(BoxLayoutFaults(d, rt.referenceResolution()), std::vector<std::string>{});
    Rect frame = CanvasRect(*d.Message);
    EXPECT_FALSE(Overlaps(frame, CanvasRect(Obj("SettingMenu/TopPanel/Frame/ClockPage/Alarm"))));
    EXPECT_FALSE(Overlaps(frame, CanvasRect(Obj("SettingMenu/TopPanel/Frame/CloseBtn"))));
}

INSTANTIATE_TEST_SUITE_P(InEachLanguage, MessageBoxesTest, ::testing::Values(Language::Japanese, Language::English),
                         [](const auto& info) { return std::string(CodeOf(info.param)); });

}  // namespace

// The background choice over the real main scene: the pick lives in the
// preview until "はい" makes it the clock's background and saves it.
#include "settings/bg_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "app/app_manager.h"
#include "settings/bg_manager.h"
#include "support/menu_fixture.h"
#include "ui/dialog.h"

namespace {

using Panel = SettingMenuManager::Panel;

// Drives the background panel by taps, as a user would, and compares two BGManagers: the one
// behind the clock and the one of the preview.
class BGPanelTest : public MenuFixture {
protected:
    BGManager& Clock() { return *AppManager::BGMan(); }
    BGManager& Preview() { return *menu->BGPreview; }
    void Pick(int i) { Tap("SettingMenu/BGPanel/Sheet/Tile" + std::to_string(i) + "/Thumb"); }
    // To the confirmation and its answer.
    void Confirm(bool yes) {
        Tap("SettingMenu/BGPanel/Sheet/Next");
        Run(0.4f);
        GameObject* box = Obj("SettingMenu/BGDialog").Find("Dialog");
        // A failed ASSERT in a void helper returns from the helper alone, so the test would still
        // run the lines after Confirm.
        ASSERT_NE(box, nullptr);
        Dialog& dialog = *box->GetComponent<Dialog>();
        EXPECT_EQ(dialog.MessageText->text, "この内容で決定します。\nよろしいでしょうか？");
        // Select2 is はい and Select1 is いいえ.
        Tap(*(yes ? dialog.Select2 : dialog.Select1));
        Run(0.4f);
    }
    // Needs the top panel in front with its screen page showing, since it taps a button there. The
    // wait lets the panel change finish before the test looks or taps again.
    void EnterPanel() {
        Tap("SettingMenu/TopPanel/Frame/ScreenPage/BGBtn");
        Run(0.4f);
    }
};

TEST_F(BGPanelTest, EnteringShowsThePreviewAtTheClocksBackground) {
    // A number other than the starting 0, so the 3 in the preview can come from nowhere but the
    // clock's background.
    Clock().ChangeBg(3);
    EnterPanel();
    EXPECT_TRUE(Preview().gameObject().activeSelf());
    EXPECT_FLOAT_EQ(Preview().alpha(), 1);
    EXPECT_EQ(Preview().No(), 3);
    auto& panel = *static_cast<BGPanel*>(menu->GetPanel(Panel::BGPanel));
    EXPECT_TRUE(panel.Selects[3]->SelectImage->gameObject().activeSelf());
    EXPECT_FALSE(panel.Selects[0]->SelectImage->gameObject().activeSelf());
}

TEST_F(BGPanelTest, BackWithoutConfirmingChangesNothingAndFadesThePreviewOut) {
    EnterPanel();
    Pick(2);
    Run(0.3f);
    EXPECT_EQ(Preview().No(), 2);
    // Counted after the pick, so the comparison below covers what going back does.
    int saves = Saves();
    Tap("SettingMenu/BGPanel/Sheet/Back");
    // Looks twice at one fade: 0.1 s after the tap the preview is partly clear, and 0.4 s after it
    // the object is switched off.
    Run(0.1f);
    EXPECT_LT(Preview().alpha(), 1);
    Run(0.3f);
    EXPECT_FALSE(Preview().gameObject().activeSelf());
    EXPECT_EQ(Clock().No(), 0);
    EXPECT_EQ(Saves(), saves);
    EXPECT_EQ(menu->ActivePanel(), int(Panel::TopPanel));
    // The next visit starts again at the clock's background.
    EnterPanel();
    EXPECT_EQ(Preview().No(), 0);
}

TEST_F(BGPanelTest, NoThenAnotherPickThenYesTakesTheSecondPick) {
    EnterPanel();
    Pick(1);
    Run(0.3f);
    Confirm(false);
    EXPECT_EQ(menu->ActivePanel(), int(Panel::BGPanel));
    EXPECT_EQ(Preview().No(), 1);  // kept for another look
    EXPECT_EQ(Clock().No(), 0);
    // Neither the first pick nor the いいえ may write the settings, so the single save expected
    // further down belongs to the はい.
    EXPECT_EQ(Saves(), 0);

    Pick(3);
    Run(0.3f);
    Confirm(true);
    EXPECT_EQ(Clock().No(), 3);
    EXPECT_EQ(Saves(), 1);
    EXPECT_NE(SettingsText().find("\"GameBgNo\":3"), std::string::npos) << SettingsText();
    EXPECT_EQ(menu->ActivePanel(), int(Panel::TopPanel));
    EXPECT_FALSE(Preview().gameObject().activeSelf());
    EXPECT_FALSE(Obj("SettingMenu/BGDialog").activeSelf());
}

// Escape goes one step back, as 戻る does: to the settings, the preview and
// the choice dropped.
TEST_F(BGPanelTest, EscapeOnThePanelGoesBackToTheSettingsAndDropsThePreview) {
    EnterPanel();
    Pick(2);
    Run(0.3f);
    rt.input().PressKey(Key::Escape);
    Run(0.4f);
    ASSERT_TRUE(SettingMenuManager::IsOpen());
    EXPECT_EQ(menu->ActivePanel(), int(Panel::TopPanel));
    EXPECT_FALSE(Preview().gameObject().activeSelf());
    EXPECT_EQ(Clock().No(), 0);
}

class BGStoredNumberTest : public BGPanelTest {
protected:
    void BeforeStart() override {
        ASSERT_TRUE(t.storage.CreateDirectories(SaveFolder(), nullptr));
        // Tile numbers here start at 0 and 9 lies past the last background. UIFadeEnable is there
        // as a witness: background 0 alone would look the same if the file had been ignored.
        ASSERT_TRUE(t.storage.WriteTextAtomic(SaveFolder() + AppManager::SETTINGS_FILE_NAME,
                                              R"({"GameBgNo":9,"UIFadeEnable":true})", nullptr));
    }
};

TEST_F(BGStoredNumberTest, ANumberBeyondTheSetShowsBackgroundZeroAndSavesZero) {
    ASSERT_TRUE(AppManager::SaveData.UIFadeEnable);  // the file was read
    EXPECT_EQ(Clock().No(), 0);
    EXPECT_TRUE(Clock().BG[0]->activeSelf());
    // Starts at 1 because background 0 is the one that must show; two active backgrounds would be
    // drawn together.
    for (size_t i = 1; i < Clock().BG.size(); ++i) EXPECT_FALSE(Clock().BG[i]->activeSelf());
    // Saving now shows that the number itself was corrected in the data, and not just the picture:
    // the file goes from 9 to 0.
    AppManager::SettingsSave();
    EXPECT_NE(SettingsText().find("\"GameBgNo\":0"), std::string::npos) << SettingsText();
}

}  // namespace

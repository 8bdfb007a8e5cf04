// The settings panels' buttons over the real main scene: where each one
// leads, the option panel that only one character in one cloth has, and
// the photo reset behind its yes/no box.
#include "settings/setting_panel_buttons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_manager.h"
#include "character/char_manager.h"
#include "settings/char_preview.h"
#include "settings/setting_menu_manager.h"
#include "support/box_layout.h"
#include "support/menu_fixture.h"
#include "ui/dialog.h"

namespace {

using Type = SettingPanelButtons::Type;
using Panel = SettingMenuManager::Panel;

// Presses settings buttons without needing them laid out in the scene: a test puts the menu on a
// panel, calls Press with a type, and reads ActivePanel for the result. Preview supplies the
// character whose look decides whether the option panel is part of the path.
class SettingPanelButtonsTest : public MenuFixture {
protected:
    // The button is a throwaway object under the root, and only its type is set before Exec runs.
    // It is destroyed afterwards, so repeated presses in one test leave nothing behind.
    void Press(Type type) {
        GameObject& o = rt.root().AddChild("Button");
        auto& button = o.AddComponent<SettingPanelButtons>();
        button.type = type;
        button.Exec();
        rt.Destroy(o);
    }
    // A preview character showing `character` in `cloth`.
    void Preview(int character, int cloth) {
        // The character sits on a child object and is linked to the preview by hand through _char.
        // Nothing removes the preview here, so it stays for the presses that follow.
        GameObject& o = rt.root().AddChild("CharPreview");
        auto& preview = o.AddComponent<CharPreview>();
        GameObject& body = o.AddChild("Char");
        preview._char = &body.AddComponent<CharManager>();
        preview._char->CharSetting().character = character;
        preview._char->CharSetting().cloth = cloth;
    }
};

// One step of the navigation: the panel shown before the press and the one expected after it.
// Where both are the same, the press must not move the menu.
struct Lead {
    Type type;
    Panel from, to;
};

class SettingPanelButtonsLeadTest : public SettingPanelButtonsTest, public ::testing::WithParamInterface<Lead> {};

TEST_P(SettingPanelButtonsLeadTest, LeadsToItsPanel) {
    const Lead& c = GetParam();
    // The starting panel is set explicitly, so a row doesn't depend on where the menu happens to
    // open. The IsOpen check below tells staying on a panel from closing the menu.
    menu->AppearPanel(c.from);
    Press(c.type);
    EXPECT_EQ(menu->ActivePanel(), int(c.to));
    EXPECT_TRUE(SettingMenuManager::IsOpen());
}

// 服装選択_次へ and ポーズ選択_戻る are not in this table because their target depends on the character's look.
// The option tests below cover them.
INSTANTIATE_TEST_SUITE_P(Navigation, SettingPanelButtonsLeadTest,
                         ::testing::Values(Lead{Type::キャラ変更, Panel::TopPanel, Panel::CharaPanel},
                                           Lead{Type::背景変更, Panel::TopPanel, Panel::BGPanel},
                                           Lead{Type::背景変更_戻る, Panel::BGPanel, Panel::TopPanel},
                                           Lead{Type::背景変更_次へ, Panel::BGPanel, Panel::BGDialog},
                                           Lead{Type::キャラ選択_戻る, Panel::CharaPanel, Panel::TopPanel},
                                           Lead{Type::キャラ選択_次へ, Panel::CharaPanel, Panel::ClothPanel},
                                           Lead{Type::服装選択_戻る, Panel::ClothPanel, Panel::CharaPanel},
                                           Lead{Type::オプション選択_戻る, Panel::OptionPanel, Panel::ClothPanel},
                                           Lead{Type::オプション選択_次へ, Panel::OptionPanel, Panel::PosePanel},
                                           Lead{Type::ポーズ選択_次へ, Panel::PosePanel, Panel::FacePanel},
                                           Lead{Type::表情選択_戻る, Panel::FacePanel, Panel::PosePanel},
                                           Lead{Type::表情選択_次へ, Panel::FacePanel, Panel::CharDialog},
                                           // No action: the panel stays.
                                           Lead{Type::デフォルト_何もしない, Panel::PosePanel, Panel::PosePanel},
                                           Lead{Type(19), Panel::PosePanel, Panel::PosePanel},
                                           Lead{Type::時計設定_アラーム時刻, Panel::TopPanel, Panel::TopPanel},
                                           Lead{Type::時計設定_誕生日ボイス, Panel::TopPanel, Panel::TopPanel}));

struct Look {
    int character, cloth;
    bool option;
};

class SettingPanelButtonsOptionTest : public SettingPanelButtonsTest, public ::testing::WithParamInterface<Look> {};

// Checks the path in both directions, since each decides for itself. With character 3 in cloth 1,
// next from ClothPanel and back from PosePanel both give OptionPanel. With character 3 in cloth 0,
// next goes straight to PosePanel and back to ClothPanel.
TEST_P(SettingPanelButtonsOptionTest, ClothAndPoseStepsTakeTheOptionPanelOnlyWhenItExists) {
    const Look& c = GetParam();
    Preview(c.character, c.cloth);
    menu->AppearPanel(Panel::ClothPanel);
    Press(Type::服装選択_次へ);
    EXPECT_EQ(menu->ActivePanel(), int(c.option ? Panel::OptionPanel : Panel::PosePanel));
    menu->AppearPanel(Panel::PosePanel);
    Press(Type::ポーズ選択_戻る);
    EXPECT_EQ(menu->ActivePanel(), int(c.option ? Panel::OptionPanel : Panel::ClothPanel));
}

// The rows surround the one look that has options: the same character in cloths 0, 2 and 3, then
// the same cloth on characters 0, 1, 2 and -1. A check on the character alone or the cloth alone
// would fail some of them.
INSTANTIATE_TEST_SUITE_P(Looks, SettingPanelButtonsOptionTest,
                         ::testing::Values(Look{3, 1, true}, Look{3, 0, false}, Look{3, 2, false}, Look{3, 3, false},
                                           Look{0, 1, false}, Look{1, 1, false}, Look{2, 1, false},
                                           Look{-1, 1, false}));

// Preview isn't called, so the step has no look from this test to go by and must still lead on to
// the pose panel.
TEST_F(SettingPanelButtonsTest, WithoutAPreviewTheOptionPanelIsSkipped) {
    menu->AppearPanel(Panel::ClothPanel);
    Press(Type::服装選択_次へ);
    EXPECT_EQ(menu->ActivePanel(), int(Panel::PosePanel));
}

// The menu counts as closed right after the tap, while its objects are only checked for being
// inactive half a second later.
TEST_F(SettingPanelButtonsTest, CloseClosesTheMenu) {
    Tap("SettingMenu/TopPanel/Frame/CloseBtn");
    EXPECT_FALSE(SettingMenuManager::IsOpen());
    Run(0.5f);
    EXPECT_FALSE(rt.root().Find("SettingMenu/TopPanel")->activeSelf());
    EXPECT_FALSE(rt.root().Find("SettingMenu/Base")->activeSelf());
}

// SetUp leaves every test with a kept picture, a stored placement and the yes/no box already open,
// so a test only has to inspect the box or answer it. The box pointer is good until Answer; after
// that the box leaves the tree and must not be used.
class PhotoResetTest : public SettingPanelButtonsTest {
protected:
    std::string picture;
    GameObject* box = nullptr;

    void SetUp() override {
        SettingPanelButtonsTest::SetUp();
        picture = SaveFolder() + AppManager::BG_FILE_NAME;
        ASSERT_TRUE(t.storage.CreateDirectories(SaveFolder(), nullptr));
        // Three bytes are enough because the tests only ask whether the file exists.
        ASSERT_TRUE(t.storage.WriteFileAtomic(picture, {1, 2, 3}, nullptr));
        // Both values differ from zero, so that a reset to zero can be told from a placement left
        // alone.
        AppManager::SaveData.PhotoPos = {12, 34};
        AppManager::SaveData.PhotoScale = 1.5f;
        Tap("SettingMenu/TopPanel/Frame/AppTab");
        Tap("SettingMenu/TopPanel/Frame/AppPage/PhotoResetBtn");
        box = rt.root().Find("SettingMenu/TopPanel/Dialog");
        ASSERT_NE(box, nullptr);
        Run(0.3f);  // zoomed in
    }
    // Taps the button itself, and the run afterwards gives the box time to leave the tree.
    void Answer(bool yes) {
        Dialog& dialog = *box->GetComponent<Dialog>();
        Tap(*(yes ? dialog.Select2 : dialog.Select1));
        Run(0.3f);
    }
};

// The box opens under the top panel, just below the row that asked, with
// the row and the close button still in sight.
TEST_F(PhotoResetTest, AsksUnderTheTopPanelBelowItsRow) {
    Dialog& dialog = *box->GetComponent<Dialog>();
    Rect frame = CanvasRect(*dialog.Message);
    Rect row = CanvasRect(Obj("SettingMenu/TopPanel/Frame/AppPage/PhotoResetBtn"));
    // With y growing upward, y plus h is the box's top edge and row.y the row's bottom edge. A box
    // at y 100 with height 300 reaches 400, so the row would have to start above 400.
    EXPECT_LT(frame.y + frame.h, row.y);
    EXPECT_FALSE(Overlaps(frame, CanvasRect(Obj("SettingMenu/TopPanel/Frame/CloseBtn"))));
    EXPECT_EQ(BoxLayoutFaults(dialog, rt.referenceResolution()), std::vector<std::string>{});
    EXPECT_EQ(dialog.MessageText->text, "撮影した写真を削除します。\nよろしいでしょうか？");
    EXPECT_EQ(dialog.MessageText->fontSize, 54);
    EXPECT_EQ(dialog.MessageText->alignment, TextAnchor::MiddleCenter);
}

TEST_F(PhotoResetTest, NoKeepsThePictureAndSavesNothing) {
    int saves = Saves();
    Answer(false);
    EXPECT_TRUE(t.storage.Exists(picture));
    EXPECT_EQ(Saves(), saves);
    EXPECT_EQ(AppManager::SaveData.PhotoScale, 1.5f);
    EXPECT_EQ(rt.root().Find("SettingMenu/TopPanel/Dialog"), nullptr);
}

TEST_F(PhotoResetTest, YesDeletesTheKeptPictureAndSaves) {
    int saves = Saves();
    Answer(true);
    EXPECT_FALSE(t.storage.Exists(picture));
    // Exactly one save is expected, so clearing the position and the scale must not each write the
    // file.
    EXPECT_EQ(Saves(), saves + 1);
    EXPECT_EQ(AppManager::SaveData.PhotoScale, 0);
    EXPECT_EQ(AppManager::SaveData.PhotoPos, (Vec2{0, 0}));
    // The count alone would also pass if the save ran before the scale was cleared; the text of
    // the file shows the order was right.
    std::string file = SettingsText();
    EXPECT_NE(file.find("\"PhotoScale\":0"), std::string::npos) << file;
}

}  // namespace

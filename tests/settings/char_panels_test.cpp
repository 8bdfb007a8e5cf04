// The character customisation over the real main scene: the choice lives in
// the preview character until the confirmation hands it to the clock.
#include "settings/char_panels.h"

#include <gtest/gtest.h>

#include <string>

#include "app/app_manager.h"
#include "character/char_parts.h"
#include "settings/char_preview.h"
#include "support/box_layout.h"
#include "support/menu_fixture.h"
#include "ui/dialog.h"

namespace {

using Panel = SettingMenuManager::Panel;

// Walks the customisation panels in their order: character, cloth, option for some characters,
// pose, face, then the confirmation. The clock's character and the preview's are separate
// CharManagers, which is what lets the tests tell a choice from a confirmed one.
class CharPanelsTest : public MenuFixture {
protected:
    CharManager& Clock() { return *AppManager::GameChar(); }
    CharManager& Preview() { return *CharPreview::Char(); }
    void TapTile(const char* panel, int i) {
        Tap(std::string("SettingMenu/") + panel + "/Sheet/Tile" + std::to_string(i) + "/Thumb");
        Run(0.3f);
    }
    void Next(const char* panel) {
        Tap(std::string("SettingMenu/") + panel + "/Sheet/Next");
        Run(0.4f);
    }
    void Enter() {
        Tap("SettingMenu/TopPanel/Frame/ScreenPage/CharaBtn");
        Run(0.4f);
    }
    // From the character panel to the face panel, through the option panel when she has one.
    void ToFacePanel() {
        Next("CharaPanel");
        Next("ClothPanel");
        // Whether the option panel comes next depends on the character, so the menu is asked which
        // panel is active; tapping blindly would put the later steps out of place.
        if (menu->ActivePanel() == int(Panel::OptionPanel)) Next("OptionPanel");
        Next("PosePanel");
        ASSERT_EQ(menu->ActivePanel(), int(Panel::FacePanel));
    }
    // Starts from the face panel, whose Next opens the confirmation. Select2 is the yes, Select1
    // the no.
    void Answer(bool yes) {
        Next("FacePanel");
        GameObject* box = Obj("SettingMenu/CharDialog").Find("Dialog");
        ASSERT_NE(box, nullptr);
        Dialog& dialog = *box->GetComponent<Dialog>();
        Tap(*(yes ? dialog.Select2 : dialog.Select1));
        Run(0.4f);
    }
    // The highlight is a separate object over the tile, switched on and off, so its active flag
    // tells whether the tile is marked as chosen.
    bool Highlighted(Panel panel, int i) {
        return menu->GetPanel(panel)->Selects[size_t(i)]->SelectImage->gameObject().activeSelf();
    }
    int Count(const std::string& ev, const std::string& op) const {
        int n = 0;
        // Adds 1 when both the event name and its "op" field match. An event without "op" reads as
        // an empty string and so does not count as, say, "schedule".
        for (auto& e : t.trace.events) n += e.ev == ev && e.fields.value("op", "") == op;
        return n;
    }
};

TEST_F(CharPanelsTest, ThePreviewStartsAsACopyOfTheClockCharacter) {
    // Four different numbers for character, pose, cloth and face, so a field left out or swapped
    // in the copy would show.
    Clock().SetChar({1, 2, 3, 4, 0, 0});
    Enter();
    EXPECT_TRUE(CharPreview::IsShown());
    EXPECT_EQ(Preview().CharSetting(), Clock().CharSetting());
    EXPECT_TRUE(Highlighted(Panel::CharaPanel, 1));
    EXPECT_FALSE(Highlighted(Panel::CharaPanel, 0));
}

TEST_F(CharPanelsTest, BackToTheTopPanelLeavesTheClockCharacterAndTheFileAlone) {
    Enter();
    TapTile("CharaPanel", 2);
    EXPECT_EQ(Preview().CharNo(), 2);
    Tap("SettingMenu/CharaPanel/Sheet/Back");
    Run(0.4f);
    EXPECT_EQ(menu->ActivePanel(), int(Panel::TopPanel));
    EXPECT_EQ(Clock().CharNo(), 0);
    EXPECT_EQ(Saves(), 0);
    EXPECT_FALSE(CharPreview::IsShown());
    EXPECT_FALSE(Obj("SettingMenu/CharPreview").activeSelf());
    EXPECT_EQ(Preview().CharNo(), 0);  // the unconfirmed pick is dropped
}

TEST_F(CharPanelsTest, TheShownCharacterKeepsHerLookAnotherStartsAfresh) {
    // A look with no zero in pose, cloth and face: tapping her own tile must leave 1, 2, 3 in
    // place, while tile 1 must set all three back to 0.
    Clock().SetChar({0, 1, 2, 3, 0, 0});
    Enter();
    TapTile("CharaPanel", 0);
    EXPECT_EQ(Preview().CharSetting(), (PoseFacial{0, 1, 2, 3, 0, 0}));
    TapTile("CharaPanel", 1);
    EXPECT_EQ(Preview().CharSetting(), (PoseFacial{1, 0, 0, 0, 0, 0}));
}

TEST_F(CharPanelsTest, TilesShowTheLookWithTheirChoice) {
    Clock().SetChar({1, 0, 2, 4, 0, 0});
    Enter();
    Next("CharaPanel");
    auto& cloth = *static_cast<ClothPanel*>(menu->GetPanel(Panel::ClothPanel));
    ASSERT_EQ(cloth.chars.size(), 4u);
    // Tile i replaces the cloth and keeps the rest of her look: from {1, 0, 2, 4, 0, 0} tile 0
    // shows {1, 0, 0, 4, 0, 0} and tile 3 shows {1, 0, 3, 4, 0, 0}.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cloth.chars[size_t(i)]->CharSetting(), (PoseFacial{1, 0, i, 4, 0, 0}));
    Next("ClothPanel");
    // Out of sight, the tiles are freed.
    for (CharManager* c : cloth.chars) EXPECT_EQ(c->charInstance(), nullptr);
}

TEST_F(CharPanelsTest, PoseOneShowsAsButtonOneAndButtonOneSetsPoseTwo) {
    // Three poses share two buttons, so the two mappings are not inverses: pose 1 goes to button
    // 1, and button 1 goes back to pose 2.
    EXPECT_EQ(PosePanel::_poseToNum(0), 0);
    EXPECT_EQ(PosePanel::_poseToNum(1), 1);
    EXPECT_EQ(PosePanel::_poseToNum(2), 1);
    EXPECT_EQ(PosePanel::_numToPose(0), 0);
    EXPECT_EQ(PosePanel::_numToPose(1), 2);
    Clock().SetChar({0, 1, 0, 0, 0, 0});
    Enter();
    Next("CharaPanel");
    Next("ClothPanel");
    ASSERT_EQ(menu->ActivePanel(), int(Panel::PosePanel));
    EXPECT_TRUE(Highlighted(Panel::PosePanel, 1));
    // Goes through pose 0 first, so the 2 that follows has to come from the tap on button 1.
    TapTile("PosePanel", 0);
    EXPECT_EQ(Preview().CharSetting().pose, 0);
    TapTile("PosePanel", 1);
    EXPECT_EQ(Preview().CharSetting().pose, 2);
}

TEST_F(CharPanelsTest, NoReturnsToTheFacePanelWithTheCloseUpAndTheChoice) {
    Enter();
    TapTile("CharaPanel", 2);
    ToFacePanel();
    TapTile("FacePanel", 5);
    Answer(false);
    EXPECT_EQ(menu->ActivePanel(), int(Panel::FacePanel));
    EXPECT_EQ(Preview().CharSetting(), (PoseFacial{2, 0, 0, 5, 0, 0}));
    EXPECT_FLOAT_EQ(Preview().gameObject().rect.localScale.x, 2);  // the face close up
    EXPECT_EQ(Clock().CharNo(), 0);
    EXPECT_EQ(Saves(), 0);
}

TEST_F(CharPanelsTest, YesSavesOnceReschedulesAndReturnsToTheTopPanel) {
    DateSave& alarm = AppManager::SaveData.DateSettings;
    alarm.AlarmEnable = true;
    // The remainder keeps the hour within 0 to 23: at 20 o'clock, 26 becomes 2.
    alarm.AlarmHou = (t.clock.now.hour + 6) % 24;  // far from ringing during the test
    Enter();
    TapTile("CharaPanel", 3);
    Next("CharaPanel");
    TapTile("ClothPanel", 1);
    ToFacePanel();
    // Both counts are taken just before the answer, so the one extra save and the one extra
    // schedule are those of the yes, not of the picks before it.
    int schedules = Count("notify", "schedule");
    int saves = Saves();
    Answer(true);
    EXPECT_EQ(Clock().CharSetting(), (PoseFacial{3, 0, 1, 0, 0, 0}));
    EXPECT_EQ(Saves(), saves + 1);
    EXPECT_NE(SettingsText().find(R"("GameCharSetting":{"character":3,"pose":0,"cloth":1)"), std::string::npos)
        << SettingsText();
    // Exactly one more: the confirmation must reschedule, and must not do it twice.
    EXPECT_EQ(Count("notify", "schedule"), schedules + 1);
    EXPECT_EQ(menu->ActivePanel(), int(Panel::TopPanel));
    EXPECT_FALSE(Obj("SettingMenu/CharPreview").activeSelf());
    EXPECT_FLOAT_EQ(CharPreview::Mask()->alpha, 1);
}

TEST_F(CharPanelsTest, ATileWithoutACharacterIsSkipped) {
    menu->Close();
    Run(0.4f);
    GameObject& figure = Obj("SettingMenu/ClothPanel/Sheet/Tile1/Thumb/Window/Char");
    rt.Destroy(figure);
    Run(0.1f);
    menu->Open();
    Run(0.4f);
    Enter();
    Next("CharaPanel");
    auto& cloth = *static_cast<ClothPanel*>(menu->GetPanel(Panel::ClothPanel));
    ASSERT_EQ(cloth.chars.size(), 4u);
    // The gap stays as a null in its place, so the index of a tile still equals its cloth number;
    // closing the gap would shift tiles 2 and 3.
    EXPECT_EQ(cloth.chars[1], nullptr);
    EXPECT_NE(cloth.chars[2]->charInstance(), nullptr);
    // Leaving the panel frees the figures of its tiles, and that pass has to step over the null to
    // reach tile 2.
    Next("ClothPanel");
    EXPECT_EQ(cloth.chars[2]->charInstance(), nullptr);
}

// Escape goes one step back, as 戻る does: to the settings, the choice dropped.
TEST_F(CharPanelsTest, EscapeGoesBackToTheSettingsAndDropsTheChoice) {
    Enter();
    TapTile("CharaPanel", 1);
    rt.input().PressKey(Key::Escape);
    Run(0.4f);
    ASSERT_TRUE(SettingMenuManager::IsOpen());
    EXPECT_EQ(menu->ActivePanel(), int(Panel::TopPanel));
    EXPECT_FALSE(Obj("SettingMenu/CharPreview").activeSelf());
    EXPECT_EQ(Clock().CharNo(), 0);
}

// The face tiles frame her face whatever her character and pose. Selma's
// second hit group (pose 2) puts her face lower and to the side.
class FaceTilesTest : public CharPanelsTest {
protected:
    // Changes the template text before the scene starts, so the characters built from it already
    // have the moved face.
    void BeforeStart() override {
        std::string json = FakeCharTemplateJson("slm");
        const std::string face = R"("rect":[270,100,100,100])";
        size_t second = json.rfind(face);
        // The same face rectangle must occur at least twice, and the last one is the one replaced.
        // With a single match, or none, both searches agree and the test stops here before replace
        // gets a bad position.
        ASSERT_NE(second, json.find(face));
        json.replace(second, face.size(), R"("rect":[60,420,160,180])");
        rt.resources().RegisterText("Prefab/Char/Char_slm.json", json);
    }
};

TEST_F(FaceTilesTest, EachTileIsFramedOnHerFace) {
    // Character 1 appears with pose 0 and pose 2, so both hit groups of one character are tried;
    // the last look adds another cloth and a nonzero fifth field.
    const PoseFacial looks[] = {{0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, {1, 2, 0, 0, 0, 0}, {3, 2, 1, 0, 1, 0}};
    for (const PoseFacial& look : looks) {
        SCOPED_TRACE("character " + std::to_string(look.character) + " pose " + std::to_string(look.pose));
        Clock().SetChar(look);
        Enter();
        ToFacePanel();
        auto& faces = *static_cast<FacePanel*>(menu->GetPanel(Panel::FacePanel));
        ASSERT_EQ(faces.chars.size(), size_t(CharManager::FacialMax));
        for (CharManager* tile : faces.chars) {
            ASSERT_NE(tile->charParts(), nullptr);
            // Pose 2 uses the second hit group, the other poses the first. Measuring the wrong
            // group would compare the window with a face area that is not in use.
            GameObject* area = tile->charParts()->hits.at(look.pose == 2 ? 1 : 0)->Find("Face");
            ASSERT_NE(area, nullptr);
            Rect face = CanvasRect(*area), window = CanvasRect(*tile->gameObject().parent());
            EXPECT_NEAR(face.Center().x, window.Center().x, 1);
            EXPECT_NEAR(face.Center().y, window.Center().y, 1);
            // The face takes a fixed share of the window's height whatever its own size: an area
            // 100 high and one 180 high must come out equally tall, so the scale has to follow the
            // area.
            EXPECT_NEAR(face.h, FacePanel::FACE_SHARE * window.h, 1);
        }
        // Closing and opening again brings the menu back to the top panel, where Enter finds its
        // button for the next look.
        menu->Close();
        Run(0.4f);
        menu->Open();
        Run(0.4f);
    }
}

TEST_F(CharPanelsTest, CharacterTilesCarryTheHeroinesNames) {
    for (int i = 0; i < CharManager::CharMax; ++i) {
        GameObject& name = Obj("SettingMenu/CharaPanel/Sheet/Tile" + std::to_string(i) + "/Name");
        ASSERT_NE(name.GetComponent<Text>(), nullptr);
        EXPECT_EQ(name.GetComponent<Text>()->text, CharManager::charName[size_t(i)]);
        // Under her feet, inside the tile.
        Rect tile = CanvasRect(*name.parent()), label = CanvasRect(name);
        // Both rectangles are in canvas coordinates, so the label can be compared with its parent
        // tile directly, without adding up offsets.
        EXPECT_GE(label.y, tile.y);
        EXPECT_LE(label.y + label.h, tile.y + tile.h);
    }
}

}  // namespace

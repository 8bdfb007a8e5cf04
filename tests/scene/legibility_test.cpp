// Text on every message box reads over whatever shows through its
// translucent frame: the contrast between the glyphs and what is behind
// them, measured on the drawn pixels, passes WCAG AA (4.5) for the message
// and the buttons' labels, over the screen each box opens on and over a
// white wall (the worst that can show through). So does every label of the
// settings pages and panels, over what each shows behind it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera/camera_manager.h"
#include "camera/picture_import.h"
#include "support/legibility.h"
#include "support/screen_tour.h"
#include "support/test_runtime.h"
#include "ui/dialog.h"

namespace {

struct BoxCase {
    const char* name;
    std::vector<const char*> taps;  // from the clock, to the screen the box opens on
    const char* parent;             // "" for the root
    Vec2 pos;
    std::string message;
    std::vector<std::string> labels;  // one or two
    int fontSize;
};

const std::vector<BoxCase>& Boxes() {
    static const std::vector<BoxCase> boxes = {
        {"the alarm notice over the settings",
         {"UIFadeGroup/SideMenu/Panel/Tab", "UIFadeGroup/SideMenu/Panel/Buttons/Setting",
          "SettingMenu/TopPanel/Frame/ClockTab"},
         "SettingMenu/TopPanel",
         {0, -400},
         "アラームは、アプリを閉じていても\n決まった時刻に鳴ります。",
         {"はい"},
         40},
        {"a yes/no box over the settings",
         {"UIFadeGroup/SideMenu/Panel/Tab", "UIFadeGroup/SideMenu/Panel/Buttons/Setting"},
         "SettingMenu/TopPanel",
         {0, -400},
         "撮影した写真を削除します。\nよろしいでしょうか？",
         {"いいえ", "はい"},
         54},
        {"the camera box over her face",
         {},
         "",
         {0, 0},
         std::string(CameraManager::NO_CAMERA) + "\n" + CameraManager::NO_CAMERA_HINT,
         {DialogManager::NOTICE_BUTTON},
         40},
        {"the picture error box over her face",
         {},
         "",
         {0, 0},
         std::string(PictureImport::FAILED_MESSAGE) + "\nPNG・JPEG・WebPの画像ではありません",
         {DialogManager::NOTICE_BUTTON},
         40},
    };
    return boxes;
}

GameObject* ParentOf(TestRuntime& t, const BoxCase& box) {
    return *box.parent ? t.rt.root().Find(box.parent) : &t.rt.root();
}

void OpenScreen(TestRuntime& t, const BoxCase& box) { OpenTourScreen(t, {box.name, box.taps}); }

GameObject* OpenBox(TestRuntime& t, const BoxCase& box) {
    GameObject* parent = ParentOf(t, box);
    if (!parent) return nullptr;
    DialogManager& boxes = *DialogManager::Instance;
    GameObject* made = nullptr;
    if (box.labels.size() == 2)
        made = boxes.Create(*parent, box.pos, box.message, box.labels[0], box.labels[1], {}, TextAnchor::MiddleCenter,
                            box.fontSize);
    else if (box.labels[0] == DialogManager::NOTICE_BUTTON)
        made = boxes.CreateNotice(*parent, box.pos, box.message, {}, TextAnchor::MiddleCenter, box.fontSize);
    else made = boxes.Create(*parent, box.pos, box.message, box.labels[0], {}, TextAnchor::MiddleCenter, box.fontSize);
    t.Run(0.5f);  // zoomed in
    return made;
}

void ExpectLegible(TestRuntime& t, GameObject& dialog, const std::string& where) {
    constexpr int kWidth = 540, kHeight = 960;
    for (const IllegibleLabel& label : IllegibleLabels(t.rt, dialog, kWidth, kHeight))
        ADD_FAILURE() << where << ": \"" << label.text << "\" (" << label.path << ") has a contrast of "
                      << label.contrast << " with what is behind it";
}

TEST(Legibility, TextOnEveryBoxPassesAAOverTheScreenUnderIt) {
    for (const BoxCase& box : Boxes()) {
        SCOPED_TRACE(box.name);
        TestRuntime t{LUMINABEL_ASSET_DIR};
        OpenScreen(t, box);
        GameObject* dialog = OpenBox(t, box);
        ASSERT_NE(dialog, nullptr) << box.name;
        ExpectLegible(t, *dialog, box.name);
    }
}

TEST(Legibility, TextOnEveryBoxPassesAAOverAWhiteWall) {
    for (const BoxCase& box : Boxes()) {
        SCOPED_TRACE(box.name);
        TestRuntime t{LUMINABEL_ASSET_DIR};
        OpenScreen(t, box);
        GameObject* parent = ParentOf(t, box);
        ASSERT_NE(parent, nullptr);
        GameObject& wall = parent->AddChild("WhiteWall");
        wall.rect.sizeDelta = {20000, 20000};
        wall.AddComponent<Image>().color = Color::White();
        GameObject* dialog = OpenBox(t, box);
        ASSERT_NE(dialog, nullptr) << box.name;
        ExpectLegible(t, *dialog, std::string(box.name) + ", over white");
    }
}

// The labels of every settings page and panel, the side menu, the time
// picker, the picture list and photo mode's hint, over what each shows behind them.
TEST(Legibility, TextOnEverySettingsPageAndPanelPassesAA) {
    for (const TourScreen& screen : TourScreens()) {
        if (!*screen.root) continue;  // the clock's own colours are the user's choice
        SCOPED_TRACE(screen.name);
        TestRuntime t{LUMINABEL_ASSET_DIR};
        if (!OpenTourScreen(t, screen)) continue;
        GameObject* root = t.rt.root().Find(screen.root);
        ASSERT_NE(root, nullptr) << screen.root;
        ExpectLegible(t, *root, screen.name);
    }
}

// The measure itself: white on white leaves no mark, black on white is 21.
TEST(Legibility, TheMeasureReadsTheDrawnPixels) {
    EXPECT_NEAR(ContrastRatio(RelativeLuminance(255, 255, 255), RelativeLuminance(0, 0, 0)), 21, 1e-9);
    EXPECT_NEAR(ContrastRatio(RelativeLuminance(119, 119, 119), RelativeLuminance(255, 255, 255)), 4.48, 0.01);
}

}  // namespace

// Camera mode's hint, over the real main scene with characters that have hit
// areas: the finger stands beside her, clear of her body and of the shutter,
// and the caution names the gestures of the pointer in use.
#include <gtest/gtest.h>

#include <string>

#include "app/app_manager.h"
#include "camera/camera_manager.h"
#include "character/char_manager.h"
#include "character/char_parts.h"
#include "scene/main_scene.h"
#include "support/box_layout.h"
#include "support/char_fixture.h"
#include "support/test_runtime.h"

namespace {

// Enters camera mode in the real main scene and compares where things stand on the canvas, using
// fake characters because their hit areas give her body a measurable outline. Enter goes through
// the app's fading mode change and starts the camera from its callback, and Leave goes back
// through the back button's own action. Both then run enough time for the change to finish, so a
// test can visit camera mode several times on one runtime.
class CameraHintTest : public ::testing::Test {
protected:
    TestRuntime t;
    Runtime& rt = t.rt;
    CameraManager* cm = nullptr;

    void SetUp() override {
        // Characters and templates are registered before the scene is built and booted, so they
        // are already there when the scene's objects look for them.
        RegisterFakeCharacterTexts(rt);
        RegisterTemplates(rt);
        BuildMainScene(rt);
        rt.Boot();
        t.Run(5);  // past the title
        cm = CameraManager::Instance;
        ASSERT_NE(cm, nullptr);
    }
    void Enter() {
        AppManager::Instance->ChangeModeAndFade(AppMode::Camera, 1.0f, 0.5f,
                                                [] { CameraManager::Instance->StartCamera(); });
        // Three seconds outlast the 1.0 and 0.5 given to the mode change, and the check below
        // stops a test from measuring a camera that is not showing yet.
        t.Run(3);
        ASSERT_TRUE(cm->IsPlay());
    }
    void Leave() {
        cm->BackArrowButton->GetComponent<BackFromCameraButton>()->Exec();
        t.Run(2.5f);
    }
};

TEST_F(CameraHintTest, TheFingerStandsBesideHerClearOfTheShutter) {
    Enter();
    ASSERT_TRUE(cm->YubiButton->activeInHierarchy());
    Rect hint = CanvasRect(*cm->YubiButton);
    EXPECT_FALSE(Overlaps(hint, CanvasRect(*cm->ShotButton)));
    CharManager* her = AppManager::CameraChar();
    ASSERT_NE(her, nullptr);
    ASSERT_NE(her->charParts(), nullptr);
    int areas = 0;
    for (GameObject* group : her->charParts()->hits) {
        // Groups that are switched off do not count as part of her present outline.
        if (!group->activeSelf()) continue;
        for (auto& area : group->children()) {
            SCOPED_TRACE(area->name());
            EXPECT_FALSE(Overlaps(hint, CanvasRect(*area)));
            ++areas;
        }
    }
    // Without this count the loop would also pass when no hit area was active and nothing had been
    // compared.
    EXPECT_EQ(areas, 5);
    Rect canvas{0, 0, rt.referenceResolution().x, rt.referenceResolution().y};
    EXPECT_GE(hint.x, canvas.x);
    // The canvas starts at x = 0, so its width is also its right edge.
    EXPECT_LE(hint.x + hint.w, canvas.w);
}

TEST_F(CameraHintTest, TheCautionNamesThePointersGestures) {
    struct Case {
        bool mouse;
        const char* text;
    };
    // Touch comes a second time after the mouse, so a caution that changes once and then stays
    // fails the third round.
    for (Case c : {Case{false, CameraManager::CAUTION_TOUCH}, Case{true, CameraManager::CAUTION_MOUSE},
                   Case{false, CameraManager::CAUTION_TOUCH}}) {
        SCOPED_TRACE(c.mouse ? "mouse" : "touch");
        rt.input().SetPointerIsMouse(c.mouse);
        Enter();
        ASSERT_TRUE(cm->Caution->activeInHierarchy());
        EXPECT_EQ(cm->Caution->GetComponent<Text>()->text, c.text);
        Leave();
    }
}

}  // namespace

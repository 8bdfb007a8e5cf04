// The side menu's slide: toggled by taps on its tab, deaf while it slides,
// open only once a slide has completed, and closed on request after a delay.
#include "settings/side_menu_tab.h"

#include <gtest/gtest.h>

#include "support/test_runtime.h"

namespace {

// A lone panel with its tab, without the rest of the scene. The panel hangs on the right edge with
// its pivot on its own left side, so x = 10 puts it just outside the screen and x = -250, its full
// width, wholly inside.
class SideMenuTabTest : public ::testing::Test {
protected:
    TestRuntime t;
    Runtime& rt = t.rt;
    GameObject* panel = nullptr;
    CanvasGroup* group = nullptr;
    SideMenuTab* tab = nullptr;

    void SetUp() override {
        panel = &rt.root().AddChild("Panel");
        panel->rect.anchorMin = panel->rect.anchorMax = {1, 0.5f};
        panel->rect.pivot = {0, 0.5f};
        panel->rect.sizeDelta = {250, 780};
        panel->rect.anchoredPosition = {10, 0};
        // Added before Boot, because the tab looks up its panel's group when it starts.
        group = &panel->AddComponent<CanvasGroup>();
        GameObject& tabObject = panel->AddChild("Tab");
        tabObject.AddComponent<Image>();
        tab = &tabObject.AddComponent<SideMenuTab>();
        tab->menuPanel = panel;
        rt.Boot();
        rt.Frame(TestRuntime::kFrame);
    }
    // Calls the click handler directly, so no tap can miss the tab while the panel moves.
    void Tap() { tab->OnPointerClick({}); }
    void Run(float seconds) { t.Run(seconds); }
    float X() const { return panel->rect.anchoredPosition.x; }
};

TEST_F(SideMenuTabTest, StartTakesThePositionAndGroupOfThePanel) {
    EXPECT_EQ(tab->startPos, 10);
    EXPECT_EQ(tab->menuPanelGroup, group);
    EXPECT_EQ(tab->openX, -250);
    EXPECT_FALSE(tab->IsOpen());
}

// A slide takes at most 0.2 s. Halfway through, the state still has its old value in both
// directions: closed while opening, open while closing.
TEST_F(SideMenuTabTest, ATapSlidesOpenAndTheStateFollowsTheCompletedSlide) {
    Tap();
    Run(0.1f);
    EXPECT_FALSE(tab->IsOpen());
    EXPECT_LT(X(), 10);
    EXPECT_GT(X(), -250);
    Run(0.1f);
    EXPECT_TRUE(tab->IsOpen());
    EXPECT_FLOAT_EQ(X(), -250);

    Tap();
    Run(0.1f);
    EXPECT_TRUE(tab->IsOpen());
    Run(0.1f);
    EXPECT_FALSE(tab->IsOpen());
    EXPECT_FLOAT_EQ(X(), 10);
}

TEST_F(SideMenuTabTest, ATapDuringTheSlideIsIgnored) {
    Tap();
    Run(0.05f);
    Tap();  // would turn it back
    // 0.25 s after the first tap its slide is over; had the second tap counted, the panel would be
    // back at 10 or on its way there.
    Run(0.2f);
    EXPECT_TRUE(tab->IsOpen());
    EXPECT_FLOAT_EQ(X(), -250);
    Tap();  // after the slide it toggles again
    Run(0.2f);
    EXPECT_FALSE(tab->IsOpen());
}

TEST_F(SideMenuTabTest, TheSlideKeepsFractionsOfPixels) {
    // Changed after startup and still used, as the target is read when the slide begins.
    tab->openX = -250.5f;
    Tap();
    Run(0.2f);
    EXPECT_FLOAT_EQ(X(), -250.5f);
}

TEST_F(SideMenuTabTest, CloseOnAClosedMenuDoesNothing) {
    // Both with and without a delay, since a waiting close must not toggle a closed menu open
    // either.
    for (float delay : {0.f, 0.25f}) {
        tab->Close(delay);
        Run(0.5f);
        EXPECT_FALSE(tab->IsOpen());
        EXPECT_FLOAT_EQ(X(), 10);
    }
}

TEST_F(SideMenuTabTest, CloseOnAnOpenMenuSlidesAfterTheDelay) {
    Tap();
    Run(0.2f);
    tab->Close(0.25f);
    // 0.2 s is still inside the 0.25 s delay. The next run brings the total to 0.45 s, enough for
    // the delay plus a slide of 0.2 s.
    Run(0.2f);
    EXPECT_FLOAT_EQ(X(), -250);  // still waiting
    Run(0.25f);
    EXPECT_FALSE(tab->IsOpen());
    EXPECT_FLOAT_EQ(X(), 10);
}

TEST_F(SideMenuTabTest, CloseWithoutDelaySlidesAtOnce) {
    Tap();
    Run(0.2f);
    tab->Close(0);
    EXPECT_TRUE(tab->IsSliding());
    Run(0.2f);
    EXPECT_FALSE(tab->IsOpen());
}

// A tap that closes the menu while a delayed close waits leaves it closed.
TEST_F(SideMenuTabTest, ADelayedCloseDoesNotReopenAMenuClosedMeanwhile) {
    Tap();
    Run(0.2f);
    tab->Close(0.5f);
    Tap();
    // Runs well past the 0.5 s delay, so a close that merely toggled would have the menu open
    // again by now.
    Run(1);
    EXPECT_FALSE(tab->IsOpen());
    EXPECT_FLOAT_EQ(X(), 10);
}

TEST_F(SideMenuTabTest, FadesChangeOnlyTheAlpha) {
    Tap();
    Run(0.2f);
    tab->FadeOut(0.15f);
    // The fade moves with the frames, so the call itself must leave the alpha alone; the same
    // holds for FadeIn below.
    EXPECT_FLOAT_EQ(group->alpha, 1);
    Run(0.2f);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_TRUE(tab->IsOpen());
    EXPECT_FLOAT_EQ(X(), -250);
    tab->FadeIn(0.15f);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    Run(0.2f);
    EXPECT_FLOAT_EQ(group->alpha, 1);
}

// Only an open menu uses up Escape. The closing press goes through the input, so it also shows
// that the tab really receives keys.
TEST_F(SideMenuTabTest, EscapeClosesAnOpenMenuAndIsLeftToOthersOtherwise) {
    EXPECT_FALSE(tab->OnKeyDown(Key::Escape));
    Tap();
    Run(0.2f);
    EXPECT_FALSE(tab->OnKeyDown(Key::Return));
    rt.input().PressKey(Key::Escape);
    Run(0.2f);
    EXPECT_FALSE(tab->IsOpen());
    EXPECT_FLOAT_EQ(X(), 10);
}

}  // namespace

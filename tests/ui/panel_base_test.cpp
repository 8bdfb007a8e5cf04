// Settings panels: slides, fades and when they take touches; the selection
// buttons and their blinking highlight; the two tween helpers.
#include "ui/panel_base.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/test_runtime.h"
#include "ui/tween_extensions.h"

namespace {

// Builds settings panels by hand, lets them slide, fade and select, and checks position, alpha,
// touch blocking and running tweens along the way. PanelScene::Build wires a group, tiles, buttons
// and highlight frames, then boots; PanelTest inherits it, while the selection table builds a
// fresh scene for each case. After Build a panel is active but invisible, and it takes no touches
// until a slide in has ended. The last tests drive the delayed fade and the keyframe printer on
// their own. kMove is the slide time, so 0.1 s falls inside a slide and 0.2 s after it.
constexpr float kMove = 0.15f;

struct RecordingPanel : PanelBase {
    std::vector<int> clicks;
    void OnChildBtnClick(int num) override { clicks.push_back(num); }
};

struct PanelScene {
    TestRuntime t;
    Runtime& rt = t.rt;
    GameObject* panelObject = nullptr;
    RecordingPanel* panel = nullptr;
    CanvasGroup* group = nullptr;
    std::vector<PanelSelectBtn*> buttons;

    // A panel with a group and `count` tiles, each with a selection button and its frame.
    void Build(int count) {
        panelObject = &rt.root().AddChild("Panel");
        panelObject->rect.sizeDelta = {1080, 1920};
        group = &panelObject->AddComponent<CanvasGroup>();
        panel = &panelObject->AddComponent<RecordingPanel>();
        for (int i = 0; i < count; ++i) {
            GameObject& tile = panelObject->AddChild("Tile" + std::to_string(i));
            // Steps of 300 with 200-wide tiles keep the three tiles of the tests apart: x is -400,
            // -100 and 200, inside the 1080 width.
            tile.rect.anchoredPosition = {-400.f + 300 * i, 0};
            tile.rect.sizeDelta = {200, 200};
            GameObject& btn = tile.AddChild("Btn");
            btn.rect.Stretch();
            btn.AddComponent<Image>();
            auto& b = btn.AddComponent<PanelSelectBtn>();
            b.num = 40 + i;  // whatever the scene stored, the position in Selects counts
            GameObject& frame = btn.AddChild("Frame");
            b.SelectImage = &frame.AddComponent<Image>();
            // The frame lies over the button as its child; not being a target, it leaves touches
            // to the image below.
            b.SelectImage->raycastTarget = false;
            frame.SetActive(false);
            // Filled before Boot, because the panel numbers the buttons by this order: 40, 41, 42
            // have become 0, 1, 2 when Build returns.
            panel->Selects.push_back(&b);
            buttons.push_back(&b);
        }
        rt.Boot();
        Advance(0.5f);  // started, and past the click spacing
    }
    void Advance(float seconds) { t.Run(seconds); }
    void Tap(GameObject& o) {
        rt.input().SetFinger(0, o.WorldCenter());
        rt.Frame(kFrame);
        rt.input().ReleaseFinger(0);
        rt.Frame(kFrame);
    }
    GameObject& Tile(int i) { return *buttons[size_t(i)]->gameObject().parent(); }
};

class PanelTest : public ::testing::Test, protected PanelScene {};

TEST_F(PanelTest, CreationHidesTheGroupAndNumbersTheButtons) {
    Build(3);
    EXPECT_EQ(panel->myInitPos, (Vec2{1000, 0}));
    EXPECT_EQ(group->alpha, 0);
    EXPECT_FALSE(group->blocksRaycasts);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(buttons[size_t(i)]->num, i);
    EXPECT_EQ(buttons[0]->panel, panel);
    EXPECT_EQ(buttons[0]->targetTransform, &Tile(0));
    EXPECT_FLOAT_EQ(buttons[0]->downScale, 0.9f);
    EXPECT_EQ(buttons[0]->curveIdx, 2);
}

struct SelectCase {
    int count;
    int idx;
    int used;
};

TEST(PanelSelect, OutOfRangeSelectsTheFirstButton) {
    // Too high and too low both fall back to 0. With no buttons at all the answer is still 0, and
    // nothing may be looked up in the empty list.
    const SelectCase cases[] = {{3, 7, 0}, {3, -1, 0}, {3, 2, 2}, {3, 1, 1}, {0, 5, 0}};
    for (const SelectCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " buttons, " + std::to_string(c.idx));
        PanelScene p;
        p.Build(c.count);
        EXPECT_EQ(p.panel->_btnSelect(c.idx), c.used);
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(p.buttons[size_t(i)]->SelectImage->gameObject().activeSelf(), i == c.used) << i;
    }
}

TEST_F(PanelTest, TappingAButtonReportsItsPositionInTheList) {
    Build(3);
    panel->InToLeft(kMove);
    Advance(0.3f);
    Tap(Tile(2));
    EXPECT_EQ(panel->clicks, (std::vector<int>{2}));
}

TEST_F(PanelTest, EnteringPanelTakesTouchesOnlyAfterItsFade) {
    Build(1);
    panel->InToLeft(kMove);
    EXPECT_EQ(panelObject->rect.anchoredPosition.x, 1000);
    // Two thirds into the slide the panel can be seen but not touched; at 0.2 s it is at rest and
    // touchable.
    Advance(0.1f);
    EXPECT_GT(group->alpha, 0);
    EXPECT_FALSE(group->blocksRaycasts);
    Advance(0.1f);
    EXPECT_EQ(group->alpha, 1);
    EXPECT_EQ(panelObject->rect.anchoredPosition.x, 0);
    EXPECT_TRUE(group->blocksRaycasts);
    Tap(Tile(0));
    EXPECT_EQ(panel->clicks.size(), 1u);
}

TEST_F(PanelTest, LeavingPanelIsUntouchableWhileStillVisibleAndThenHidden) {
    Build(1);
    panel->InToLeft(kMove);
    Advance(0.3f);
    panel->OutToLeft(kMove);
    // Touches go off in the call itself, before a frame runs, so a tap cannot hit a button on its
    // way out.
    EXPECT_FALSE(group->blocksRaycasts);
    rt.Frame(kFrame);
    EXPECT_GT(group->alpha, 0.5f);  // still to be seen
    Tap(Tile(0));
    EXPECT_TRUE(panel->clicks.empty());
    Advance(0.2f);
    EXPECT_FALSE(panelObject->activeSelf());
    EXPECT_EQ(panelObject->rect.anchoredPosition.x, -1000);

    // Back in from the right, slid from 1000 again.
    panel->InToLeft(kMove);
    // The slide out ended by switching the object off; InToLeft switches it on again and puts it
    // back at 1000, not at the -1000 where it left.
    EXPECT_TRUE(panelObject->activeSelf());
    EXPECT_EQ(panelObject->rect.anchoredPosition.x, 1000);
    rt.Frame(kFrame);
    float x = panelObject->rect.anchoredPosition.x;
    EXPECT_LT(x, 1000);
    EXPECT_GT(x, 0);
}

TEST_F(PanelTest, RightwardSlidesMirrorTheLeftwardOnes) {
    Build(1);
    panel->InToRight(kMove);
    EXPECT_EQ(panelObject->rect.anchoredPosition.x, -1000);
    Advance(0.3f);
    EXPECT_EQ(panelObject->rect.anchoredPosition.x, 0);
    panel->OutToRight(kMove);
    Advance(0.3f);
    EXPECT_EQ(panelObject->rect.anchoredPosition.x, 1000);
    EXPECT_FALSE(panelObject->activeSelf());
}

TEST_F(PanelTest, PanelSentBackWhileEnteringNeverTurnsTouchable) {
    Build(1);
    panel->InToLeft(kMove);
    // A third of the way in. The entry's end would have turned touches on at 0.15 s; the 0.3 s
    // after the reversal run past that moment and past the end of the exit.
    Advance(0.05f);
    panel->OutToLeft(kMove);
    Advance(0.3f);
    EXPECT_FALSE(group->blocksRaycasts);
    EXPECT_FALSE(panelObject->activeSelf());
}

TEST_F(PanelTest, HighlightBlinksUntilDeselected) {
    Build(2);
    panel->InToLeft(kMove);
    panel->_btnSelect(1);
    Image& frame = *buttons[1]->SelectImage;
    EXPECT_FLOAT_EQ(frame.color.a, 0.2f);
    Advance(0.5f);
    EXPECT_NEAR(frame.color.a, 1, 0.02);
    Advance(0.5f);
    EXPECT_NEAR(frame.color.a, 0.2, 0.02);  // back and forth without end
    // Stops the blink halfway between its ends, where 0.3 s more of it would change the alpha; the
    // frame must keep the value it had.
    Advance(0.25f);
    panel->_btnSelect(0);
    float stoppedAt = frame.color.a;
    Advance(0.3f);
    EXPECT_FLOAT_EQ(frame.color.a, stoppedAt);
    EXPECT_FALSE(frame.gameObject().activeSelf());
    EXPECT_EQ(buttons[1]->blink, nullptr);
}

TEST_F(PanelTest, HiddenPanelKeepsNoBlinkRunning) {
    Build(2);
    panel->InToLeft(kMove);
    panel->_btnSelect(0);
    // Longer than kMove, so the slide and fade are done and the blink is what is left in the
    // count.
    Advance(0.3f);
    size_t running = rt.tweens().ActiveCount();
    panelObject->SetActive(false);
    Advance(0.1f);
    EXPECT_LT(rt.tweens().ActiveCount(), running);
    EXPECT_EQ(rt.tweens().ActiveCount(), 0u);
    panelObject->SetActive(true);
    EXPECT_NE(buttons[0]->blink, nullptr);
    EXPECT_FLOAT_EQ(buttons[0]->SelectImage->color.a, 0.2f);
}

// A panel reset while hidden (every opening of the settings menu) highlights without a tween.
TEST_F(PanelTest, SelectingOnAHiddenPanelStartsTheBlinkWhenShown) {
    Build(2);
    panelObject->SetActive(false);
    panel->_btnSelect(1);
    Advance(0.1f);
    EXPECT_EQ(rt.tweens().ActiveCount(), 0u);
    EXPECT_TRUE(buttons[1]->SelectImage->gameObject().activeSelf());
    panelObject->SetActive(true);
    EXPECT_NE(buttons[1]->blink, nullptr);
    EXPECT_EQ(buttons[0]->blink, nullptr);
}

// --- tween helpers --------------------------------------------------------------------------

class TweenExtensionsTest : public ::testing::Test {
protected:
    TestRuntime t;
    Runtime& rt = t.rt;
    CanvasGroup* group = nullptr;
    void SetUp() override {
        group = &rt.root().AddChild("G").AddComponent<CanvasGroup>();
        rt.Boot();
    }
};

TEST_F(TweenExtensionsTest, WithoutDelayTheFadeItselfIsReturned) {
    TweenPtr fade = TweenExtensions::DODelayFade(*group, 0, 0.5f, 0);
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->duration(), 0.5f);
    for (int i = 0; i < 31; ++i) rt.Frame(kFrame);
    EXPECT_TRUE(fade->IsComplete());
    EXPECT_EQ(group->alpha, 0);
}

TEST_F(TweenExtensionsTest, DelayWaitsOnRealTimeBeforeFading) {
    // With a delay the returned tween is the timer, which is complete before the fade is; the fade
    // itself is not handed out.
    TweenPtr timer = TweenExtensions::DODelayFade(*group, 0, 0.2f, 0.5f);
    // Frame time stands still (as under a zero time scale); the wall clock runs.
    for (int i = 0; i < 29; ++i) rt.Frame(0, kFrame);
    EXPECT_EQ(group->alpha, 1);
    EXPECT_FALSE(timer->IsComplete());
    // 29 frames make 0.483 s of the 0.5 s delay; three more reach 0.533 s. The 15 after that, 0.25
    // s, cover the 0.2 s fade.
    for (int i = 0; i < 3; ++i) rt.Frame(kFrame, kFrame);
    EXPECT_TRUE(timer->IsComplete());
    for (int i = 0; i < 15; ++i) rt.Frame(kFrame, kFrame);
    EXPECT_EQ(group->alpha, 0);
}

TEST(TweenExtensionsPrint, KeysBecomeConstructorLines) {
    const Keyframe keys[] = {
        {0, 0, 4.296947f, 4.296947f, 0, 0.05416667f, WeightedMode::None},
        {1, 1, -6.384261f, -6.384261f, 0.03750002f, 0, WeightedMode::Both},
    };
    MemoryLog log;
    TweenExtensions::DOPrint(keys, log);
    // Both keys go into one log line, each ended by a carriage return and line feed, and whole
    // numbers are printed without decimals: 1 becomes 1f.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(
        log.lines[0],
        "new Keyframe(0f, 0f, 4.296947f, 4.296947f, 0f, 0.05416667f) { weightedMode = WeightedMode.None },\r\n"
        "new Keyframe(1f, 1f, -6.384261f, -6.384261f, 0.03750002f, 0f) { weightedMode = WeightedMode.Both },\r\n");
}

}  // namespace

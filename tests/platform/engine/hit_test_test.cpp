// Pointer events reach the topmost control that can take touches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/runtime.h"
#include "support/test_runtime.h"

namespace {

// Sends finger presses through a Runtime and checks which control receives down, up and click. The
// fixture places one button, made of an Image that touches can land on and a ClickProbe that
// records what arrives, and each test adds blockers, groups or transforms around it. A finger
// position set on the input is only turned into events by the next Frame, so Press and Release
// each run one frame. Tests that tap boot the runtime once their scene is built.
struct ClickProbe : Component, PointerHandler {
    std::vector<std::string> events;
    std::vector<std::string>* outlives = nullptr;  // a copy that survives the probe's object
    void OnPointerDown(const PointerEventData&) override { _record("down"); }
    void OnPointerUp(const PointerEventData&) override { _record("up"); }
    void OnPointerClick(const PointerEventData&) override { _record("click"); }
    // Writes to both lists because events dies with the component, while the list behind outlives
    // belongs to the test.
    void _record(const char* event) {
        events.push_back(event);
        if (outlives) outlives->push_back(event);
    }
};

class HitTest : public ::testing::Test {
protected:
    // A 200x200 button centred at (540, 960).
    void SetUp() override {
        buttonObj = &rt.root().AddChild("Button");
        buttonObj->rect.anchoredPosition = {0, 0};
        // Both anchors at the middle of the 1080x1920 canvas with no offset put the centre at
        // (540, 960). With a size of 200 the button covers x 440 to 640 and y 860 to 1060.
        buttonObj->rect.anchorMin = buttonObj->rect.anchorMax = {0.5f, 0.5f};
        buttonObj->rect.sizeDelta = {200, 200};
        buttonObj->AddComponent<Image>();
        button = &buttonObj->AddComponent<ClickProbe>();
    }
    // Added as the last child of the root, so it is drawn above the button unless its sibling
    // index is changed.
    GameObject& FullScreen(const std::string& name) {
        GameObject& o = rt.root().AddChild(name);
        o.rect.Stretch();
        return o;
    }
    void Tap(Vec2 p) { Press(p), Release(p); }
    void Press(Vec2 p) {
        rt.input().SetFinger(0, p);
        rt.Frame(1 / 60.f);
    }
    // The finger is moved before it is lifted, so the release happens at p even when the press was
    // elsewhere.
    void Release(Vec2 p) {
        rt.input().SetFinger(0, p);
        rt.input().ReleaseFinger(0);
        rt.Frame(1 / 60.f);
    }
    TestRuntime t;
    // Bound to the member above, so t has to stay declared first.
    Runtime& rt = t.rt;
    GameObject* buttonObj = nullptr;
    ClickProbe* button = nullptr;
    const Vec2 centre{540, 960};
    using Events = std::vector<std::string>;
};

TEST_F(HitTest, PressReleaseClickInOrder) {
    rt.Boot();
    Tap(centre);
    EXPECT_EQ(button->events, (Events{"down", "up", "click"}));
}

TEST_F(HitTest, ReleaseOutsideGivesNoClick) {
    rt.Boot();
    Press(centre);
    Release({10, 10});
    // The up still goes to the control that was pressed; only the click depends on where the
    // finger is lifted.
    EXPECT_EQ(button->events, (Events{"down", "up"}));
}

TEST_F(HitTest, MissesOutsideTheRectangle) {
    rt.Boot();
    // The right edge is at 540 + 100 = 640, so 641 is just outside.
    Tap({540 + 101, 960});
    EXPECT_TRUE(button->events.empty());
}

TEST_F(HitTest, BlockerDrawnAboveSwallowsTouches) {
    FullScreen("Blocker").AddComponent<Image>();
    rt.Boot();
    Tap(centre);
    EXPECT_TRUE(button->events.empty());
    // Hiding the blocker takes effect on the next tap, with no new boot.
    rt.root().Find("Blocker")->SetActive(false);
    Tap(centre);
    EXPECT_EQ(button->events, (Events{"down", "up", "click"}));
}

TEST_F(HitTest, BlockerThatAppearsWhileHeldCancelsTheClick) {
    GameObject& blocker = FullScreen("Blocker");
    blocker.AddComponent<Image>();
    // Hidden for the press, so the button gets its down. At the release the blocker is the topmost
    // target, which costs the button its click but not its up.
    blocker.SetActive(false);
    rt.Boot();
    Press(centre);
    blocker.SetActive(true);
    Release(centre);
    EXPECT_EQ(button->events, (Events{"down", "up"}));
}

TEST_F(HitTest, GraphicBelowOrNotARaycastTargetDoesNotBlock) {
    GameObject& below = FullScreen("Below");
    below.AddComponent<Image>();
    below.SetSiblingIndex(0);                  // drawn first, under the button
    FullScreen("Label").AddComponent<Text>();  // texts are not targets by default
    auto& clear = FullScreen("Clear").AddComponent<Image>();
    clear.raycastTarget = false;
    rt.Boot();
    Tap(centre);
    EXPECT_EQ(button->events, (Events{"down", "up", "click"}));
}

TEST_F(HitTest, GroupThatIsNotInteractableOrNotBlockingTakesItsSubtreeOut) {
    struct Case {
        bool interactable, blocks, hits;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}, {false, false, false}};
    GameObject& panel = FullScreen("Panel");
    auto& group = panel.AddComponent<CanvasGroup>();
    // The panel fills the canvas, so the button stays centred at (540, 960) under its new parent.
    buttonObj->SetParent(&panel);
    rt.Boot();
    for (auto c : cases) {
        // The flags change between taps on a running scene. As the table shows, the button is
        // reached only when both are true.
        group.interactable = c.interactable;
        group.blocksRaycasts = c.blocks;
        button->events.clear();
        Tap(centre);
        EXPECT_EQ(!button->events.empty(), c.hits) << c.interactable << c.blocks;
    }
}

TEST_F(HitTest, TouchOnAPictureBubblesToTheControlAbove) {
    GameObject& icon = buttonObj->AddChild("Icon");
    icon.rect.sizeDelta = {50, 50};
    // The icon is drawn over its parent and takes the hit, but it has no handler, so the events go
    // up to the button's probe.
    icon.AddComponent<Image>();
    rt.Boot();
    Tap(centre);
    EXPECT_EQ(button->events, (Events{"down", "up", "click"}));
}

TEST_F(HitTest, ScaledAndRotatedRectangles) {
    // Doubling the scale makes the half width 200, so a point 190 from the centre is inside.
    buttonObj->rect.localScale = {2, 2, 1};
    rt.Boot();
    EXPECT_TRUE(buttonObj->ContainsScreenPoint({540 + 190, 960}));
    buttonObj->rect.localScale = {1, 1, 1};
    buttonObj->rect.localEulerAngles = {0, 0, 45};
    EXPECT_TRUE(buttonObj->ContainsScreenPoint({540 + 135, 960}));  // the corner swings out to ~141
    // This offset would be inside the unturned square. Turned by 45 degrees, the square's edge
    // faces it at distance 100, while the point is 95 * 1.414, about 134, away.
    EXPECT_FALSE(buttonObj->ContainsScreenPoint({540 + 95, 960 + 95}));
    Vec2 local;
    // A point 50 above the centre is turned back by 45 degrees, which gives about (35.36, 35.36)
    // in the button's own axes.
    ASSERT_TRUE(buttonObj->ScreenPointToLocal({540, 960 + 50}, local));
    EXPECT_NEAR(local.x, 50 * std::sin(3.14159265f / 4), 1e-3);
    EXPECT_NEAR(local.y, 50 * std::cos(3.14159265f / 4), 1e-3);
}

TEST_F(HitTest, AnchorsAndPivotPlaceTheRectangle) {
    GameObject& corner = rt.root().AddChild("Corner");
    // Anchors and pivot are all top right, with y up. The right edge is 1080 - 20 = 1060 and the
    // centre 50 further left at 1010; the top is 1920 - 30 = 1890 and the centre 25 lower at 1865.
    corner.rect.anchorMin = corner.rect.anchorMax = {1, 1};
    corner.rect.pivot = {1, 1};
    corner.rect.anchoredPosition = {-20, -30};
    corner.rect.sizeDelta = {100, 50};
    Vec2 c = corner.WorldCenter();
    EXPECT_FLOAT_EQ(c.x, 1080 - 20 - 50);
    EXPECT_FLOAT_EQ(c.y, 1920 - 30 - 25);
    GameObject& inner = corner.AddChild("Stretch");
    inner.rect.Stretch();
    EXPECT_EQ(inner.Size(), (Vec2{100, 50}));
}

TEST_F(HitTest, DestroyedWhilePressedIsForgotten) {
    Events seen;
    // After the object is destroyed button must not be read any more, so the result is taken from
    // this list.
    button->outlives = &seen;
    rt.Boot();
    Press(centre);
    rt.Destroy(*buttonObj);
    rt.Frame(1 / 60.f);
    Release(centre);
    EXPECT_EQ(seen, (Events{"down"}));
}

}  // namespace

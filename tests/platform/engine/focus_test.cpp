// Keyboard navigation: what Tab visits, what Space, Return and the arrows
// do to the focused control, and the ring that shows it.
#include "platform/engine/focus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/graphics.h"
#include "platform/engine/runtime.h"
#include "support/test_runtime.h"

namespace {

// Drives keyboard focus through a whole Runtime: a key goes in, one frame runs, and the test looks
// at who holds the focus, what that control did and which keys were left in unhandledKeys. Probe
// is a focusable control that counts its activations and can decline Return. The fixture's Button
// puts it on an object with an Image, which gives a tap something to hit. Scenes are built first,
// then booted and run for one frame before the first key.
struct Probe : Component, PointerHandler, Focusable {
    int activated = 0;
    bool takesReturn = true;
    void Activate() override { ++activated; }
    bool TakesReturn() const override { return takesReturn; }
};

class FocusTest : public ::testing::Test {
protected:
    TestRuntime t;
    // Refers into t, so t has to stay declared above it: members are initialised in the order of
    // declaration.
    Runtime& rt = t.rt;

    Probe& Button(const char* name, Vec2 pos, GameObject* parent = nullptr) {
        GameObject& o = (parent ? *parent : rt.root()).AddChild(name);
        o.rect.anchoredPosition = pos;
        o.rect.sizeDelta = {200, 100};
        o.AddComponent<Image>();
        return o.AddComponent<Probe>();
    }
    // The frame is part of the press; the effects are read only after it has run.
    void Press(Key key) {
        rt.input().PressKey(key);
        rt.Frame(kFrame);
    }
    // A dash stands for no focus, so that tab orders can be compared as plain lists of names.
    std::string Focused() {
        Component* c = rt.focus().Current();
        return c ? c->gameObject().name() : "-";
    }
    // Notes the focus after each press. Asking for one press more than there are stops shows the
    // wrap: two stops and three presses give A, B, A.
    std::vector<std::string> TabOrder(int presses, Key key = Key::Tab) {
        std::vector<std::string> order;
        for (int i = 0; i < presses; ++i) {
            Press(key);
            order.push_back(Focused());
        }
        return order;
    }
};

TEST_F(FocusTest, TabVisitsOnlyWhatATapCouldReachAndWraps) {
    Button("A", {0, 600});
    Button("Hidden", {0, 400}).gameObject().SetActive(false);
    Button("Faded", {0, 200}).gameObject().AddComponent<CanvasGroup>().alpha = 0;
    GameObject& untouchable = rt.root().AddChild("Panel");
    untouchable.AddComponent<CanvasGroup>().blocksRaycasts = false;
    Button("InPanel", {0, 0}, &untouchable);
    // 2000 units is more than the width of the 1080-unit canvas, so no part of this button is on
    // it.
    Button("OffCanvas", {2000, 0});
    Button("Covered", {0, -200});
    GameObject& cover = rt.root().AddChild("Cover");  // a blocker drawn over Covered
    cover.rect.anchoredPosition = {0, -200};
    // Larger than the 200 x 100 button and centred on the same point, so no edge of Covered is
    // left to tap.
    cover.rect.sizeDelta = {300, 150};
    cover.AddComponent<Image>();
    Button("B", {0, -600});
    rt.Boot();
    rt.Frame(kFrame);
    EXPECT_EQ(TabOrder(3), (std::vector<std::string>{"A", "B", "A"}));
    // The forward run ended on A, so the first step back wraps to B.
    EXPECT_EQ(TabOrder(2, Key::BackTab), (std::vector<std::string>{"B", "A"}));
}

TEST_F(FocusTest, ABoxInFrontIsAllTabVisits) {
    Button("Under", {0, 0});
    GameObject& box = rt.root().AddChild("Box");
    box.rect.Stretch();
    box.AddComponent<Image>();  // its backdrop takes the taps meant for what lies under it
    // Children are drawn over their parent's backdrop, so these two stay reachable while Under
    // does not.
    Button("No", {-200, 0}, &box);
    Button("Yes", {200, 0}, &box);
    rt.Boot();
    rt.Frame(kFrame);
    EXPECT_EQ(TabOrder(3), (std::vector<std::string>{"No", "Yes", "No"}));
    // The focus was on No, which goes with its box; the next Tab finds Under, now uncovered.
    box.SetActive(false);
    EXPECT_EQ(TabOrder(1), (std::vector<std::string>{"Under"}));
}

TEST_F(FocusTest, SpaceAndReturnActivateTheFocusedControl) {
    Probe& a = Button("A", {0, 300});
    Probe& b = Button("B", {0, -300});
    b.takesReturn = false;
    rt.Boot();
    rt.Frame(kFrame);
    Press(Key::Space);  // nothing focused yet: nothing happens
    EXPECT_EQ(a.activated + b.activated, 0);
    EXPECT_EQ(rt.input().unhandledKeys(), (std::vector<Key>{Key::Space}));
    Press(Key::Tab);
    Press(Key::Space);
    Press(Key::Return);
    // One activation from Space and one from Return.
    EXPECT_EQ(a.activated, 2);
    Press(Key::Tab);
    Press(Key::Return);  // B leaves Return to its box
    EXPECT_EQ(b.activated, 0);
    // The list does not pile up: the Space left over earlier is gone, and only the key of the last
    // frame is here.
    EXPECT_EQ(rt.input().unhandledKeys(), (std::vector<Key>{Key::Return}));
    Press(Key::Space);
    EXPECT_EQ(b.activated, 1);
}

TEST_F(FocusTest, TheRingShowsAroundTheFocusOnlyAfterAKeyAndGoesWithAPress) {
    Button("A", {100, 200});
    rt.Boot();
    rt.Frame(kFrame);
    EXPECT_EQ(rt.root().Find("FocusRing"), nullptr);  // a mouse user never sees one
    Press(Key::Tab);
    GameObject* ring = rt.root().Find("FocusRing");
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->activeSelf());
    // The last sibling is drawn last, so the ring lies over the other children of the root.
    EXPECT_EQ(ring->siblingIndex() + 1, rt.root().childCount());
    const Vec2 centre = rt.root().Find("A")->WorldCenter();
    EXPECT_NEAR(ring->WorldCenter().x, centre.x, 0.01);
    EXPECT_NEAR(ring->WorldCenter().y, centre.y, 0.01);
    // The margin is added on both sides, hence twice.
    const float grow = 2 * KeyboardFocus::kRingMargin;
    EXPECT_NEAR(ring->Size().x, 200 + grow, 0.01);
    EXPECT_NEAR(ring->Size().y, 100 + grow, 0.01);
    // The ring draws nothing that takes a tap.
    EXPECT_EQ(rt.TopGraphicAt({centre.x - 100 - KeyboardFocus::kRingMargin + 1, centre.y}), nullptr);

    // The press lands in a corner far from A: a press need not hit a control to end keyboard
    // focus.
    rt.input().SetFinger(0, {10, 10});
    rt.Frame(kFrame);
    rt.input().ReleaseFinger(0);
    rt.Frame(kFrame);
    // The ring object is switched off, not destroyed, so the pointer found earlier can still be
    // used.
    EXPECT_FALSE(ring->activeSelf());
    EXPECT_EQ(rt.focus().Current(), nullptr);
}

TEST_F(FocusTest, AFocusedControlThatGoesAwayIsForgotten) {
    Probe& a = Button("A", {0, 0});
    rt.Boot();
    rt.Frame(kFrame);
    Press(Key::Tab);
    ASSERT_EQ(rt.focus().Current(), &a);
    // The focus refers to a component of this object, so it has to be dropped once the object is
    // destroyed; otherwise the Space below would go to something that no longer exists.
    rt.Destroy(a.gameObject());
    rt.Frame(kFrame);
    EXPECT_EQ(rt.focus().Current(), nullptr);
    Press(Key::Space);  // reaches nothing
    EXPECT_FALSE(rt.focus().RingShown());
}

TEST_F(FocusTest, LeftAndRightMoveAFocusedSliderAndAreLeftAloneOtherwise) {
    GameObject& o = rt.root().AddChild("Slider");
    o.rect.sizeDelta = {600, 80};
    o.AddComponent<Image>();
    Slider& slider = o.AddComponent<Slider>();
    slider.maxValue = 5;
    slider.wholeNumbers = true;
    slider.SetValueWithoutNotify(3);
    int released = 0;
    slider.onRelease = [&] { ++released; };
    rt.Boot();
    rt.Frame(kFrame);
    Press(Key::Left);  // no focus: the key is nobody's (the desktop tilts)
    EXPECT_EQ(rt.input().unhandledKeys(), (std::vector<Key>{Key::Left}));
    Press(Key::Tab);
    // From 3 the value goes 2, 3, 4, 5 and then stays at 5. The last Right changes nothing but
    // still counts as handled, so it does not fall through to whoever takes unclaimed arrows.
    const struct {
        Key key;
        float value;
    } steps[] = {{Key::Left, 2}, {Key::Right, 3}, {Key::Right, 4}, {Key::Right, 5}, {Key::Right, 5}};
    for (const auto& s : steps) {
        Press(s.key);
        EXPECT_FLOAT_EQ(slider.value(), s.value);
        EXPECT_TRUE(rt.input().unhandledKeys().empty());
    }
    // Five, not four: the step held back at the maximum calls onRelease too.
    EXPECT_EQ(released, 5);  // each step plays the sample a drag's release plays
}

TEST_F(FocusTest, TabOntoAFieldEditsItWithItsTextSelected) {
    GameObject& o = rt.root().AddChild("Field");
    o.rect.sizeDelta = {240, 150};
    o.AddComponent<Image>();
    InputField& field = o.AddComponent<InputField>();
    field.SetTextWithoutNotify("05");
    Button("Ok", {0, -400});
    rt.Boot();
    rt.Frame(kFrame);
    Press(Key::Tab);
    ASSERT_EQ(rt.textEdit().Field(), &field);
    EXPECT_TRUE(rt.textEdit().Selected());
    // The whole text is selected, so typing replaces "05"; the field ends up with "30" and nothing
    // of the old text.
    rt.textEdit().Type("30");
    Press(Key::Tab);   // the edit commits and hands the key on
    rt.Frame(kFrame);  // where it moves the focus
    EXPECT_EQ(field.text, "30");
    EXPECT_EQ(Focused(), "Ok");
    EXPECT_FALSE(rt.textEdit().Active());
}

}  // namespace

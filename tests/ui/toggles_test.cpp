// Switches, check boxes and check marks: the knob's slide and colours, the
// fill that holds a box's state, the weekday mask and one-of-many marks.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/test_runtime.h"
#include "ui/check_box.h"
#include "ui/switch.h"

namespace {

// Compares each channel within 1e-5, and since EXPECT_NEAR does not stop the test, one run reports
// every channel that differs.
void ExpectColor(Color a, Color b) {
    EXPECT_NEAR(a.r, b.r, 1e-5);
    EXPECT_NEAR(a.g, b.g, 1e-5);
    EXPECT_NEAR(a.b, b.b, 1e-5);
    EXPECT_NEAR(a.a, b.a, 1e-5);
}

// Each test gets its own fixture and so its own runtime. The tests build their objects and wire
// the pointers first, call rt.Boot() next, and only then select, tap and advance time.
class TogglesTest : public ::testing::Test {
protected:
    TestRuntime t;
    // Bound to a member of t, so it must stay declared after t: members are initialised in
    // declaration order.
    Runtime& rt = t.rt;

    void Advance(float seconds) { t.Run(seconds); }
    // Builds a switch with its Off group and Knob image already wired, but does not boot it. knobX
    // is the knob's resting place, which btnBasePos is expected to hold after Boot.
    Switch& MakeSwitch(float knobX) {
        GameObject& o = rt.root().AddChild("Switch");
        o.rect.sizeDelta = {200, 96};
        o.AddComponent<Image>();
        GameObject& off = o.AddChild("Off");
        CanvasGroup& offGroup = off.AddComponent<CanvasGroup>();
        GameObject& knob = o.AddChild("Knob");
        knob.rect.anchoredPosition = {knobX, 0};
        Switch& s = o.AddComponent<Switch>();
        s.BtnImage = &knob.AddComponent<Image>();
        s.OffGroup = &offGroup;
        return s;
    }
    // The fill starts at 0, so a box that nothing has set yet reads as unticked. Box can be any
    // component with a CheckMarkImg, which lets check boxes and both mark shapes share this
    // helper.
    template<class Box> Box& MakeCheck(GameObject& parent, const std::string& name) {
        GameObject& o = parent.AddChild(name);
        Box& b = o.AddComponent<Box>();
        Image& fill = o.AddChild("Fill").AddComponent<Image>();
        fill.filled = true;
        fill.fillAmount = 0;
        b.CheckMarkImg = &fill;
        return b;
    }
};

TEST_F(TogglesTest, KnobSlidesToItsMirrorPlaceAndChangesColour) {
    Switch& s = MakeSwitch(-40);
    rt.Boot();
    EXPECT_EQ(s.btnBasePos, -40);
    // The on place is the base negated, so a knob resting at -40 must end at 40. A quarter of a
    // second has to be enough for the slide, the colour and the Off group's alpha to reach their
    // end values.
    s.Select(true, false);
    Advance(0.25f);
    EXPECT_TRUE(s.IsOn);
    EXPECT_FLOAT_EQ(s.btnTrans->rect.anchoredPosition.x, 40);
    ExpectColor(s.BtnImage->color, s.OnColor);
    EXPECT_FLOAT_EQ(s.OffGroup->alpha, 0);
    s.Select(false, false);
    Advance(0.25f);
    EXPECT_FLOAT_EQ(s.btnTrans->rect.anchoredPosition.x, -40);
    ExpectColor(s.BtnImage->color, s.OffColor);
    EXPECT_FLOAT_EQ(s.OffGroup->alpha, 1);
}

TEST_F(TogglesTest, SwitchTappedTwiceWithinItsAnimationEndsWhereItBegan) {
    Switch& s = MakeSwitch(-40);
    rt.Boot();
    s.Select(false, false);
    Advance(0.3f);
    s.OnPointerClick({});
    // Stops short of the animation's end, so the second tap lands while the knob is moving. The
    // check against -40 proves that the slide had really begun.
    Advance(0.1f);
    float halfway = s.btnTrans->rect.anchoredPosition.x;
    EXPECT_GT(halfway, -40);
    s.OnPointerClick({});
    Advance(0.25f);
    EXPECT_FALSE(s.IsOn);
    EXPECT_FLOAT_EQ(s.btnTrans->rect.anchoredPosition.x, -40);
    ExpectColor(s.BtnImage->color, s.OffColor);
    EXPECT_FLOAT_EQ(s.OffGroup->alpha, 1);
}

TEST_F(TogglesTest, WritingIsOnChangesNoDisplay) {
    Switch& s = MakeSwitch(-40);
    rt.Boot();
    s.IsOn = true;
    Advance(0.3f);
    EXPECT_FLOAT_EQ(s.btnTrans->rect.anchoredPosition.x, -40);
    s.OnPointerClick({});  // the opposite of what IsOn says
    Advance(0.3f);
    EXPECT_FALSE(s.IsOn);
}

// What the user sees being set is the state: a box unticked a moment ago is
// unticked while its fill still runs out, and a second tap during that
// ticks it again.
TEST_F(TogglesTest, BoxIsWhatItWasLastSetToWhileItsFillRuns) {
    GameObject& row = rt.root().AddChild("Row");
    CheckBox& box = MakeCheck<CheckBox>(row, "Box");
    rt.Boot();
    box.OnPointerClick({});
    Advance(0.3f);
    EXPECT_FLOAT_EQ(box.CheckMarkImg->fillAmount, 1);
    box.OnPointerClick({});
    Advance(0.1f);
    EXPECT_GT(box.CheckMarkImg->fillAmount, 0);
    // The fill is still above 0 here, so the answer has to come from the last tap and not from the
    // image.
    EXPECT_FALSE(box.IsCheck());
    box.OnPointerClick({});
    EXPECT_TRUE(box.IsCheck());
    Advance(0.3f);
    EXPECT_FLOAT_EQ(box.CheckMarkImg->fillAmount, 1);
    EXPECT_TRUE(box.IsCheck());
}

TEST_F(TogglesTest, ABoxNeverSetTellsItsStateByItsFill) {
    GameObject& row = rt.root().AddChild("Row");
    CheckBox& box = MakeCheck<CheckBox>(row, "Box");
    rt.Boot();
    EXPECT_FALSE(box.IsCheck());
    // Writes the image directly, with no tap or select, so IsCheck has only the fill to go by.
    box.CheckMarkImg->fillAmount = 1;
    EXPECT_TRUE(box.IsCheck());
}

// Box i stands for bit i: boxes 0, 2 and 6 give 1 + 4 + 64 = 69, and all seven give 127.
struct MaskCase {
    std::vector<int> checked;
    uint32_t mask;
};

TEST_F(TogglesTest, GroupMaskHasABitPerCheckedBox) {
    GameObject& row = rt.root().AddChild("Row");
    CheckBoxGroup& group = row.AddComponent<CheckBoxGroup>();
    for (int i = 0; i < 7; ++i) group.Boxies.push_back(&MakeCheck<CheckBox>(row, "Box" + std::to_string(i)));
    rt.Boot();
    const MaskCase cases[] = {{{}, 0}, {{0, 1, 2, 3, 4, 5, 6}, 127}, {{0, 2, 6}, 69}};
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.mask);
        // The cases share one group, so every box is cleared first. Otherwise the boxes ticked for
        // 127 would still be set when 69 is expected.
        for (int i = 0; i < 7; ++i) group.Select(i, false);
        for (int i : c.checked) group.Select(i, true);
        Advance(0.3f);
        EXPECT_EQ(group.GetCheck(), c.mask);
    }
    // Out of range acts on box 0.
    for (int i = 0; i < 7; ++i) group.Select(i, false);
    EXPECT_EQ(group._select(9, true), 0);
    EXPECT_EQ(group._select(-1, true), 0);
    Advance(0.3f);
    // The returned 0 is also what an empty group gives, so the mask is what shows that box 0 was
    // ticked. Both calls set it to true, and the second leaves it ticked.
    EXPECT_EQ(group.GetCheck(), 1u);
}

TEST_F(TogglesTest, GroupsWithoutMembersChangeNothing) {
    CheckBoxGroup& boxes = rt.root().AddChild("Boxes").AddComponent<CheckBoxGroup>();
    CheckMarkGroup& marks = rt.root().AddChild("Marks").AddComponent<CheckMarkGroup>();
    rt.Boot();
    EXPECT_EQ(boxes._select(3, true), 0);
    EXPECT_EQ(boxes.GetCheck(), 0u);
    EXPECT_EQ(marks._select(3), 0);
    // Returns nothing to compare; the test only needs the call to come back with no marks present.
    marks.SelectOne(0, -1);
}

TEST_F(TogglesTest, MarkGroupChecksOneAndFallsBackToTheFirst) {
    GameObject& row = rt.root().AddChild("Row");
    CheckMarkGroup& group = row.AddComponent<CheckMarkGroup>();
    for (int i = 0; i < 6; ++i) {
        // Odd places get squares and even ones circles, so one group holds both kinds. The cast
        // gives both branches the common type CheckMark&.
        CheckMark& m = i % 2 ? static_cast<CheckMark&>(MakeCheck<CheckSquare>(row, "M" + std::to_string(i)))
                             : MakeCheck<CheckCircle>(row, "M" + std::to_string(i));
        // IDs start at 100 so that they cannot be confused with the positions checked in myIndex.
        m.ID = 100 + i;
        group.Marks.push_back(&m);
    }
    rt.Boot();
    for (int i = 0; i < 6; ++i) {
        // The test sets neither field itself; both must be in place once Boot has run.
        EXPECT_EQ(group.Marks[size_t(i)]->group, &group);
        EXPECT_EQ(group.Marks[size_t(i)]->myIndex, i);
    }
    // Mark 3 is checked first so that the fallback has something to clear: index 9 must move the
    // check from 3 to 0.
    group._select(3);
    Advance(0.3f);
    EXPECT_EQ(group._select(9), 0);
    Advance(0.3f);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(group.Marks[size_t(i)]->IsCheck(), i == 0) << i;
    // A tap checks the tapped mark alone.
    group.Marks[4]->OnPointerClick({});
    Advance(0.3f);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(group.Marks[size_t(i)]->IsCheck(), i == 4) << i;
}

TEST_F(TogglesTest, MarkWithoutImageIgnoresChecks) {
    GameObject& o = rt.root().AddChild("Bare");
    CheckMark& m = o.AddComponent<CheckMark>();
    rt.Boot();
    // No CheckMarkImg was assigned, so the request leaves the mark unchecked.
    m.Check(true);
    Advance(0.3f);
    EXPECT_FALSE(m.IsCheck());
}

}  // namespace

// What a control chooses goes where the scene points it, and only when it
// is to be sent: a tap sends, a display change does not.
TEST_F(TogglesTest, ChoicesGoOnlyWhereTheyAreHandedAndOnlyWhenSent) {
    std::vector<std::pair<int, bool>> switched;
    std::vector<int> marked;
    Switch& s = MakeSwitch(-40);
    s.ID = 20;
    GameObject& row = rt.root().AddChild("Row");
    CheckMarkGroup& group = row.AddComponent<CheckMarkGroup>();
    for (int i = 0; i < 3; ++i) {
        CheckMark& m = MakeCheck<CheckCircle>(row, "M" + std::to_string(i));
        m.ID = 10 + i;
        group.Marks.push_back(&m);
    }
    rt.Boot();
    // Without a place to go, nothing breaks.
    s.OnPointerClick({});
    group.Marks[1]->OnPointerClick({});
    s.onSend = [&](int id, bool on) { switched.push_back({id, on}); };
    group.onSelect = [&](int id) { marked.push_back(id); };
    // The earlier tap left the switch on. This turns it off without sending, so the next tap must
    // report true.
    s.Select(false, false);
    group.SelectOne(0, -1);
    EXPECT_TRUE(switched.empty());
    EXPECT_TRUE(marked.empty());
    // The tap sends {20, true}, then Select with its second argument true sends {20, false}.
    s.OnPointerClick({});
    s.Select(false, true);
    group.Marks[2]->OnPointerClick({});
    EXPECT_EQ(switched, (std::vector<std::pair<int, bool>>{{20, true}, {20, false}}));
    // The mark's ID is sent, 10 + 2 = 12, and not its position 2.
    EXPECT_EQ(marked, std::vector<int>{12});
}

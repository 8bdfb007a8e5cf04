// Text fields and sliders: the values they report and when they report them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/graphics.h"
#include "platform/engine/runtime.h"
#include "support/test_runtime.h"

namespace {

// Sets values on a slider, a text field and a label directly, without booting or running a frame,
// and checks both what is stored and what the callbacks were told. The callbacks write to locals
// of the test, which are compared at the end.
class ControlsTest : public ::testing::Test {
protected:
    TestRuntime t;
    Runtime& rt = t.rt;
};

TEST_F(ControlsTest, SliderClampsRoundsAndReportsOnlyChanges) {
    auto& slider = rt.root().AddChild("Slider").AddComponent<Slider>();
    slider.minValue = 0;
    slider.maxValue = 5;
    slider.wholeNumbers = true;
    std::vector<float> reported;
    slider.onValueChanged = [&](float v) { reported.push_back(v); };

    // Six values but five reports: 3.2 rounds to the 3 already set by 3.4, so it is silent. The
    // rest give 5, 0, 3 and 0.
    struct Case {
        float set, expected;
    } cases[] = {{3.4f, 3}, {3.2f, 3}, {7, 5}, {-2, 0}, {2.6f, 3}, {NAN, 0}};  // not a number: the low end
    for (auto c : cases) {
        slider.SetValue(c.set);
        EXPECT_EQ(slider.value(), c.expected) << c.set;
    }
    EXPECT_EQ(reported, (std::vector<float>{3, 5, 0, 3, 0}));

    slider.SetValueWithoutNotify(1);
    EXPECT_EQ(slider.value(), 1);
    EXPECT_EQ(reported.size(), 5u);
}

TEST_F(ControlsTest, EndingAnEditStoresTheTextWithinTheLimitAndReportsIt) {
    auto& field = rt.root().AddChild("Field").AddComponent<InputField>();
    field.characterLimit = 3;
    std::string reported;
    field.onEndEdit = [&](const std::string& s) { reported = s; };
    // Each of these characters takes three bytes in UTF-8, so a limit of three bytes would keep
    // only the first.
    field.EndEdit("あいうえお");  // counted in characters, not bytes
    EXPECT_EQ(field.text, "あいう");
    EXPECT_EQ(reported, "あいう");
    // Zero means no limit, not an empty field.
    field.characterLimit = 0;
    field.EndEdit("abcdef");
    EXPECT_EQ(field.text, "abcdef");
}

TEST_F(ControlsTest, PreferredSizeComesFromTheFontMetrics) {
    auto& text = rt.root().AddChild("Label").AddComponent<Text>();
    text.fontSize = 40;
    text.text = "12:34";
    // The test font advances half the font size per character, so five take 100; a line is 1.2
    // times the size, 48.
    EXPECT_FLOAT_EQ(text.PreferredWidth(), 5 * 20);
    EXPECT_FLOAT_EQ(text.PreferredHeight(), 48);
}

}  // namespace

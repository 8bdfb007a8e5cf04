// The keyboard edit of a text field, as the desktop feeds it, and the UTF-8
// rules underneath it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/runtime.h"
#include "platform/engine/text_edit.h"
#include "platform/engine/utf8.h"
#include "support/test_runtime.h"

namespace {

TEST(Utf8Test, CountsCutsAndPopsByCodePoint) {
    const std::string mixed = "aあ\xF0\x9F\x8C\x99z";  // 1 + 3 + 4 + 1 bytes
    EXPECT_EQ(Utf8CodePoints(mixed), 4u);
    EXPECT_EQ(Utf8PrefixBytes(mixed, 0), 0u);
    EXPECT_EQ(Utf8PrefixBytes(mixed, 2), 4u);
    EXPECT_EQ(Utf8PrefixBytes(mixed, 3), 8u);
    EXPECT_EQ(Utf8PrefixBytes(mixed, 99), mixed.size());

    std::string s = mixed;
    Utf8PopBack(s);
    EXPECT_EQ(s, "aあ\xF0\x9F\x8C\x99");
    Utf8PopBack(s);
    EXPECT_EQ(s, "aあ");
    std::string empty;
    Utf8PopBack(empty);
    EXPECT_EQ(empty, "");
}

TEST(Utf8Test, BrokenSequencesCountAsSingleBytes) {
    struct Case {
        std::string text;
        size_t at, length;
    } cases[] = {
        {"a", 0, 1},
        {"あ", 0, 3},
        {"\xE3\x81", 0, 1},  // cut short
        {"\xE3"
         "a",
         0, 1},
        {"\x81", 0, 1},
        {"\xFF", 0, 1},  // broken, stray, never a lead
        {"\xC3\xA9", 0, 2},
        {"\xF0\x9F\x8C\x99", 0, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8SequenceLength(c.text, c.at), c.length) << c.text;
}

class TextEditTest : public ::testing::Test {
protected:
    // A 400x100 text field centred on the canvas, limited to five code points.
    void SetUp() override {
        fieldObj = &rt.root().AddChild("Field");
        fieldObj->rect.anchorMin = fieldObj->rect.anchorMax = {0.5f, 0.5f};
        fieldObj->rect.sizeDelta = {400, 100};
        fieldObj->AddComponent<Image>();
        field = &fieldObj->AddComponent<InputField>();
        field->characterLimit = 5;
        field->SetTextWithoutNotify("abc");
        field->onEndEdit = [this](const std::string& text) { ended.push_back(text); };
        rt.Boot();
    }
    Vec2 centre() const { return rt.referenceResolution() * 0.5f; }

    TestRuntime t;
    Runtime& rt = t.rt;
    GameObject* fieldObj = nullptr;
    InputField* field = nullptr;
    std::vector<std::string> ended;
    TextEditSession edit{rt};
};

TEST_F(TextEditTest, BeginsOnlyOnAnEnabledFieldAndOnlyOnce) {
    EXPECT_FALSE(edit.BeginAt({10, 10}));
    field->enabled = false;
    EXPECT_FALSE(edit.BeginAt(centre()));
    field->enabled = true;
    EXPECT_TRUE(edit.BeginAt(centre()));
    EXPECT_TRUE(edit.Active());
    EXPECT_FALSE(edit.BeginAt(centre()));
}

TEST_F(TextEditTest, TypingKeepsToTheLimitInCodePointsAndReturnCommits) {
    ASSERT_TRUE(edit.BeginAt(centre()));
    edit.Type("dあい");  // room for two more
    EXPECT_EQ(field->text, "abcdあ");
    edit.Type("z");
    EXPECT_EQ(field->text, "abcdあ");
    edit.Backspace();
    EXPECT_EQ(field->text, "abcd");
    EXPECT_TRUE(ended.empty());
    edit.KeyDown(Key::Return);
    EXPECT_FALSE(edit.Active());
    EXPECT_EQ(ended, (std::vector<std::string>{"abcd"}));
}

TEST_F(TextEditTest, EscapeEndsTheEditWithTheOldTextBack) {
    ASSERT_TRUE(edit.BeginAt(centre()));
    edit.Backspace();
    edit.Type("Z");
    EXPECT_EQ(field->text, "abZ");
    edit.KeyDown(Key::Escape);
    EXPECT_FALSE(edit.Active());
    EXPECT_EQ(field->text, "abc");
    EXPECT_TRUE(ended.empty());
}

TEST_F(TextEditTest, UpAndDownCommitThenStepTheControl) {
    ASSERT_TRUE(edit.BeginAt(centre()));
    edit.Type("1");
    edit.KeyDown(Key::Down);
    EXPECT_EQ(ended, (std::vector<std::string>{"abc1"}));
    rt.Frame(1 / 60.f);
    EXPECT_EQ(rt.input().keysDown(), (std::vector<Key>{Key::Down}));
}

TEST_F(TextEditTest, AFieldDestroyedDuringTheEditEndsItUntouched) {
    ASSERT_TRUE(edit.BeginAt(centre()));
    EXPECT_FALSE(edit.ForgetIfGone());
    rt.Destroy(*fieldObj);
    rt.Frame(1 / 60.f);
    EXPECT_TRUE(edit.ForgetIfGone());
    EXPECT_FALSE(edit.Active());
    EXPECT_TRUE(ended.empty());
}

TEST_F(TextEditTest, KeysAfterTheFieldWentAwayDoNotReachIt) {
    using Feed = void (*)(TextEditSession&);
    const Feed feeds[] = {
        [](TextEditSession& e) { e.Type("x"); },
        [](TextEditSession& e) { e.Backspace(); },
        [](TextEditSession& e) { e.KeyDown(Key::Return); },
        [](TextEditSession& e) { e.End(true); },
    };
    for (Feed feed : feeds) {
        TestRuntime other;
        GameObject& o = other.rt.root().AddChild("Field");
        o.rect.Stretch();
        o.AddComponent<Image>();
        bool endEdit = false;
        o.AddComponent<InputField>().onEndEdit = [&](const std::string&) { endEdit = true; };
        other.rt.Boot();
        TextEditSession session(other.rt);
        ASSERT_TRUE(session.BeginAt({10, 10}));
        other.rt.Destroy(o);
        other.rt.Frame(1 / 60.f);
        feed(session);
        EXPECT_FALSE(session.Active());
        EXPECT_FALSE(endEdit);
    }
}

}  // namespace

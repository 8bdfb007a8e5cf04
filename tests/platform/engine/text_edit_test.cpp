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
    // The prefix length is in bytes, the argument in code points: 2 points take 1 + 3 = 4 bytes
    // and 3 take 8. A count past the end, such as 99, gives the whole 9 bytes.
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
    // Popping from an empty string has to leave it alone rather than step before its start.
    Utf8PopBack(empty);
    EXPECT_EQ(empty, "");
}

TEST(Utf8Test, BrokenSequencesCountAsSingleBytes) {
    // One literal below is split in two because a hex escape takes every hex digit that follows:
    // "\xE3a" in one piece would read the letter as part of the number.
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
    // A broken sequence gives 1, not 0, so code that steps through text by this length still moves
    // forward on bad bytes.
    for (const Case& c : cases) EXPECT_EQ(Utf8SequenceLength(c.text, c.at), c.length) << c.text;
}

TEST(Utf8Test, EscapeControlsLeavesTextAndEscapesWhatCouldSteerATerminal) {
    struct Case {
        std::string text, escaped;
    } cases[] = {
        {"plain ルミナベル \xF0\x9F\x8C\x99 C:\\x", "plain ルミナベル \xF0\x9F\x8C\x99 C:\\x"},
        {"a\x1b[31mred", "a\\x1b[31mred"},
        {"one\ntwo\rthree\tfour", "one\\x0atwo\\x0dthree\\x09four"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"del\x7f", "del\\x7f"},
        {"\xC2\x9B"
         "2J",
         "\\xc2\\x9b2J"},                     // C1 CSI
        {"\xC2\xA0nbsp", "\xC2\xA0nbsp"},     // the first printable past C1
        {"\xFF\xE3\x81", "\\xff\\xe3\\x81"},  // not UTF-8
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeControls(c.text), c.escaped) << c.text;
}

class TextEditTest : public ::testing::Test {
protected:
    // A 400x100 text field centred on the canvas, limited to five code points.
    void SetUp() override {
        fieldObj = &rt.root().AddChild("Field");
        // With both anchors on the same point, sizeDelta is the full size of the field rather than
        // a margin against its parent.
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
    // Members are initialised in the order they are declared, so t has to stand above rt, and rt
    // above edit, which calls into it.
    Runtime& rt = t.rt;
    GameObject* fieldObj = nullptr;
    InputField* field = nullptr;
    std::vector<std::string> ended;
    TextEditSession& edit = rt.textEdit();  // the one the runtime's keys and focus reach
};

TEST_F(TextEditTest, BeginsOnlyOnAnEnabledFieldAndOnlyOnce) {
    // This point lies near the corner, outside the centred field, so there is nothing to edit.
    EXPECT_FALSE(edit.BeginAt({10, 10}));
    field->enabled = false;
    EXPECT_FALSE(edit.BeginAt(centre()));
    field->enabled = true;
    EXPECT_TRUE(edit.BeginAt(centre()));
    EXPECT_TRUE(edit.Active());
    // The first edit is still running, and a second begin on the same field is refused rather than
    // restarting it.
    EXPECT_FALSE(edit.BeginAt(centre()));
}

TEST_F(TextEditTest, TypingKeepsToTheLimitInCodePointsAndReturnCommits) {
    ASSERT_TRUE(edit.BeginAt(centre()));
    edit.KeyDown(Key::Right);  // to the end of the text, which stays
    // BeginAt selects the whole text, so without the Right above this would replace "abc". The
    // limit of 5 counts code points: "abc" and "d" and "あ" fill it, though they take 7 bytes, and
    // "い" is dropped.
    edit.Type("dあい");        // room for two more
    EXPECT_EQ(field->text, "abcdあ");
    edit.Type("z");
    EXPECT_EQ(field->text, "abcdあ");
    edit.Backspace();
    EXPECT_EQ(field->text, "abcd");
    // Typing and erasing change the field at once, but onEndEdit waits for the commit.
    EXPECT_TRUE(ended.empty());
    edit.KeyDown(Key::Return);
    EXPECT_FALSE(edit.Active());
    EXPECT_EQ(ended, (std::vector<std::string>{"abcd"}));
}

TEST_F(TextEditTest, EscapeEndsTheEditWithTheOldTextBack) {
    ASSERT_TRUE(edit.BeginAt(centre()));
    edit.KeyDown(Key::Right);
    edit.Backspace();
    edit.Type("Z");
    EXPECT_EQ(field->text, "abZ");
    // The field already shows "abZ", so Escape has to put back the text held from the start of the
    // edit, and it does so without calling onEndEdit.
    edit.KeyDown(Key::Escape);
    EXPECT_FALSE(edit.Active());
    EXPECT_EQ(field->text, "abc");
    EXPECT_TRUE(ended.empty());
}

TEST_F(TextEditTest, UpAndDownCommitThenStepTheControl) {
    ASSERT_TRUE(edit.BeginAt(centre()));
    edit.KeyDown(Key::Right);
    edit.Type("1");
    // Down does two things: it commits the text and stays queued as a key press, which the
    // controls see in the next frame.
    edit.KeyDown(Key::Down);
    EXPECT_EQ(ended, (std::vector<std::string>{"abc1"}));
    rt.Frame(1 / 60.f);
    EXPECT_EQ(rt.input().keysDown(), (std::vector<Key>{Key::Down}));
}

TEST_F(TextEditTest, TypingReplacesTheSelectedTextAndEditsAtTheCaret) {
    struct Step {
        const char* what;
        void (*feed)(TextEditSession&);
        const char* text;
        size_t caret;
        bool selected;
    };
    const Step steps[] = {
        {"begin selects all", [](TextEditSession&) {}, "abc", 3, true},
        {"typing replaces", [](TextEditSession& e) { e.Type("xy"); }, "xy", 2, false},
        {"left", [](TextEditSession& e) { e.KeyDown(Key::Left); }, "xy", 1, false},
        {"typed at the caret", [](TextEditSession& e) { e.Type("あ"); }, "xあy", 2, false},
        {"delete after", [](TextEditSession& e) { e.Delete(); }, "xあ", 2, false},
        {"backspace before", [](TextEditSession& e) { e.Backspace(); }, "x", 1, false},
        {"right stops at the end", [](TextEditSession& e) { e.KeyDown(Key::Right); }, "x", 1, false},
        {"left twice stops at 0",
         [](TextEditSession& e) {
             e.KeyDown(Key::Left);
             e.KeyDown(Key::Left);
         },
         "x", 0, false},
        {"backspace at 0", [](TextEditSession& e) { e.Backspace(); }, "x", 0, false},
        {"typed for End", [](TextEditSession& e) { e.Type("12"); }, "12x", 2, false},
        {"end goes past the last", [](TextEditSession& e) { e.KeyDown(Key::End); }, "12x", 3, false},
        {"home goes before the first", [](TextEditSession& e) { e.KeyDown(Key::Home); }, "12x", 0, false},
        {"typed at home", [](TextEditSession& e) { e.Type("0"); }, "012x", 1, false},
    };
    ASSERT_TRUE(edit.BeginAt(centre()));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.feed(edit);
        EXPECT_EQ(field->text, step.text);
        EXPECT_EQ(edit.Caret(), step.caret);
        EXPECT_EQ(edit.Selected(), step.selected);
    }
}

TEST_F(TextEditTest, ASelectionGoesWithBackspaceOrDeleteAndLeftRightHomeEndDropIt) {
    struct Case {
        Key key;
        bool backspace, del;
        const char* text;
        size_t caret;
    } cases[] = {
        {Key::Left, false, false, "abc", 0}, {Key::Right, false, false, "abc", 3}, {Key::Home, false, false, "abc", 0},
        {Key::End, false, false, "abc", 3},  {Key::Left, true, false, "", 0},      {Key::Left, false, true, "", 0},
    };
    for (const Case& c : cases) {
        TextEditSession& session = rt.textEdit();
        ASSERT_TRUE(session.BeginAt(centre()));
        if (c.backspace) session.Backspace();
        else if (c.del) session.Delete();
        else session.KeyDown(c.key);
        EXPECT_EQ(field->text, c.text);
        EXPECT_EQ(session.Caret(), c.caret);
        EXPECT_FALSE(session.Selected());
        session.End(false);
    }
}

TEST_F(TextEditTest, TheCaretAndTheSelectionShowWhileTheEditLasts) {
    GameObject& label = fieldObj->AddChild("Text");
    label.rect.Stretch();
    field->textComponent = &label.AddComponent<Text>();
    field->textComponent->fontSize = 40;  // 20 pixels per ASCII letter in the test metrics
    ASSERT_TRUE(edit.BeginAt(centre()));
    GameObject* caret = label.Find("Caret");
    GameObject* selection = label.Find("Selection");
    ASSERT_TRUE(caret && selection);
    EXPECT_TRUE(selection->activeSelf());
    EXPECT_FALSE(caret->activeSelf());
    edit.KeyDown(Key::Left);  // caret before "abc", 60 wide and centred
    EXPECT_FALSE(selection->activeSelf());
    EXPECT_TRUE(caret->activeSelf());
    // Three letters of 20 pixels make 60, so the centred text starts at -30. One step right adds a
    // letter: -30 + 20 = -10.
    EXPECT_FLOAT_EQ(caret->rect.anchoredPosition.x, -30);
    edit.KeyDown(Key::Right);
    EXPECT_FLOAT_EQ(caret->rect.anchoredPosition.x, -10);
    edit.End(true);
    // The caret and selection objects are looked for only after a frame has run, not straight
    // after End.
    rt.Frame(1 / 60.f);
    EXPECT_EQ(label.Find("Caret"), nullptr);
    EXPECT_EQ(label.Find("Selection"), nullptr);
}

TEST_F(TextEditTest, ReturnTabAndEscapeEndTheEditAndGoOnToTheControls) {
    const Key keys[] = {Key::Return, Key::Tab, Key::BackTab, Key::Escape};
    for (Key key : keys) {
        SCOPED_TRACE(int(key));
        // Cleared for each key, so the size checked below counts the commits of this key alone.
        ended.clear();
        field->SetTextWithoutNotify("abc");
        ASSERT_TRUE(edit.BeginAt(centre()));
        // The fresh edit has everything selected, so "9" replaces "abc" instead of following it;
        // that is why a commit leaves just "9".
        edit.Type("9");
        edit.KeyDown(key);
        EXPECT_FALSE(edit.Active());
        EXPECT_EQ(field->text, key == Key::Escape ? "abc" : "9");
        EXPECT_EQ(ended.size(), key == Key::Escape ? 0u : 1u);
        rt.Frame(1 / 60.f);
        EXPECT_EQ(rt.input().keysDown(), (std::vector<Key>{key}));
        edit.End(false);  // Tab came back to the only field and edits it again
    }
}

TEST_F(TextEditTest, AFieldDestroyedDuringTheEditEndsItUntouched) {
    ASSERT_TRUE(edit.BeginAt(centre()));
    EXPECT_FALSE(edit.ForgetIfGone());
    rt.Destroy(*fieldObj);
    rt.Frame(1 / 60.f);  // the frame forgets it at its end
    EXPECT_FALSE(edit.Active());
    // ForgetIfGone reports true only when it drops an edit itself. While the field lives there is
    // nothing to drop, and here the frame has already done it.
    EXPECT_FALSE(edit.ForgetIfGone());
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
        // Stretched over the whole root, the field is hit even at {10, 10}.
        o.rect.Stretch();
        o.AddComponent<Image>();
        bool endEdit = false;
        o.AddComponent<InputField>().onEndEdit = [&](const std::string&) { endEdit = true; };
        other.rt.Boot();
        // This session stands apart from other.rt.textEdit(), so the end of the frame does not
        // clear it. Each feed therefore meets a session whose field is gone and must notice that
        // itself, without touching the field or calling onEndEdit.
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

// The message box built from the real template: sizing from the measured
// text, one- and two-button forms, answers by tap and by key, the blocker
// behind it and its trace.
#include "ui/dialog.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/desktop_input.h"
#include "platform/engine/translated_text.h"
#include "scene/dialog_template.h"
#include "support/box_layout.h"
#include "support/language.h"
#include "support/test_runtime.h"
#include "ui/image_button.h"

namespace {

// Opens message boxes through one DialogManager on a live test runtime, then checks how each box
// is laid out, which answer it gives and when it goes. A test creates a box, runs frames until its
// zoom-in is over, taps or presses a key, and runs on through the zoom-out. Answers arrive in the
// fixture's `answers` through the callback from Record(), and the trace events of the same runtime
// tell the states a box went through. The template has to be registered in a runtime before a box
// can be made there.
const char* kTwoLines = "この内容で決定します。\nよろしいでしょうか？";

struct ExecCounter : ImageButton {
    int execs = 0;
    void Exec() override { ++execs; }
};

class DialogTest : public ::testing::Test {
protected:
    TestRuntime t;
    Runtime& rt = t.rt;
    DialogManager* manager = nullptr;
    std::vector<int> answers;

    void SetUp() override {
        // Registered before a test asks for a box, since without the template the manager returns
        // null, as MissingTemplateCreatesNothing shows.
        RegisterDialogTemplate(rt);
        manager = &rt.root().AddChild("DialogManager").AddComponent<DialogManager>();
        rt.Boot();
        Run(1);  // past the click spacing of fresh buttons
    }
    void Run(float seconds) { t.Run(seconds); }
    void Tap(Vec2 p) {
        // Press and release each get a frame of their own, so a tap costs two frames; the timings
        // in the tests have to count them.
        rt.input().SetFinger(0, p);
        rt.Frame(kFrame);
        rt.input().ReleaseFinger(0);
        rt.Frame(kFrame);
    }
    void Tap(GameObject& o) { Tap(o.WorldCenter()); }
    std::function<void(int)> Record() {
        return [this](int a) { answers.push_back(a); };
    }
    // Opens the two-button box and hands it back fully zoomed in. The null check is an EXPECT
    // because gtest's ASSERT macros need a function that returns void.
    Dialog& YesNo(const std::string& message = kTwoLines) {
        GameObject* box = manager->CreateYesNo(rt.root(), {0, -400}, message, Record());
        EXPECT_NE(box, nullptr);
        Run(0.3f);  // zoomed in
        return *box->GetComponent<Dialog>();
    }
    // Keeps the dialog events in the order they were traced; one without a state shows up as an
    // empty string instead of being skipped.
    std::vector<std::string> TraceStates() const {
        std::vector<std::string> out;
        for (auto& e : t.trace.events)
            if (e.ev == "dialog") out.push_back(e.fields.value("state", ""));
        return out;
    }
};

struct SizeCase {
    const char* message;
    int fontSize;
    Vec2 measured;  // by the test metrics: full-width characters are fontSize wide, lines 1.2 fontSize high
};

// The frame grows by exactly as much as the measured text, so every message
// keeps the same margins; the text and the buttons stay inside it.
TEST_F(DialogTest, FrameGrowsWithTheMeasuredMessageAndHoldsTextAndButtons) {
    // The expected sizes follow from the metrics: kTwoLines has 11 characters in its longer line,
    // so at size 54 it is 594 wide and 2 * 1.2 * 54 = 129.6 high. The narrow a, b and c count
    // half, 20 at size 40.
    const SizeCase cases[] = {
        {"はい", 54, {2 * 54, 1.2f * 54}},
        {kTwoLines, 54, {11 * 54, 2 * 1.2f * 54}},
        {"a\nb\nc", 40, {20, 3 * 1.2f * 40}},
        {"あいうえおかきくけこさしすせ\n1\n2\n3", 54, {14 * 54, 4 * 1.2f * 54}},
    };
    for (bool two : {false, true}) {
        // Negative means not measured yet: the first case sets the margin and the later ones must
        // match it. It starts afresh for each form, so one- and two-button boxes may differ in
        // height around the same text.
        float extraHeight = -1;
        for (const SizeCase& c : cases) {
            SCOPED_TRACE(std::string(c.message) + (two ? " two" : " one"));
            GameObject* box =
                two ? manager->Create(rt.root(), {0, 0}, c.message, "いいえ", "はい", {}, TextAnchor::MiddleCenter,
                                      c.fontSize)
                    : manager->Create(rt.root(), {0, 0}, c.message, "OK", {}, TextAnchor::MiddleCenter, c.fontSize);
            ASSERT_NE(box, nullptr);
            Run(0.3f);
            Dialog& d = *box->GetComponent<Dialog>();
            EXPECT_EQ(d.MessageText->fontSize, c.fontSize);
            EXPECT_EQ(d.MessageText->text, c.message);
            Vec2 frame = d.Message->rect.sizeDelta;
            if (extraHeight < 0) extraHeight = frame.y - c.measured.y;
            EXPECT_NEAR(frame.y - c.measured.y, extraHeight, 1e-3);
            // The width has a lower bound where the height must match, so a frame wider than a
            // short message needs still passes.
            EXPECT_GE(frame.x, c.measured.x + 2 * kBoxTextMargin);
            EXPECT_EQ(BoxLayoutFaults(d, rt.referenceResolution()), std::vector<std::string>{});
            rt.Destroy(*box);
            Run(0.1f);
        }
    }
}

// However long a message grows, the box stays whole on the canvas: the font
// shrinks to fit, and a box asked for near an edge moves in.
TEST_F(DialogTest, LongMessagesAndBoxesNearTheEdgeStayOnTheCanvas) {
    std::string wide;
    for (int i = 0; i < 40; ++i) wide += "あ";
    std::string tall;
    for (int i = 0; i < 30; ++i) tall += "行\n";
    struct EdgeCase {
        std::string message;
        Vec2 pos;
    };
    const EdgeCase cases[] = {
        {wide, {0, 0}},
        {tall, {0, 0}},
        {kTwoLines, {0, 900}},
        {kTwoLines, {0, -900}},
        {kTwoLines, {600, 0}},
        {kTwoLines, {-600, 0}},
        {wide + "\n" + tall, {300, -700}},
    };
    for (const EdgeCase& c : cases) {
        // The cut counts bytes: 12 of them are four three-byte characters, or three of the
        // four-byte lines in `tall`, so no character is split in the trace.
        SCOPED_TRACE(c.message.substr(0, 12) + " at " + std::to_string(c.pos.x) + "," + std::to_string(c.pos.y));
        GameObject* box = manager->CreateYesNo(rt.root(), c.pos, c.message, Record());
        ASSERT_NE(box, nullptr);
        Run(0.3f);
        Dialog& d = *box->GetComponent<Dialog>();
        EXPECT_EQ(BoxLayoutFaults(d, rt.referenceResolution()), std::vector<std::string>{});
        EXPECT_EQ(d.MessageText->text, c.message);  // smaller, never cut
        rt.Destroy(*box);
        Run(0.1f);
    }
}

TEST_F(DialogTest, OpenSetsAlignmentAlphaAndPositionAndZoomsIn) {
    // The last argument is an alpha from 0 to 255: 51 / 255 gives the 0.2 checked below.
    GameObject* box = manager->Create(rt.root(), {30, -400}, "msg", "OK", {}, TextAnchor::UpperLeft, 40, 51);
    ASSERT_NE(box, nullptr);
    Dialog& d = *box->GetComponent<Dialog>();
    EXPECT_EQ(d.MessageText->alignment, TextAnchor::UpperLeft);
    EXPECT_FLOAT_EQ(d.Message->GetComponent<Image>()->color.a, 0.2f);
    EXPECT_EQ(box->rect.anchoredPosition, (Vec2{30, -400}));
    // No frame has run yet, so the box is still at the zero scale its zoom starts from. It is
    // between half and full size after 0.1 s and at full size by 0.25 s.
    EXPECT_EQ(box->rect.localScale.x, 0);
    Run(0.1f);
    EXPECT_GT(box->rect.localScale.x, 0.5f);
    EXPECT_LT(box->rect.localScale.x, 1);
    Run(0.15f);
    EXPECT_FLOAT_EQ(box->rect.localScale.x, 1);
}

TEST_F(DialogTest, OneButtonBoxHidesTheSecondButton) {
    GameObject* box = manager->Create(rt.root(), {0, -400}, "通知", "はい");
    Dialog& d = *box->GetComponent<Dialog>();
    EXPECT_TRUE(d.Select1->activeSelf());
    EXPECT_FALSE(d.Select2->activeSelf());  // the template shows it
    EXPECT_EQ(d.Select1->rect.anchoredPosition.x, 0);
    EXPECT_EQ(d.Select1Text->text, "はい");

    // Made while the one-button box is still open: the button hidden there must show here, and the
    // pair sits 240 to either side of the centre.
    Dialog& two = YesNo();
    EXPECT_TRUE(two.Select2->activeSelf());
    EXPECT_EQ(two.Select1->rect.anchoredPosition.x, -240);
    EXPECT_EQ(two.Select2->rect.anchoredPosition.x, 240);
    EXPECT_EQ(two.Select1->rect.anchoredPosition.y, two.Select2->rect.anchoredPosition.y);
    EXPECT_EQ(two.Select1Text->text, "いいえ");
    EXPECT_EQ(two.Select2Text->text, "はい");
}

// A box that only tells something answers with 閉じる, "OK" in English (not
// the settings' "Close"), and keeps that word when the language changes while it is open.
TEST_F(DialogTest, ANoticeAnswersWithItsOwnWordInEachLanguage) {
    struct Case {
        Language opened, then;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {Language::Japanese, Language::English, "閉じる", "OK"},
        {Language::English, Language::Japanese, "OK", "閉じる"},
    };
    for (const Case& c : cases) {
        ScopedLanguage language(c.opened);
        GameObject* box = manager->CreateNotice(rt.root(), {0, 0}, "通知");
        ASSERT_NE(box, nullptr);
        Dialog& d = *box->GetComponent<Dialog>();
        EXPECT_EQ(d.Select1Text->text, c.before);
        Translation::SetAutomatic(c.then);
        // The open box is relabelled in place by walking the tree; `d` is the same dialog before
        // and after.
        RetranslateTree(rt.root(), rt.resources());
        EXPECT_EQ(d.Select1Text->text, c.after);
        rt.Destroy(*box);
        Run(0.1f);
    }
}

TEST_F(DialogTest, YesAnswersOneOnceAndTheBoxGoesAfterItsZoomOut) {
    Dialog& d = YesNo();
    GameObject& box = d.gameObject();
    GameObject& no = *d.Select1;
    Tap(*d.Select2);
    EXPECT_EQ(answers, (std::vector<int>{1}));
    // The other button during the zoom-out must not answer a second time.
    Run(0.05f);
    Tap(no.WorldCenter());
    Run(0.05f);
    EXPECT_EQ(answers, (std::vector<int>{1}));
    // Some eight frames after the answer, about 0.13 s, the box still exists; six more and it is
    // gone, so the zoom-out ends between the two.
    EXPECT_FALSE(box.IsDestroyed());
    Run(0.1f);
    EXPECT_EQ(rt.root().Find("Dialog"), nullptr);
    EXPECT_EQ(TraceStates(), (std::vector<std::string>{"open", "answer", "closed"}));
}

TEST_F(DialogTest, NoAnswersAnotherNumber) {
    Dialog& d = YesNo();
    Tap(*d.Select1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_NE(answers[0], 1);
}

TEST_F(DialogTest, BoxWithoutCallbackClosesOnItsButton) {
    GameObject* box = manager->Create(rt.root(), {0, -400}, "通知", "はい");
    Run(0.3f);
    Tap(*box->GetComponent<Dialog>()->Select1);
    Run(0.3f);
    EXPECT_EQ(rt.root().Find("Dialog"), nullptr);
    // The blocker has to go with the box, or it would go on taking the taps meant for the screen.
    EXPECT_EQ(rt.root().Find("DialogBlocker"), nullptr);
}

TEST_F(DialogTest, TapsOutsideTheBoxReachNothingUntilItCloses) {
    GameObject& under = rt.root().AddChild("Under");
    under.rect.anchoredPosition = {-400, 800};  // near the top left, far from the box
    under.rect.sizeDelta = {200, 200};
    under.AddComponent<Image>();
    auto& button = under.AddComponent<ExecCounter>();
    Run(0.1f);
    // Opened after `under` was added, with the button already past its click spacing, so a count
    // of 0 comes from the blocker and not from a click dropped as too soon.
    Dialog& d = YesNo();
    Tap(under);
    Tap(*d.Message);  // the frame itself answers nothing either
    EXPECT_EQ(button.execs, 0);
    EXPECT_TRUE(answers.empty());
    Tap(*d.Select2);
    Run(0.3f);
    Tap(under);
    EXPECT_EQ(button.execs, 1);
}

TEST_F(DialogTest, OpenTraceCarriesTheMessageAndLabels) {
    YesNo();
    ASSERT_FALSE(t.trace.events.empty());
    const auto& open = t.trace.events.back();
    EXPECT_EQ(open.ev, "dialog");
    EXPECT_EQ(open.fields["message"], kTwoLines);
    EXPECT_EQ(open.fields["labels"], (nlohmann::json{"いいえ", "はい"}));
}

TEST_F(DialogTest, MissingTemplateCreatesNothing) {
    // A second runtime without the template; the registration in SetUp belongs to the fixture's
    // runtime and does not reach this one.
    TestRuntime bare;
    DialogManager& m = bare.rt.root().AddChild("DialogManager").AddComponent<DialogManager>();
    bare.rt.Boot();
    EXPECT_EQ(m.CreateYesNo(bare.rt.root(), {0, 0}, "x"), nullptr);
    ASSERT_FALSE(bare.log.lines.empty());
    EXPECT_NE(bare.log.lines.back().find("Prefab/Dialog"), std::string::npos);
}

// --- keys on the desktop --------------------------------------------------------------------

SDL_Event KeyDown(SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    return e;
}

struct KeyCase {
    bool twoButtons;
    SDL_Keycode key;
    int expected;
};

TEST_F(DialogTest, ReturnAndEscapeAnswerOnTheDesktop) {
    const KeyCase cases[] = {
        {true, SDLK_RETURN, 1},  {true, SDLK_KP_ENTER, 1},
        {true, SDLK_ESCAPE, 0},  {false, SDLK_RETURN, 7},  // the only button, whatever it answers
        {false, SDLK_ESCAPE, 7},
    };
    DesktopInput input(rt);
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + (c.twoButtons ? " two" : " one"));
        answers.clear();
        GameObject* box = c.twoButtons ? manager->CreateYesNo(rt.root(), {0, -400}, "?", Record())
                                       : manager->Create(rt.root(), {0, -400}, "!", "はい", Record());
        // A number other than 1 and 0 shows that the key goes through the button and takes its
        // answer, where a fixed value per key would fail.
        if (!c.twoButtons) box->GetComponent<Dialog>()->Select1->GetComponent<DialogButton>()->select = 7;
        Run(0.3f);
        input.Handle(KeyDown(c.key));
        // The first key needs its frame so that the box is already closing when the second
        // arrives.
        rt.Frame(kFrame);
        input.Handle(KeyDown(c.key));  // the box is closing: no second answer
        Run(0.3f);
        EXPECT_EQ(answers, (std::vector<int>{c.expected}));
        EXPECT_EQ(rt.root().Find("Dialog"), nullptr);
    }
}

TEST_F(DialogTest, KeysGoToTheTopmostBoxOnly) {
    std::vector<int> lower;
    manager->CreateYesNo(rt.root(), {0, 0}, "下", [&](int a) { lower.push_back(a); });
    YesNo("上");
    rt.input().PressKey(Key::Return);
    // Long enough for the upper box to answer and go, which makes the lower one topmost for
    // Escape.
    Run(0.3f);
    EXPECT_EQ(answers, (std::vector<int>{1}));
    EXPECT_TRUE(lower.empty());
    rt.input().PressKey(Key::Escape);
    Run(0.3f);
    EXPECT_EQ(lower, (std::vector<int>{0}));
}

}  // namespace

// The share sheet drawn in the scene: keys and taps pick a target or cancel,
// the answer names the target, a failed target is not shared, and the sheet
// is modal for keys.
#include "platform/services/share_sheet.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/resources.h"
#include "platform/services/notice_toast.h"
#include "support/test_runtime.h"

namespace {

struct Answer {
    ShareStatus status;
    std::string target;
};

// Stands in for the rest of the scene. It would accept any key that reached it, so a count of zero
// proves that the open sheet let none through.
struct KeyCounter : Component, KeyHandler {
    int keys = 0;
    bool OnKeyDown(Key) override {
        ++keys;
        return true;
    }
};

class ShareSheetTest : public ::testing::Test {
protected:
    TestRuntime t;
    Runtime& rt = t.rt;
    std::vector<std::string> ran;
    // Read when the second target runs, not when the sheet is built, so a test may change it at
    // any time before the pick.
    bool failSecond = false;
    // Three rows, numbered from 0. The first succeeds and says nothing, the second leaves a notice
    // either way and an error on failure, and the last has no function, which makes picking it a
    // cancel. The lambdas capture `this` and use `ran` and `failSecond`, so both are declared
    // above.
    ModalShareSheet sheet{{
        {"いち", "One", "", [this](const ShareRequest&, ShareTargetReport&) { return ran.push_back("One"), true; }},
        {"に", "Two", "",
         [this](const ShareRequest&, ShareTargetReport& report) {
             ran.push_back("Two");
             if (failSecond) report.error = "it broke";
             report.notice = failSecond ? "できませんでした" : "できました";
             return !failSecond;
         }},
        {"キャンセル", "", "", nullptr},
    }};
    std::vector<Answer> answers;
    KeyCounter* below = nullptr;

    // The counter is in the scene before any sheet opens, and the sheet is attached to the runtime
    // before the first Open, which needs a scene to build its panel in.
    ShareSheetTest() {
        below = &rt.root().AddChild("Below").AddComponent<KeyCounter>();
        sheet.Attach(&rt);
        rt.Boot();
        rt.Frame(kFrame);
    }
    void Open(std::string text = "ただ今、7時5分だぞ。 #ミモザ工房 #ルミナベル") {
        sheet.Open({{}, "ルミナベル", std::move(text), "https://example.org/"},
                   [this](ShareStatus s, const std::string& target) {
                       answers.push_back({s, target});
                   });
        // Without this frame the panel would not have started when the first key or tap arrives.
        rt.Frame(kFrame);  // the panel starts
    }
    void Keys(std::initializer_list<Key> keys) {
        // One frame per key, so every press is handled by itself and the highlight has moved
        // before the next one.
        for (Key k : keys) {
            rt.input().PressKey(k);
            rt.Frame(kFrame);
        }
    }
    // Touch and release fall in separate frames, so the scene sees the finger down before it sees
    // it lifted.
    void Tap(Vec2 at) {
        rt.input().SetFinger(0, at);
        rt.Frame(kFrame);
        rt.input().ReleaseFinger(0);
        rt.Frame(kFrame);
    }
    GameObject* Sheet() const { return rt.root().Find(ShareSheetPanel::kObjectName); }
};

TEST_F(ShareSheetTest, KeysMoveTheHighlightAndPickOrCancel) {
    struct Case {
        std::vector<Key> keys;
        ShareStatus status;
        const char* target;
    };
    // The highlight starts on the first row and wraps at both ends. Down three times goes 0, 1, 2,
    // 0 and picks "One", while Up goes from 0 straight to 2, the cancel row. Escape cancels
    // wherever the highlight is.
    const Case cases[] = {
        {{Key::Return}, ShareStatus::Shared, "One"},
        {{Key::Down, Key::Return}, ShareStatus::Shared, "Two"},
        {{Key::Down, Key::Down, Key::Down, Key::Return}, ShareStatus::Shared, "One"},  // wraps to the top
        {{Key::Up, Key::Return}, ShareStatus::NotShared, ""},                          // wraps to cancel
        {{Key::Down, Key::Escape}, ShareStatus::NotShared, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.target) + " after " + std::to_string(c.keys.size()) + " keys");
        // All cases share one fixture and one sheet, so old answers must go first. This also shows
        // that a sheet can be opened again after it has closed.
        answers.clear();
        Open();
        for (Key k : c.keys) Keys({k});
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].status, c.status);
        EXPECT_EQ(answers[0].target, c.target);
        // Once the answer is given, both the scene object and the sheet's own pointer to its panel
        // must be gone.
        EXPECT_EQ(Sheet(), nullptr);
        EXPECT_EQ(sheet.panel(), nullptr);
    }
    EXPECT_EQ(below->keys, 0);  // the sheet kept every key
}

TEST_F(ShareSheetTest, ATapPicksARowAndATapBesideThePanelCancels) {
    Open();
    // Target rows count from 0, so Target1 is the second one, "Two".
    GameObject* row = rt.root().Find("ShareSheet/Panel/Target1");
    ASSERT_NE(row, nullptr);
    Tap(row->WorldCenter());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].target, "Two");

    Open();
    // Picks a point 400 above the centre, still on the panel but away from the rows. Y grows
    // upwards, as the tap above the panel at 1850 shows.
    Tap(rt.root().Find("ShareSheet/Panel")->WorldCenter() + Vec2{0, 400});  // the panel itself: nothing
    EXPECT_EQ(answers.size(), 1u);
    Tap({540, 1850});  // above the panel
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1].status, ShareStatus::NotShared);
}

TEST_F(ShareSheetTest, AFailedTargetIsNotSharedAndLogged) {
    failSecond = true;
    Open();
    Keys({Key::Down, Key::Return});
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, ShareStatus::NotShared);
    // The target's name is passed on even though the status is NotShared, so the caller can tell a
    // failed target from a cancel, where the name is empty.
    EXPECT_EQ(answers[0].target, "Two");
    EXPECT_EQ(t.log.lines.back(), "Share: Two: it broke");
}

TEST_F(ShareSheetTest, WhatATargetHasToSayShowsAsANoticeThatGoesByItself) {
    // An absent, destroyed or inactive toast counts as no notice and gives an empty string, so
    // callers need no null checks of their own.
    auto notice = [this]() -> std::string {
        GameObject* o = rt.root().Find(NoticeToast::kObjectName);
        if (!o || o->IsDestroyed() || !o->activeInHierarchy()) return "";
        Text* text = o->GetComponentInChildren<Text>();
        return text ? text->text : "";
    };
    Open();
    Keys({Key::Return});  // a target with nothing to say
    EXPECT_EQ(notice(), "");

    // Success and failure are both announced, each with its own text, and the second round also
    // shows that a new notice can appear after the first one has gone.
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "failed" : "done");
        failSecond = fail;
        Open();
        Keys({Key::Down, Key::Return});
        EXPECT_EQ(notice(), fail ? "できませんでした" : "できました");
        GameObject* shown = rt.root().Find(NoticeToast::kObjectName);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->layer, Layer::UI);
        EXPECT_EQ(rt.HandlerAt(shown->WorldCenter()), nullptr) << "it takes no touches";
        // Runs past the standing time and the fade, with a tenth of a second to spare, after which
        // the toast must have removed itself.
        t.Run(NoticeToast::StandSeconds(1) + NoticeToast::kFadeSeconds + 0.1f);
        EXPECT_EQ(rt.root().Find(NoticeToast::kObjectName), nullptr);
    }
}

TEST_F(ShareSheetTest, ASecondNoticeReplacesTheFirst) {
    NoticeToast::Show(rt, "ひとつめ");
    rt.Frame(kFrame);
    NoticeToast::Show(rt, "ふたつめ");
    rt.Frame(kFrame);
    int notices = 0;
    // Counts the direct children of the root, because Find returns a single object and would not
    // reveal a second toast.
    for (auto& child : rt.root().children()) notices += child->name() == NoticeToast::kObjectName;
    EXPECT_EQ(notices, 1);
}

TEST_F(ShareSheetTest, ThePreviewIsThePictureAveragedDownToItsFrame) {
    // Stripes one pixel wide: sampled, a thumbnail shows stripes or one colour; averaged, an even grey.
    Picture stripes;
    stripes.width = 1080;
    stripes.height = 1920;
    stripes.rgba.resize(size_t(stripes.width) * stripes.height * 4);
    for (int y = 0; y < stripes.height; ++y)
        for (int x = 0; x < stripes.width; ++x) {
            // Even columns are black and odd ones white, so the mean over an even number of
            // columns is 127.5.
            uint8_t v = x % 2 ? 255 : 0;
            uint8_t* p = &stripes.rgba[(size_t(y) * stripes.width + x) * 4];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    std::string path = t.folder.path + "/post.png";
    std::string error;
    ASSERT_TRUE(t.storage.WriteFileAtomic(path, EncodePngRgb(stripes), &error)) << error;
    sheet.Open({{path}, "ルミナベル", "#ルミナベル", ""}, nullptr);
    rt.Frame(kFrame);
    GameObject* preview = rt.root().Find("ShareSheet/Panel/PreviewFrame/Preview");
    ASSERT_NE(preview, nullptr);
    Image* image = preview->GetComponent<Image>();
    ASSERT_TRUE(image && image->sprite);
    const Picture* shown = image->sprite->Pixels();
    ASSERT_TRUE(shown && shown->Valid());
    // A height of 360 gives 1080 x 360 / 1920 = 202.5, cut to 202.
    EXPECT_EQ(shown->width, 202);
    EXPECT_EQ(shown->height, 360);
    for (size_t i = 0; i < shown->rgba.size(); i += 4) {
        // About 5.3 source columns fall on one preview pixel, so black and white do not always
        // balance: three white columns out of five give 153, which is 25.5 off the mean. The
        // tolerance of 30 allows that but still rejects a pixel sampled as 0 or 255.
        ASSERT_NEAR(shown->rgba[i], 127.5, 30) << "pixel " << i / 4;
        ASSERT_EQ(shown->rgba[i + 3], 255);
    }
}

TEST_F(ShareSheetTest, ASecondPostCancelsTheFirstSheet) {
    Open();
    // Opening over an open sheet answers the first caller with NotShared before the new sheet
    // takes its place, so no caller is left waiting. The Return that follows reaches only the
    // second sheet.
    Open();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, ShareStatus::NotShared);
    Keys({Key::Return});
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1].target, "One");
    int sheets = 0;
    for (auto& child : rt.root().children()) sheets += child->name() == ShareSheetPanel::kObjectName;
    EXPECT_EQ(sheets, 0);
}

TEST_F(ShareSheetTest, TheSheetShowsThePostAndStaysOutOfCaptures) {
    Open();
    GameObject* text = rt.root().Find("ShareSheet/Panel/Text");
    ASSERT_NE(text, nullptr);
    std::string shown = text->GetComponent<Text>()->text;
    std::string joined;
    // Line breaks and spaces are dropped so that the comparison does not depend on where the text
    // wraps. Going byte by byte is fine for UTF-8, where no byte of a multi-byte character equals
    // a space or a newline. That wrapping happened at all is checked separately below.
    for (char ch : shown)
        if (ch != '\n' && ch != ' ') joined += ch;  // a space at a line break goes
    EXPECT_EQ(joined, "ただ今、7時5分だぞ。#ミモザ工房#ルミナベルhttps://example.org/");
    EXPECT_NE(shown.find('\n'), std::string::npos);
    EXPECT_EQ(Sheet()->layer, Layer::UI);
    bool traced = false;
    // The link must also appear in the "share" trace event, not just in the text on the panel.
    for (auto& e : t.trace.events) traced |= e.ev == "share" && e.fields["link"] == "https://example.org/";
    EXPECT_TRUE(traced);
}

TEST_F(ShareSheetTest, WithoutARuntimeNothingIsShared) {
    // With no scene to draw in, the callback must still be called, exactly once, instead of
    // leaving the caller without an answer.
    sheet.Attach(nullptr);
    Open();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, ShareStatus::NotShared);
}

TEST(WrapText, LinesStayInsideTheWidthAndKeepEveryCharacter) {
    FixedFontMetrics fonts;  // 40 px a Japanese character at size 40
    struct Case {
        const char* text;
        float width;
        const char* wrapped;
    };
    // At size 40 a width of 120 holds three Japanese characters, hence the break after "う". A
    // newline already in the text starts the count afresh, so "うえお" fits on its line whole.
    const Case cases[] = {
        {"あいうえお", 120, "あいう\nえお"},
        {"あい\nうえお", 120, "あい\nうえお"},
        {"ab cd", 40, "ab\ncd"},  // the space at the break goes
        {"", 100, ""},
        {"あ", 10, "あ"},  // one character wider than the line still stands
    };
    for (const Case& c : cases) EXPECT_EQ(WrapText(fonts, c.text, 40, false, c.width), c.wrapped) << c.text;
}

}  // namespace

// The settings menu's panel changes, opening and closing, over panels that
// note every call they get.
#include "settings/setting_menu_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/bg_manager.h"
#include "support/test_runtime.h"
#include "ui/panel_base.h"

namespace {

// One recorded call. The defaulted comparison lets whole vectors of calls be compared, order
// included.
struct Call {
    int panel;
    std::string op;  // init, in, out
    // For "in" the panel being left, for "out" the panel coming next, with -1 for none; "init"
    // stores 0.
    int arg;         // from or to
    bool operator==(const Call&) const = default;
};

// Notes each call before passing it on to PanelBase, so the list keeps the order in which the
// manager made the calls while the panels still behave as usual.
struct NotingPanel : PanelBase {
    int no = 0;
    // Dereferenced without a check, so it has to be set before the panel gets its first call.
    std::vector<Call>* calls = nullptr;
    void OnInit() override {
        calls->push_back({no, "init", 0});
        PanelBase::OnInit();
    }
    void In(float moveTime, int from) override {
        calls->push_back({no, "in", from});
        PanelBase::In(moveTime, from);
    }
    void Out(float moveTime, int to) override {
        calls->push_back({no, "out", to});
        PanelBase::Out(moveTime, to);
    }
};

class SettingMenuManagerTest : public ::testing::Test {
protected:
    TestRuntime t;
    Runtime& rt = t.rt;
    SettingMenuManager* menu = nullptr;
    CanvasGroup* base = nullptr;
    BGManager* preview = nullptr;
    std::vector<Call> calls;

    // Builds the menu by hand: mask, preview and nine panels, all linked before Boot so that the
    // manager starts with everything in place. A panel's number equals its index in Panels, which
    // is what the expected lists rely on.
    void SetUp() override {
        GameObject& root = rt.root().AddChild("SettingMenu");
        menu = &root.AddComponent<SettingMenuManager>();
        GameObject& mask = root.AddChild("Base");
        mask.AddComponent<Image>();
        base = &mask.AddComponent<CanvasGroup>();
        menu->Base = base;
        GameObject& bg = root.AddChild("BGPreview");
        preview = &bg.AddComponent<BGManager>();
        menu->BGPreview = preview;
        for (int i = 0; i < 9; ++i) {
            GameObject& o = root.AddChild("Panel" + std::to_string(i));
            o.AddComponent<CanvasGroup>();
            auto& panel = o.AddComponent<NotingPanel>();
            panel.no = i;
            panel.calls = &calls;
            menu->Panels.push_back(&panel);
        }
        rt.Boot();
        rt.Frame(TestRuntime::kFrame);
        // Drops whatever was noted during startup, so each test sees only the calls it causes.
        calls.clear();
    }
    // The open state is asked for through a static function, without an instance. Closing here
    // keeps a menu left open by one test from counting as open in the next.
    void TearDown() override {
        if (SettingMenuManager::IsOpen()) menu->Close();
    }
    void Run(float seconds) { t.Run(seconds); }
    // The panel calls without the resets of an opening.
    std::vector<Call> Moves() const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.op != "init") out.push_back(c);
        return out;
    }
};

TEST_F(SettingMenuManagerTest, StartsClosedWithTheMaskAndPreviewHidden) {
    EXPECT_FALSE(SettingMenuManager::IsOpen());
    EXPECT_EQ(menu->ActivePanel(), -1);
    EXPECT_FALSE(base->gameObject().activeSelf());
    EXPECT_EQ(base->alpha, 0);
    EXPECT_FALSE(preview->gameObject().activeSelf());
    EXPECT_EQ(preview->alpha(), 0);
}

// Expects ten calls: "init" for panels 0 to 8, then "in" for panel 0 coming from -1, as no panel
// was active yet. Resets must all come before the first panel appears.
TEST_F(SettingMenuManagerTest, OpeningResetsEveryPanelInOrderThenBringsInTheTopPanel) {
    menu->Open();
    EXPECT_TRUE(SettingMenuManager::IsOpen());
    std::vector<Call> expected;
    for (int i = 0; i < 9; ++i) expected.push_back({i, "init", 0});
    expected.push_back({0, "in", -1});
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(menu->ActivePanel(), 0);
}

// ClothPanel is number 4. Closing sends it out towards -1 but keeps it as the active panel, so the
// next opening treats it as the one being left: 4 goes out to 0, and 0 comes in from 4.
TEST_F(SettingMenuManagerTest, TheNextOpeningSendsOutThePanelLeftAtClosing) {
    menu->Open();
    menu->AppearPanel(SettingMenuManager::Panel::ClothPanel);
    menu->Close();
    EXPECT_FALSE(SettingMenuManager::IsOpen());
    EXPECT_EQ(menu->ActivePanel(), 4);  // closing leaves it where it was
    Run(0.5f);
    menu->Open();
    EXPECT_EQ(Moves(), (std::vector<Call>{
                           {0, "in", -1},
                           {0, "out", 4},
                           {4, "in", 0},    // first opening, one step
                           {4, "out", -1},  // closing: nothing comes in
                           {4, "out", 0},
                           {0, "in", 4},  // next opening
                       }));
}

// The top panel is still the active one after closing, so it comes in "from" itself and no panel
// is sent out.
TEST_F(SettingMenuManagerTest, ReopeningFromTheTopPanelOnlyBringsItInAgain) {
    menu->Open();
    menu->Close();
    calls.clear();
    menu->Open();
    EXPECT_EQ(Moves(), (std::vector<Call>{{0, "in", 0}}));
}

TEST_F(SettingMenuManagerTest, AppearingTheActivePanelOnlyRunsItsIn) {
    menu->Open();
    menu->AppearPanel(3);
    calls.clear();
    menu->AppearPanel(3);
    EXPECT_EQ(calls, (std::vector<Call>{{3, "in", 3}}));
    EXPECT_EQ(menu->ActivePanel(), 3);
}

// Tries one past the end, far past it and a negative number. The loop over calls accepts outgoing
// panels or no calls at all, but no "in"; the active number must stay at 2.
TEST_F(SettingMenuManagerTest, ANumberOutsideThePanelsBringsNothingIn) {
    menu->Open();
    menu->AppearPanel(2);
    calls.clear();
    for (int no : {9, 100, -5}) menu->AppearPanel(no);
    for (const Call& c : calls) EXPECT_EQ(c.op, "out");
    EXPECT_EQ(menu->ActivePanel(), 2);
    EXPECT_EQ(menu->GetPanel(9), nullptr);
    EXPECT_EQ(menu->GetPanel(-1), nullptr);
    EXPECT_EQ(menu->GetPanel(SettingMenuManager::Panel::CharDialog), menu->Panels[8]);
}

// Blocking and visibility change at different times. Clicks are blocked from the call to Open and
// let through from the call to Close, while the object itself stays active until the 0.2 s fade
// has ended.
TEST_F(SettingMenuManagerTest, TheMaskBlocksFromTheOpeningAndHidesAfterTheClosingFade) {
    menu->Open();
    EXPECT_TRUE(base->blocksRaycasts);
    Run(0.05f);
    EXPECT_TRUE(base->gameObject().activeSelf());
    Run(0.15f);
    EXPECT_FLOAT_EQ(base->alpha, 1);

    menu->Close();
    EXPECT_FALSE(base->blocksRaycasts);
    EXPECT_TRUE(base->gameObject().activeSelf());
    Run(0.2f);
    EXPECT_FLOAT_EQ(base->alpha, 0);
    EXPECT_FALSE(base->gameObject().activeSelf());
}

// A closing fade still running must not hide the mask of the next opening.
TEST_F(SettingMenuManagerTest, OpeningDuringTheClosingFadeKeepsTheMask) {
    menu->Open();
    Run(0.2f);
    menu->Close();
    Run(0.05f);
    menu->Open();
    // Long enough for the first fade's end to have passed too, so a late hide would show up in the
    // checks below.
    Run(0.3f);
    EXPECT_TRUE(base->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(base->alpha, 1);
}

// Halfway through hiding, at 0.1 s, the preview must still be active, or its fade would be cut
// off; by 0.2 s it is gone.
TEST_F(SettingMenuManagerTest, ThePreviewShowsWithItsFadeAndHidesAfterIt) {
    menu->ShowBGPreview();
    Run(0.05f);
    EXPECT_TRUE(preview->gameObject().activeSelf());
    Run(0.15f);
    EXPECT_FLOAT_EQ(preview->alpha(), 1);
    menu->HideBGPreview();
    Run(0.1f);
    EXPECT_TRUE(preview->gameObject().activeSelf());
    Run(0.1f);
    EXPECT_FALSE(preview->gameObject().activeSelf());
}

// The return value tells whether the key was used up; false leaves it to other listeners. The last
// press goes through the input and a frame instead of a direct call, so the delivery of the key is
// tested too.
TEST_F(SettingMenuManagerTest, EscapeClosesTheOpenMenuOnly) {
    EXPECT_FALSE(menu->OnKeyDown(Key::Escape));  // closed: left to others
    menu->Open();
    EXPECT_FALSE(menu->OnKeyDown(Key::Return));
    EXPECT_TRUE(SettingMenuManager::IsOpen());
    rt.input().PressKey(Key::Escape);
    rt.Frame(TestRuntime::kFrame);
    EXPECT_FALSE(SettingMenuManager::IsOpen());
}

}  // namespace

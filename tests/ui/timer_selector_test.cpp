// The time and day pickers on the real popup: steps and wraps, typed text,
// the summaries, the weekday mask, submit and cancel, keys and the repeat
// buttons.
#include "ui/timer_selector.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/desktop_input.h"
#include "scene/timer_selector_popup.h"
#include "support/test_runtime.h"

namespace {

// Opens the time and day pickers and checks the numbers they show and the values they submit,
// through direct calls, typed text, keys, touches, the mouse and the wheel. SetUp builds one
// picker of each kind; OpenTime and OpenDay open it with a callback that records into `submits`,
// and Shown() reads the fields and the summary back as one string. Desk turns clicks, keys and
// text into SDL events, which DesktopInput hands to the same runtime. Closing is animated, so
// tests let frames run before they expect a picker to be hidden.
class PickerTest : public ::testing::Test {
protected:
    TestRuntime t;
    Runtime& rt = t.rt;
    TimerSelector* time = nullptr;
    TimerSelector* day = nullptr;
    // One record for both pickers: the day picker has no third value and leaves c at 0. The
    // defaulted == is what lets whole vectors be compared.
    struct Submitted {
        int a, b, c;
        bool operator==(const Submitted&) const = default;
    };
    std::vector<Submitted> submits;

    void SetUp() override {
        time = &BuildTimerSelector(rt.root(), "TimeSelector", true);
        day = &BuildTimerSelector(rt.root(), "DateSelector", false);
        rt.Boot();
        Advance(0.5f);
    }
    void Advance(float seconds) { t.Run(seconds); }
    // Bit i of `dow` is weekday i, with Sunday as bit 0, so 0x3E is Monday to Friday.
    void OpenTime(int h, int m, int dow = 0) {
        time->OpenTime(h, m, dow, [this](int a, int b, int c) { submits.push_back({a, b, c}); });
    }
    void OpenDay(int mon, int d) {
        day->OpenDay(mon, d, [this](int a, int b) { submits.push_back({a, b, 0}); });
    }
    // Gives left|right|summary. A minute is padded to two digits, an hour, month or day is not: 7
    // and 5 read "7|05|7 : 05" as a time and "7|5|7 / 5" as a date.
    static std::string Shown(const TimerSelector& s) {
        return s.LeftNumText->text + "|" + s.RightNumText->text + "|" + s.CenterText->text;
    }
};

enum class Op { LeftUp, LeftDown, RightUp, RightDown };

void Apply(TimerSelector& s, Op op) {
    switch (op) {
    case Op::LeftUp: s.OnLeftUp(); break;
    case Op::LeftDown: s.OnLeftDown(); break;
    case Op::RightUp: s.OnRightUp(); break;
    case Op::RightDown: s.OnRightDown(); break;
    }
}

struct StepCase {
    int left, right;
    Op op;
    const char* shown;
};

TEST_F(PickerTest, HourAndMinuteWrapWithoutTouchingTheOther) {
    // A wrap does not carry: 23:10 up an hour is 0:10, and 5:59 up a minute is 5:00, not 6:00.
    const StepCase cases[] = {
        {23, 10, Op::LeftUp, "0|10|0 : 10"}, {0, 10, Op::LeftDown, "23|10|23 : 10"},
        {5, 59, Op::RightUp, "5|00|5 : 00"}, {5, 0, Op::RightDown, "5|59|5 : 59"},
        {7, 4, Op::RightUp, "7|05|7 : 05"},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.shown);
        OpenTime(c.left, c.right);
        Apply(*time, c.op);
        EXPECT_EQ(Shown(*time), c.shown);
    }
}

TEST_F(PickerTest, DayPickerStepsCutAndWrap) {
    // A month step cuts the day to the new month's length, so 31 January becomes 28 February; a
    // day step wraps inside its month, from 28 February to 1 February. February has 28 days, with
    // no leap day.
    const StepCase cases[] = {
        {1, 31, Op::LeftUp, "2|28|2 / 28"},    // 31 January, month up
        {2, 28, Op::RightUp, "2|1|2 / 1"},     // 28 February, day up
        {2, 1, Op::RightDown, "2|28|2 / 28"},  // 1 February, day down
        {12, 5, Op::LeftUp, "1|5|1 / 5"},     {1, 5, Op::LeftDown, "12|5|12 / 5"}, {4, 30, Op::RightUp, "4|1|4 / 1"},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.shown);
        OpenDay(c.left, c.right);
        Apply(*day, c.op);
        EXPECT_EQ(Shown(*day), c.shown);
    }
}

struct TypedCase {
    bool right;  // which field
    const char* text;
    const char* shown;
};

TEST_F(PickerTest, TypedTimeIsParsedAndBroughtIntoRange) {
    // Out-of-range numbers wrap: 25 - 24 = 1, 75 - 60 = 15. Negative ones are not a plain
    // remainder, since -30 gives 23 where modulo 24 would give 18. Text that is no number counts
    // as 0, and the other field keeps its value.
    const TypedCase cases[] = {
        {false, "25", "1|30|1 : 30"},
        {false, "48", "0|30|0 : 30"},
        {false, "-1", "23|30|23 : 30"},
        {false, "-30", "23|30|23 : 30"},
        {true, "75", "12|15|12 : 15"},
        {true, "120", "12|00|12 : 00"},
        {false, "abc", "0|30|0 : 30"},
        {true, "abc", "12|00|12 : 00"},
        {false, "99999999999", "0|30|0 : 30"},  // beyond int: not a number
        {false, " 7 ", "7|30|7 : 30"},
        {false, "+8", "8|30|8 : 30"},
        {false, "１９", "19|30|19 : 30"},  // typed through a Japanese input method
        {false, "", "0|30|0 : 30"},
    };
    // The logic's rule, for any text; a field holds two characters of it (below).
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.text);
        OpenTime(12, 30);
        // Goes past the input field to the logic, because the field would cut "120" to two
        // characters before it was parsed.
        auto logic = time->sel;
        c.right ? logic->OnRightEdit(*time, c.text) : logic->OnLeftEdit(*time, c.text);
        EXPECT_EQ(Shown(*time), c.shown);
    }
}

TEST_F(PickerTest, AFieldTakesTwoCharactersAndShowsWhatWillBeStored) {
    // The cut comes before the parse: "-30" becomes "-3", and 24 - 3 shows 21, unlike the 23 the
    // whole text gives above.
    const TypedCase cases[] = {
        {true, "530", "12|53|12 : 53"},  // was 0530, shown and stored as 00
        {true, "75", "12|15|12 : 15"},
        {false, "-30", "21|30|21 : 30"},
        {false, "7", "7|30|7 : 30"},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.text);
        OpenTime(12, 30);
        (c.right ? time->RightNumText : time->LeftNumText)->EndEdit(c.text);
        EXPECT_EQ(Shown(*time), c.shown);
    }
}

TEST_F(PickerTest, TypedDateIsClampedNotWrapped) {
    // Where an hour would wrap, a month stops at the end of its range: 13 gives 12 and 0 gives 1.
    // Text that is no number counts as 0 and so ends up at 1 too.
    const TypedCase cases[] = {
        {false, "13", "12|10|12 / 10"}, {false, "0", "1|10|1 / 10"}, {true, "0", "6|1|6 / 1"},
        {true, "31", "6|30|6 / 30"},  // June has 30 days
        {false, "abc", "1|10|1 / 10"},  {true, "abc", "6|1|6 / 1"},  {true, "-5", "6|1|6 / 1"},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.text);
        OpenDay(6, 10);
        (c.right ? day->RightNumText : day->LeftNumText)->EndEdit(c.text);
        EXPECT_EQ(Shown(*day), c.shown);
    }
    OpenDay(4, 10);
    day->RightNumText->EndEdit("31");
    EXPECT_EQ(Shown(*day), "4|30|4 / 30");
}

struct ParseCase {
    const char* text;
    int value;
};

TEST(ParseTypedInt, OnlyWholeIntegersWithinIntCount) {
    // The value is 0 for anything that is not one whole int, including numbers one past either
    // limit. Blanks around it are dropped, the ideographic space U+3000 among them, but not
    // between sign and digits; one sign is allowed, and full-width forms count like the plain
    // ones.
    const ParseCase cases[] = {
        {"2147483647", INT_MAX},
        {"2147483648", 0},
        {"-2147483648", INT_MIN},
        {"-2147483649", 0},
        {"- 5", 0},
        {"++5", 0},
        {"+-5", 0},
        {"5 5", 0},
        {"0x10", 0},
        {"1e3", 0},
        {"3.0", 0},
        {"\t42\n", 42},
        {"－３", -3},
        {"\u30007\u3000", 7},
        {"３\xEF\xBC\xD0", 0},  // a full-width form cut short by a stray byte is no digit
    };
    for (const ParseCase& c : cases) EXPECT_EQ(ParseTypedInt(c.text), c.value) << c.text;
}

TEST_F(PickerTest, OpeningBringsStoredValuesIntoRangeAndLabelsTheNumbers) {
    // Stored times wrap and stored dates are clamped, as with typed ones: 25:75 opens as 1:15,
    // without a carry from the minutes.
    OpenTime(25, 75);
    EXPECT_EQ(Shown(*time), "1|15|1 : 15");
    EXPECT_EQ(time->LeftTitleText->text, "時");
    EXPECT_EQ(time->RightTitleText->text, "分");
    OpenDay(14, 40);
    EXPECT_EQ(Shown(*day), "12|31|12 / 31");
    EXPECT_EQ(day->LeftTitleText->text, "月");
    EXPECT_EQ(day->RightTitleText->text, "日");
}

struct DayBoxCase {
    std::vector<int> boxes;
    int mask;
};

TEST_F(PickerTest, SubmitReadsTheWeekdayMaskFromTheBoxes) {
    // Box i adds 1 << i: boxes 0, 2 and 6 give 1 + 4 + 64 = 69, and all seven give 127.
    const DayBoxCase cases[] = {{{}, 0}, {{0, 1, 2, 3, 4, 5, 6}, 127}, {{0, 2, 6}, 69}};
    for (const DayBoxCase& c : cases) {
        SCOPED_TRACE(c.mask);
        submits.clear();
        // Opened with five days set and then cleared, so a submit that returned the stored mask
        // instead of reading the boxes would fail.
        OpenTime(7, 5, 0x3E);
        for (int i = 0; i < 7; ++i) time->DowCheckGroup->Select(i, false);
        Advance(0.3f);
        for (int i : c.boxes) time->DowCheckGroup->Boxies[size_t(i)]->OnPointerClick({});
        Advance(0.05f);  // a box counts as checked once its fill has begun
        time->OnSubmit();
        EXPECT_EQ(submits, (std::vector<Submitted>{{7, 5, c.mask}}));
        Advance(0.3f);
        EXPECT_FALSE(time->gameObject().activeSelf());
    }
}

TEST_F(PickerTest, OpeningShowsTheStoredWeekdays) {
    OpenTime(7, 0, 69);
    Advance(0.3f);
    EXPECT_EQ(time->DowCheckGroup->GetCheck(), 69u);
}

TEST_F(PickerTest, CancelKeepsNothingAndClosesAfterItsAnimation) {
    OpenTime(7, 0);
    time->OnLeftUp();
    time->OnCancel();
    EXPECT_TRUE(submits.empty());
    EXPECT_TRUE(time->gameObject().activeSelf());  // closing
    time->OnSubmit();                              // too late: it is closing
    Advance(0.25f);
    EXPECT_FALSE(time->gameObject().activeSelf());
    EXPECT_TRUE(submits.empty());
    OpenTime(7, 0);
    EXPECT_EQ(Shown(*time), "7|00|7 : 00");
}

TEST_F(PickerTest, EditsReachOnlyTheCurrentOpening) {
    std::optional<int> first;
    // `first` must stay empty: the second opening replaces this callback, and its submit may call
    // the new one alone.
    time->OpenTime(1, 0, 0, [&](int h, int, int) { first = h; });
    time->OnCancel();
    Advance(0.3f);
    OpenTime(3, 0);
    time->LeftNumText->EndEdit("9");
    time->OnSubmit();
    EXPECT_FALSE(first);
    EXPECT_EQ(submits, (std::vector<Submitted>{{9, 0, 0}}));
}

TEST_F(PickerTest, EmptyCallbackOnlyCloses) {
    day->OpenDay(2, 14, {});
    day->OnSubmit();
    Advance(0.3f);
    EXPECT_FALSE(day->gameObject().activeSelf());
}

TEST_F(PickerTest, KeysConfirmCancelAndStepTheFieldLastTypedInto) {
    OpenTime(7, 5);
    Advance(0.3f);
    // Nothing has been typed yet, so Up steps the hour. The EndEdit on the minute makes that the
    // field the next arrow steps, 30 down to 29.
    rt.input().PressKey(Key::Up);
    rt.Frame(kFrame);
    EXPECT_EQ(Shown(*time), "8|05|8 : 05");
    time->RightNumText->EndEdit("30");
    rt.input().PressKey(Key::Down);
    rt.Frame(kFrame);
    EXPECT_EQ(Shown(*time), "8|29|8 : 29");
    rt.input().PressKey(Key::Return);
    rt.Frame(kFrame);
    EXPECT_EQ(submits, (std::vector<Submitted>{{8, 29, 0}}));
    Advance(0.3f);

    OpenDay(2, 14);
    Advance(0.3f);
    rt.input().PressKey(Key::Escape);
    Advance(0.3f);
    EXPECT_FALSE(day->gameObject().activeSelf());
    EXPECT_EQ(submits.size(), 1u);
    // Hidden pickers take no keys: the tilt gets them.
    rt.input().PressKey(Key::Up);
    rt.Frame(kFrame);
    EXPECT_EQ(rt.input().unhandledKeys(), (std::vector<Key>{Key::Up}));
}

TEST_F(PickerTest, HeldUpButtonRepeatsAndIsResetWhenShownAgain) {
    OpenTime(0, 0);
    Advance(0.3f);
    GameObject& up = *time->gameObject().Find("Selector/RightUp");
    // The finger stays down until CancelAll, across the closing of the picker, so the button gets
    // no release before it is hidden.
    rt.input().SetFinger(0, up.WorldCenter());
    Advance(1);
    EXPECT_EQ(Shown(*time), "0|05|0 : 05");  // five steps in the first second
    time->OnCancel();                        // the box closes under the finger
    Advance(0.3f);
    rt.input().CancelAll();
    OpenTime(0, 0);
    EXPECT_FALSE(up.GetComponent<TimerSelectorUpDown>()->isDown);
    Advance(0.5f);
    EXPECT_EQ(Shown(*time), "0|00|0 : 00");
}

// --- typing on the desktop -------------------------------------------------------------------

struct Desk {
    Runtime& rt;
    DesktopInput input{rt};
    // The window is 540 by 960, half the 1080 by 1920 canvas, which is why the events below halve
    // canvas coordinates.
    explicit Desk(Runtime& r) : rt(r) { input.SetView({540, 960}, {540, 960}, {0, 0, 540, 960}); }
    void Send(SDL_Event e) { input.Handle(e); }
    // SDL counts y down from the top and the canvas up from the bottom: canvas (800, 1500) becomes
    // window (400, 210). Press and release get a frame each, and AfterFrame follows once both have
    // run.
    void Click(Vec2 canvas) {
        SDL_Event e{};
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = int(canvas.x / 2);
        e.button.y = int((1920 - canvas.y) / 2);
        e.type = SDL_MOUSEBUTTONDOWN;
        Send(e);
        rt.Frame(kFrame);
        e.type = SDL_MOUSEBUTTONUP;
        Send(e);
        rt.Frame(kFrame);
        input.AfterFrame();
    }
    void Key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        Send(e);
        rt.Frame(kFrame);
        input.AfterFrame();
    }
    // Runs no frame: the text takes effect as the event is handled, so tests can read the field
    // right after. SDL_strlcpy cuts text that is longer than the event's buffer.
    void Type(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, text, sizeof e.text.text);
        Send(e);
    }
};

TEST_F(PickerTest, ArrowKeysAfterTypingStepTheTypedNumber) {
    OpenTime(7, 5);
    Advance(0.3f);
    Desk desk(rt);
    Vec3 level = rt.input().acceleration();
    desk.Click(time->RightNumText->gameObject().WorldCenter());
    desk.Key(SDLK_BACKSPACE);
    desk.Key(SDLK_BACKSPACE);
    desk.Type("3");
    desk.Type("0");
    EXPECT_EQ(time->RightNumText->textComponent->text, "30");  // the typing shows as it goes
    desk.Key(SDLK_UP);                                         // ends the edit with 30, then steps it
    EXPECT_EQ(Shown(*time), "7|31|7 : 31");
    desk.Key(SDLK_UP);
    EXPECT_EQ(Shown(*time), "7|32|7 : 32");
    EXPECT_EQ(rt.input().acceleration(), level);  // the picker took the keys, not the tilt
    desk.Key(SDLK_RETURN);
    EXPECT_EQ(submits, (std::vector<Submitted>{{7, 32, 0}}));
    Advance(0.3f);
    desk.Key(SDLK_UP);  // nothing takes it now: the tilt does
    EXPECT_NE(rt.input().acceleration(), level);
}

TEST_F(PickerTest, TypingOverAFieldReplacesItsDigits) {
    struct Case {
        const char* typed;
        const char* whileTyping;
        const char* shown;  // after Tab left the field
    } cases[] = {
        {"30", "30", "7|30|7 : 30"},   // was 0530, and 決定 stored 00
        {"530", "53", "7|53|7 : 53"},  // two digits at most
        {"9", "9", "7|09|7 : 09"},     // shown as it will be stored
        {"75", "75", "7|15|7 : 15"},   // the picker's own wrap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        OpenTime(7, 5);
        Advance(0.3f);
        Desk desk(rt);
        desk.Click(time->RightNumText->gameObject().WorldCenter());
        // The click has selected the old "05", so the first character typed replaces it and is not
        // added to it.
        ASSERT_TRUE(rt.textEdit().Active());
        EXPECT_TRUE(rt.textEdit().Selected());
        desk.Type(c.typed);
        EXPECT_EQ(time->RightNumText->text, c.whileTyping);
        desk.Key(SDLK_TAB);
        EXPECT_EQ(Shown(*time), c.shown);
        desk.Key(SDLK_ESCAPE);
        Advance(0.3f);
    }
}

TEST_F(PickerTest, TabMovesBetweenTheFieldsAndReturnConfirmsWhatIsShown) {
    OpenTime(7, 5);
    Advance(0.3f);
    Desk desk(rt);
    desk.Click(time->LeftNumText->gameObject().WorldCenter());
    desk.Type("6");
    desk.Key(SDLK_TAB);  // to the minute, its text selected
    EXPECT_EQ(rt.textEdit().Field(), time->RightNumText);
    EXPECT_TRUE(rt.textEdit().Selected());
    desk.Type("45");
    desk.Key(SDLK_TAB, KMOD_SHIFT);  // back to the hour
    EXPECT_EQ(rt.textEdit().Field(), time->LeftNumText);
    EXPECT_EQ(Shown(*time), "6|45|6 : 45");
    desk.Key(SDLK_UP);  // steps the focused field and edits on
    EXPECT_EQ(Shown(*time), "7|45|7 : 45");
    EXPECT_EQ(rt.textEdit().Field(), time->LeftNumText);
    // The step has left the field's text selected, so 8 replaces the 7; added to it, 78 would have
    // wrapped to 6. Return then takes the 8 although the edit was not ended first.
    desk.Type("8");
    desk.Key(SDLK_RETURN);
    EXPECT_EQ(submits, (std::vector<Submitted>{{8, 45, 0}}));
    EXPECT_TRUE(time->IsClosing());
}

TEST_F(PickerTest, EscapeInAFieldCancelsThePicker) {
    OpenTime(7, 5);
    Advance(0.3f);
    Desk desk(rt);
    desk.Click(time->RightNumText->gameObject().WorldCenter());
    // Typed but not confirmed: one Escape ends the edit and cancels the whole picker, so the 30
    // goes nowhere.
    desk.Type("30");
    desk.Key(SDLK_ESCAPE);
    EXPECT_TRUE(time->IsClosing());
    Advance(0.3f);
    EXPECT_TRUE(submits.empty());
    EXPECT_FALSE(rt.textEdit().Active());
    EXPECT_FALSE(time->gameObject().activeSelf());
}

TEST_F(PickerTest, TabGoesOnThroughTheDaysAndTheButtons) {
    OpenTime(7, 5, 0x3E);
    Advance(0.3f);
    Desk desk(rt);
    std::vector<std::string> order;
    // There are 11 stops, two fields, seven days and two buttons, so the twelfth Tab shows the
    // wrap to the hour.
    for (int i = 0; i < 12; ++i) {
        desk.Key(SDLK_TAB);
        Component* focused = rt.focus().Current();
        order.push_back(focused ? focused->gameObject().name() : "-");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"LeftNumText", "RightNumText", "Dow0", "Dow1", "Dow2", "Dow3", "Dow4",
                                               "Dow5", "Dow6", "Cancel", "Ok", "LeftNumText"}));
    EXPECT_TRUE(rt.focus().RingShown());
}

TEST_F(PickerTest, SpaceTicksTheFocusedDayAndReturnStillConfirms) {
    OpenTime(7, 5, 0x3E);
    Advance(0.3f);
    Desk desk(rt);
    for (int i = 0; i < 3; ++i) desk.Key(SDLK_TAB);  // hour, minute, Sunday
    desk.Key(SDLK_SPACE);                            // Sunday on
    desk.Key(SDLK_RIGHT);                            // to Monday
    desk.Key(SDLK_SPACE);                            // Monday off
    desk.Key(SDLK_RETURN);                           // a focused day leaves Return to 決定
    // 0x3E with bit 0 added and bit 1 removed: 62 + 1 - 2 = 61, which is 0x3D.
    EXPECT_EQ(submits, (std::vector<Submitted>{{7, 5, 0x3D}}));
}

// 決定 stores the days as the user left them, even while a tick still runs out.
TEST_F(PickerTest, ADayUntickedJustBeforeOkIsNotInTheAlarm) {
    OpenTime(7, 5, 0x3E);  // Monday to Friday
    Advance(0.3f);
    // Takes bit 5 out of the mask, 0x3E - 0x20 = 0x1E, and must do so although the submit comes
    // just 0.1 s later.
    time->DowCheckGroup->Boxies[5]->OnPointerClick({});  // Friday off
    Advance(0.1f);
    time->OnSubmit();
    EXPECT_EQ(submits, (std::vector<Submitted>{{7, 5, 0x1E}}));
}

}  // namespace

namespace {

// --- the mouse as xdotool and touchpads drive it -----------------------------------------------

SDL_Event MouseButton(Uint32 type, Vec2 canvas) {
    // The same conversion as Desk::Click, but the event is only returned, so a test can send a
    // press and its release with no frame between.
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = int(canvas.x / 2);
    e.button.y = int((1920 - canvas.y) / 2);
    return e;
}

// Each press comes with its release in one batch of events, before any frame.
TEST_F(PickerTest, QuickClicksOnTheArrowsEachStepOnce) {
    const struct {
        const char* arrow;
        int clicks;
        const char* shown;
    } cases[] = {{"Selector/RightUp", 7, "7|12|7 : 12"},
                 {"Selector/LeftDown", 3, "4|05|4 : 05"},
                 {"Selector/RightUp", 1, "7|06|7 : 06"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.arrow) + " x" + std::to_string(c.clicks));
        OpenTime(7, 5);
        Advance(0.3f);
        Desk desk(rt);
        const Vec2 at = time->gameObject().Find(c.arrow)->WorldCenter();
        // All the clicks arrive before a single frame has run; none may be lost or merged, so
        // seven of them take 05 to 12.
        for (int i = 0; i < c.clicks; ++i) {
            desk.Send(MouseButton(SDL_MOUSEBUTTONDOWN, at));
            desk.Send(MouseButton(SDL_MOUSEBUTTONUP, at));
        }
        // Leaves time for the whole batch to be worked off, and for a button stuck down to give
        // itself away by extra steps.
        Advance(0.5f);
        EXPECT_EQ(Shown(*time), c.shown);
        time->OnCancel();
        Advance(0.3f);
    }
}

TEST_F(PickerTest, TheWheelOverAFieldStepsIt) {
    OpenTime(7, 5);
    Advance(0.3f);
    Desk desk(rt);
    auto wheel = [&](const InputField* field, float steps) {
        const Vec2 at = field->gameObject().WorldCenter();
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.preciseY = steps;
        e.wheel.mouseX = int(at.x / 2);
        e.wheel.mouseY = int((1920 - at.y) / 2);
        desk.Send(e);
        Advance(0.05f);
    };
    wheel(time->RightNumText, 1);
    wheel(time->RightNumText, 1);
    EXPECT_EQ(Shown(*time), "7|07|7 : 07");
    wheel(time->LeftNumText, -1);
    EXPECT_EQ(Shown(*time), "6|07|6 : 07");
    wheel(time->LeftNumText, 0.5f);  // a touchpad's small turns add up
    EXPECT_EQ(Shown(*time), "6|07|6 : 07");
    wheel(time->LeftNumText, 0.5f);
    EXPECT_EQ(Shown(*time), "7|07|7 : 07");
}

// Tab lands on the hour with its digits selected; the first Up steps it at once.
TEST_F(PickerTest, TheFirstUpAfterTabStepsTheField) {
    for (bool script : {true, false}) {
        SCOPED_TRACE(script ? "script keys" : "desktop keys");
        OpenTime(7, 5);
        Advance(0.3f);
        Desk desk(rt);
        // Clears the focus a former round may have left, so Tab lands on the first field, the
        // hour, in both rounds.
        rt.focus().Set(nullptr);
        rt.input().PressKey(Key::Tab);
        Advance(0.05f);
        ASSERT_EQ(rt.textEdit().Field(), time->LeftNumText);
        if (script) {
            rt.input().PressKey(Key::Up);
            Advance(0.05f);
        } else {
            desk.Key(SDLK_UP);
        }
        EXPECT_EQ(Shown(*time), "8|05|8 : 05");
        EXPECT_EQ(rt.textEdit().Field(), time->LeftNumText);  // editing on
        if (script) {
            rt.input().PressKey(Key::Up);
            Advance(0.05f);
        } else {
            desk.Key(SDLK_UP);
        }
        EXPECT_EQ(Shown(*time), "9|05|9 : 05");
        // The edit is still active after the last check, so it is ended before the picker closes
        // and the next round opens it again.
        rt.textEdit().End(false);
        time->OnCancel();
        Advance(0.3f);
    }
}

}  // namespace

/*
 * Runs a popup that edits two numbers through an exchangeable logic object. Open installs the
 * logic, hooks the two fields to it and animates the box in; buttons, keys and wheel then end in
 * the popup's own step methods, which forward to the logic. The logic changes its value, brings
 * both numbers into range and writes them back to the fields and the summary. Submitting hands the
 * values to the logic's callback before the box closes, and from then until the next Open the
 * popup forwards no further steps. Typed text passes through ParseTypedInt first.
 */
#include "ui/timer_selector.h"

#include <charconv>
#include <cstdio>
#include <limits>

#include "platform/engine/runtime.h"
#include "platform/engine/translation.h"
#include "util/get_parent_component.h"
#include "util/guarded_access.h"

// --- typed numbers --------------------------------------------------------------------------

namespace {

// Full-width forms (U+FF01..U+FF5E) are ASCII + 0xFEE0; U+3000 is the full-width space.
std::string HalfWidth(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
        if (i + 2 < s.size() && b(0) == 0xEF && (b(1) == 0xBC || b(1) == 0xBD) && (b(2) & 0xC0) == 0x80) {
            // The three UTF-8 bytes are decoded by hand: EF BC 91 gives U+FF11, and taking off
            // 0xFEE0 leaves 0x31, the digit 1. The range test turns away U+FF00 and U+FF5F
            // upwards, which share these lead bytes but lie outside the shifted ASCII block.
            unsigned cp = 0xF000 | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
            if (cp >= 0xFF01 && cp <= 0xFF5E) {
                out += char(cp - 0xFEE0);
                i += 2;
                continue;
            }
        }
        if (i + 2 < s.size() && b(0) == 0xE3 && b(1) == 0x80 && b(2) == 0x80) {
            out += ' ';
            i += 2;
            continue;
        }
        out += s[i];
    }
    return out;
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

int ParseTypedInt(std::string_view text) {
    std::string s = HalfWidth(text);
    size_t begin = 0, end = s.size();
    while (begin < end && IsBlank(s[begin])) ++begin;
    while (end > begin && IsBlank(s[end - 1])) --end;
    if (begin < end && s[begin] == '+') {
        ++begin;  // from_chars takes '-' only
        // Without this test "+-5" would reach from_chars as "-5" and be accepted.
        if (begin < end && s[begin] == '-') return 0;
    }
    if (begin == end || s[begin] == '+' || IsBlank(s[begin])) return 0;
    int value = 0;
    auto [ptr, ec] = std::from_chars(s.data() + begin, s.data() + end, value);
    // from_chars stops at the first character it can't use, so "12a" leaves ptr short of the end
    // and gives 0 rather than 12.
    if (ec != std::errc() || ptr != s.data() + end) return 0;  // not a number, or beyond int
    return value;
}

namespace {

std::string Format(const char* fmt, int a) {
    // The longest int takes 11 characters, so 16 bytes hold one with its terminator.
    char buf[16];
    std::snprintf(buf, sizeof buf, fmt, a);
    return buf;
}

std::string Format(const char* fmt, int a, int b) {
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

void SetTitle(Text* text, const std::string& title) {
    if (text) text->text = title;
}

void SetSummary(TimerSelector& sel, const std::string& summary) {
    if (sel.CenterText) sel.CenterText->text = summary;
}

}  // namespace

// --- TimeSelector ---------------------------------------------------------------------------

void TimeSelector::OnOpen(TimerSelector& sel) {
    SetTitle(sel.LeftTitleText, TrC("time picker", "時"));
    SetTitle(sel.RightTitleText, TrC("time picker", "分"));
    // Bit i of the mask sets box i: 65 is bits 0 and 6, so the first and last boxes are checked.
    if (sel.DowCheckGroup)
        for (int i = 0; i < 7; ++i) sel.DowCheckGroup->Select(i, (dow >> i) & 1);
    _normalize();
    _show(sel);
}

namespace {
// One turn of the dial back into 0 .. count-1; what is still outside after
// it goes to the nearer end.
void WrapOnce(int& value, int count) {
    // With a count of 60, 60 becomes 0 and -1 becomes 59; a typed 75 becomes 15, while 130 is
    // still 70 after one turn and falls to 0, and -70 ends at 59.
    if (value > count - 1) {
        value -= count;
        if (value > count - 1) value = 0;
    } else if (value < 0) {
        value += count;
        if (value < 0) value = count - 1;
    }
}
}  // namespace

void TimeSelector::_normalize() {
    // The two wrap independently: stepping minute 59 up gives 0 and leaves the hour alone.
    WrapOnce(hou, 24);
    WrapOnce(min, 60);
}

std::string TimeSelector::Summary() const { return Format("%d : %02d", hou, min); }

void TimeSelector::_show(TimerSelector& sel) {
    TimerSelector::SetNumber(sel.LeftNumText, Format("%d", hou));
    TimerSelector::SetNumber(sel.RightNumText, Format("%02d", min));
    SetSummary(sel, Summary());
}

void TimeSelector::_step(TimerSelector& sel, int& value, int by) {
    value += by;
    _normalize();
    _show(sel);
}

void TimeSelector::OnLeftEdit(TimerSelector& sel, const std::string& txt) {
    hou = ParseTypedInt(txt);
    _normalize();
    _show(sel);
}

void TimeSelector::OnRightEdit(TimerSelector& sel, const std::string& txt) {
    min = ParseTypedInt(txt);
    _normalize();
    _show(sel);
}

void TimeSelector::OnSubmit(TimerSelector& sel) {
    // The boxes are read only here; without them the mask given at construction goes back
    // unchanged.
    if (sel.DowCheckGroup) dow = int(sel.DowCheckGroup->GetCheck());
    if (onSubmint) onSubmint(hou, min, dow);
}

// --- DaySelector ----------------------------------------------------------------------------

void DaySelector::OnOpen(TimerSelector& sel) {
    SetTitle(sel.LeftTitleText, TrC("date picker", "月"));
    SetTitle(sel.RightTitleText, TrC("date picker", "日"));
    _normalize(false, false);
    _show(sel);
}

void DaySelector::_normalize(bool monthWrap, bool dayWrap) {
    // The month is settled first because it decides the day's limit. Month up from 3 / 31 gives
    // April, whose 30 days cut the day to 30, and stepping back keeps 30. Without wrapping, a
    // typed month 13 becomes 12 and 0 becomes 1.
    if (mon > 12) mon = monthWrap ? 1 : 12;
    else if (mon < 1) mon = monthWrap ? 12 : 1;
    int length = ArrayExtension::SafeGet(dayOfmonth, mon - 1, 31);
    if (day > length) day = dayWrap ? 1 : length;
    else if (day < 1) day = dayWrap ? length : 1;
}

std::string DaySelector::Summary() const { return Format("%d / %d", mon, day); }

void DaySelector::_show(TimerSelector& sel) {
    TimerSelector::SetNumber(sel.LeftNumText, Format("%d", mon));
    TimerSelector::SetNumber(sel.RightNumText, Format("%d", day));
    SetSummary(sel, Summary());
}

void DaySelector::_step(TimerSelector& sel, int& value, int by, bool monthWrap, bool dayWrap) {
    // value refers to mon or day itself, so _normalize already sees the step.
    value += by;
    _normalize(monthWrap, dayWrap);
    _show(sel);
}

void DaySelector::OnLeftEdit(TimerSelector& sel, const std::string& txt) {
    mon = ParseTypedInt(txt);
    _normalize(false, false);
    _show(sel);
}

void DaySelector::OnRightEdit(TimerSelector& sel, const std::string& txt) {
    day = ParseTypedInt(txt);
    _normalize(false, false);
    _show(sel);
}

void DaySelector::OnSubmit(TimerSelector&) {
    if (onSubmint) onSubmint(mon, day);
}

// --- TimerSelector --------------------------------------------------------------------------

void TimerSelector::SetNumber(InputField* field, const std::string& text) {
    if (field) field->SetTextWithoutNotify(text);
}

void TimerSelector::OpenTime(int left, int right, int dow, TimeSelector::Submit onSubmint) {
    Open(std::make_shared<TimeSelector>(left, right, dow, std::move(onSubmint)));
}

void TimerSelector::OpenDay(int left, int right, DaySelector::Submit onSubmint) {
    Open(std::make_shared<DaySelector>(left, right, std::move(onSubmint)));
}

void TimerSelector::Open(std::shared_ptr<ITimerSelector> s) {
    sel = std::move(s);
    rightFocused_ = false;
    // Only the current logic hears the edits.
    if (LeftNumText)
        LeftNumText->onEndEdit = [this](const std::string& text) {
            rightFocused_ = false;
            if (auto logic = sel) logic->OnLeftEdit(*this, text);
        };
    if (RightNumText)
        RightNumText->onEndEdit = [this](const std::string& text) {
            rightFocused_ = true;
            if (auto logic = sel) logic->OnRightEdit(*this, text);
        };
    // The logic fills in titles and numbers before the popup is activated, so the previous
    // opening's values don't show.
    if (auto logic = sel) logic->OnOpen(*this);

    closing_ = false;
    gameObject().SetActive(true);
    // A close still under way ends by deactivating the popup; its tween must be killed or it would
    // hide the box just opened.
    if (maskFade_) maskFade_->Kill();
    if (boxScale_) boxScale_->Kill();
    if (BaseMask) {
        BaseMask->alpha = 0;
        maskFade_ = runtime().tweens().Fade(*BaseMask, 1, ANIM_TIME);
        maskFade_->SetEase(Ease::OutSine);
    }
    if (Selector) {
        Selector->rect.localScale = {0, 0, 0};
        boxScale_ = runtime().tweens().ScaleTo(*Selector, {1, 1, 1}, ANIM_TIME);
        boxScale_->SetEase(Ease::OutSine);
    }
}

void TimerSelector::_forward(void (ITimerSelector::*op)(TimerSelector&)) {
    // A closing box takes no more steps: what it submitted stays what it shows.
    if (closing_) return;
    // The local copy keeps the logic alive through the call even if sel is replaced meanwhile.
    if (auto logic = sel) ((*logic).*op)(*this);
}

void TimerSelector::OnLeftUp() { _forward(&ITimerSelector::OnLeftUp); }
void TimerSelector::OnLeftDown() { _forward(&ITimerSelector::OnLeftDown); }
void TimerSelector::OnRightUp() { _forward(&ITimerSelector::OnRightUp); }
void TimerSelector::OnRightDown() { _forward(&ITimerSelector::OnRightDown); }

void TimerSelector::OnSubmit() {
    // _forward makes the same test, but without this one a second press would run _close again and
    // restart the animation.
    if (closing_) return;
    _forward(&ITimerSelector::OnSubmit);
    _close();
}

void TimerSelector::OnCancel() {
    if (closing_) return;
    _forward(&ITimerSelector::OnCancel);
    _close();
}

void TimerSelector::_close() {
    closing_ = true;
    if (maskFade_) maskFade_->Kill();
    if (boxScale_) boxScale_->Kill();
    if (BaseMask) {
        maskFade_ = runtime().tweens().Fade(*BaseMask, 0, ANIM_TIME);
        maskFade_->SetEase(Ease::OutSine);
    }
    GameObject* popup = &gameObject();
    // Hiding hangs on the end of the box's scaling, so without a box the popup goes at once and
    // the mask's fade isn't waited for.
    if (!Selector) {
        popup->SetActive(false);
        return;
    }
    boxScale_ = runtime().tweens().ScaleTo(*Selector, {0, 0, 0}, ANIM_TIME);
    boxScale_->SetEase(Ease::OutSine).OnComplete([popup] { popup->SetActive(false); });
}

bool TimerSelector::_rightStepped() const {
    const Component* focused = runtime().focus().Current();
    // The null test matters: with nothing focused and no left field set, the two null pointers
    // would compare equal.
    if (focused && focused == LeftNumText) return false;
    if (focused && focused == RightNumText) return true;
    return rightFocused_;
}

bool TimerSelector::OnKeyDown(Key key) {
    if (closing_) return true;  // still modal while it closes
    switch (key) {
    case Key::Return: OnSubmit(); return true;
    case Key::Escape: OnCancel(); return true;
    case Key::Up: _rightStepped() ? OnRightUp() : OnLeftUp(); return true;
    case Key::Down: _rightStepped() ? OnRightDown() : OnLeftDown(); return true;
    case Key::Preferences: return true;  // the settings are open under it already
    default: return false;
    }
}

// --- buttons --------------------------------------------------------------------------------

void TimerSelectorRepeatButtons::OnExec(Type type) const {
    // selector is null until the button's Awake has looked it up; a press then does nothing.
    if (!selector) return;
    switch (type) {
    case Type::決定: selector->OnSubmit(); break;
    case Type::キャンセル: selector->OnCancel(); break;
    case Type::左Up: selector->OnLeftUp(); break;
    case Type::左Down: selector->OnLeftDown(); break;
    case Type::右Up: selector->OnRightUp(); break;
    case Type::右Down: selector->OnRightDown(); break;
    }
}

void TimerSelectorOkCancel::Awake() {
    // The base step caches the target and rest scale that the press feedback uses, so this
    // override has to run it as well.
    ImageButton::Awake();
    btn.selector = GetParentComponent<TimerSelector>(&gameObject());
}

void TimerSelectorUpDown::Awake() {
    RepeatButton::Awake();
    btn.selector = GetParentComponent<TimerSelector>(&gameObject());
}

bool TimerSelectorWheel::OnWheel(float steps) {
    auto* selector = GetParentComponent<TimerSelector>(&gameObject());
    if (!selector || selector->IsClosing()) return false;
    pending_ += steps;
    // The remainder carries over between calls: three turns of 0.4 make 1.2, one step up, and
    // leave about 0.2. Turning back uses up the remainder first, so 0.6 followed by -0.6 steps
    // nothing.
    for (; pending_ >= 1; pending_ -= 1) right ? selector->OnRightUp() : selector->OnLeftUp();
    for (; pending_ <= -1; pending_ += 1) right ? selector->OnRightDown() : selector->OnLeftDown();
    return true;
}

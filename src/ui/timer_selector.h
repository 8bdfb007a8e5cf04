// The time and day pickers: one popup (TimerSelector) with two numbers, each
// with up and down buttons and a field that takes typed text, a title over
// each, a summary line, OK and cancel and, for the alarm, seven weekday
// boxes. The popup forwards every button and edit to a picker logic behind
// ITimerSelector: TimeSelector (hour, minute, weekdays) or DaySelector
// (month, day). Every opening builds a new logic, so a cancelled opening
// leaves nothing behind.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/graphics.h"
#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/engine/tween.h"
#include "ui/check_box.h"
#include "ui/image_button.h"

class TimerSelector;

// Typed text as a decimal integer: blanks around it and a sign allowed;
// anything else, or a number beyond int, is 0. Full-width digits, signs and
// spaces (as a Japanese input method types them) count as their ASCII forms.
int ParseTypedInt(std::string_view text);

class ITimerSelector {
public:
    virtual ~ITimerSelector() = default;
    virtual void OnOpen(TimerSelector& sel) = 0;
    virtual void OnLeftUp(TimerSelector& sel) = 0;
    virtual void OnLeftDown(TimerSelector& sel) = 0;
    virtual void OnRightUp(TimerSelector& sel) = 0;
    virtual void OnRightDown(TimerSelector& sel) = 0;
    virtual void OnLeftEdit(TimerSelector& sel, const std::string& txt) = 0;
    virtual void OnRightEdit(TimerSelector& sel, const std::string& txt) = 0;
    virtual void OnCancel(TimerSelector& sel) = 0;
    virtual void OnSubmit(TimerSelector& sel) = 0;
};

// Hour 0-23 and minute 0-59 (both wrap), with the weekday mask (Sunday bit 0).
class TimeSelector : public ITimerSelector {
public:
    using Submit = std::function<void(int hou, int min, int dow)>;
    TimeSelector(int hou, int min, int dow, Submit onSubmint)
        : hou(hou), min(min), dow(dow), onSubmint(std::move(onSubmint)) {}

    int hou, min, dow;
    Submit onSubmint;

    void OnOpen(TimerSelector& sel) override;
    void OnLeftUp(TimerSelector& sel) override { _step(sel, hou, 1); }
    void OnLeftDown(TimerSelector& sel) override { _step(sel, hou, -1); }
    void OnRightUp(TimerSelector& sel) override { _step(sel, min, 1); }
    void OnRightDown(TimerSelector& sel) override { _step(sel, min, -1); }
    void OnLeftEdit(TimerSelector& sel, const std::string& txt) override;
    void OnRightEdit(TimerSelector& sel, const std::string& txt) override;
    void OnCancel(TimerSelector&) override {}
    void OnSubmit(TimerSelector& sel) override;

    void _normalize();
    std::string Summary() const;  // "7 : 05"

private:
    void _step(TimerSelector& sel, int& value, int by);
    void _show(TimerSelector& sel);
};

// Month 1-12 and day 1 to the month's length; February has 28 days.
class DaySelector : public ITimerSelector {
public:
    using Submit = std::function<void(int mon, int day)>;
    static constexpr std::array<int, 12> dayOfmonth = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

    DaySelector(int mon, int day, Submit onSubmint) : mon(mon), day(day), onSubmint(std::move(onSubmint)) {}

    int mon, day;
    Submit onSubmint;

    void OnOpen(TimerSelector& sel) override;
    // The month buttons wrap the month and cut the day to its length; the day buttons wrap the day.
    void OnLeftUp(TimerSelector& sel) override { _step(sel, mon, 1, true, false); }
    void OnLeftDown(TimerSelector& sel) override { _step(sel, mon, -1, true, false); }
    void OnRightUp(TimerSelector& sel) override { _step(sel, day, 1, true, true); }
    void OnRightDown(TimerSelector& sel) override { _step(sel, day, -1, true, true); }
    void OnLeftEdit(TimerSelector& sel, const std::string& txt) override;
    void OnRightEdit(TimerSelector& sel, const std::string& txt) override;
    void OnCancel(TimerSelector&) override {}
    void OnSubmit(TimerSelector& sel) override;

    void _normalize(bool monthWrap, bool dayWrap);
    std::string Summary() const;  // "2 / 14"

private:
    void _step(TimerSelector& sel, int& value, int by, bool monthWrap, bool dayWrap);
    void _show(TimerSelector& sel);
};

class TimerSelector : public Component, public KeyHandler {
public:
    static constexpr float ANIM_TIME = 0.2f;

    // --- set by the scene -------------------------------------------------
    CanvasGroup* BaseMask = nullptr;  // the dimming backdrop
    GameObject* Selector = nullptr;   // the box, scaled open and closed
    InputField* LeftNumText = nullptr;
    Text* LeftTitleText = nullptr;
    InputField* RightNumText = nullptr;
    Text* RightTitleText = nullptr;
    Text* CenterText = nullptr;
    CheckBoxGroup* DowCheckGroup = nullptr;  // Sunday first; the time picker only

    std::shared_ptr<ITimerSelector> sel;

    void OpenTime(int left, int right, int dow, TimeSelector::Submit onSubmint);
    void OpenDay(int left, int right, DaySelector::Submit onSubmint);
    void Open(std::shared_ptr<ITimerSelector> s);

    void OnLeftUp();
    void OnLeftDown();
    void OnRightUp();
    void OnRightDown();
    void OnSubmit();
    void OnCancel();

    // Return confirms, Escape cancels, Up and Down step the focused field,
    // else the one last typed into (the left one at first).
    bool OnKeyDown(Key key) override;

    bool IsClosing() const { return closing_; }

    // Shown values; the logic writes them through these.
    static void SetNumber(InputField* field, const std::string& text);

private:
    void _forward(void (ITimerSelector::*op)(TimerSelector&));
    bool _rightStepped() const;
    void _close();
    TweenPtr maskFade_, boxScale_;
    bool closing_ = false;
    bool rightFocused_ = false;
};

struct TimerSelectorRepeatButtons {
    enum class Type {
        決定 = 0,
        キャンセル = 1,
        左Up = 2,
        左Down = 3,
        右Up = 4,
        右Down = 5,
    };
    TimerSelector* selector = nullptr;
    void OnExec(Type type) const;
};

class TimerSelectorOkCancel : public ImageButton {
public:
    TimerSelectorRepeatButtons::Type type = TimerSelectorRepeatButtons::Type::決定;
    TimerSelectorRepeatButtons btn;
    void Awake() override;
    void Exec() override { btn.OnExec(type); }
};

class TimerSelectorUpDown : public RepeatButton {
public:
    TimerSelectorRepeatButtons::Type type = TimerSelectorRepeatButtons::Type::左Up;
    TimerSelectorRepeatButtons btn;
    void Awake() override;
    // A press held while the box closed must not go on repeating when it opens again.
    void OnEnable() override { Reset(); }
    void Exec() override { btn.OnExec(type); }
};

// The mouse wheel over a picker's number steps it, a notch a step (a
// touchpad's small turns add up to one).
class TimerSelectorWheel : public Component, public WheelHandler {
public:
    bool right = false;  // set by the scene: the right-hand number
    bool OnWheel(float steps) override;

private:
    float pending_ = 0;
};

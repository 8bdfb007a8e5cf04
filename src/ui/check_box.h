// Check boxes (independent, read and written as a bit mask by their group)
// and check marks (one of many, radio buttons). A mark's state lives in its
// image's fill amount: checked whenever the fill is above 0. A box is what
// it was last set to, while its fill is still on the way: a day unticked
// just before 決定 is not in the alarm, as the user sees.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/graphics.h"
#include "ui/image_button.h"

// The fill animation of boxes and marks.
constexpr float CHECK_TIME = 0.2f;

class CheckBox : public ImageButtonBase, public Focusable {
public:
    Image* CheckMarkImg = nullptr;  // fillable (scene)

    void Init() {}
    void Check(bool bCheck);
    bool IsCheck() const;

    // Space ticks it; Return is the picker's (決定); Left and Right go to the neighbouring box.
    void Activate() override { OnClick(); }
    bool TakesReturn() const override { return false; }
    bool Nudge(int step) override;

protected:
    void OnClick() override { Check(!IsCheck()); }

private:
    TweenPtr fill_;
    int state_ = -1;  // -1: never set, the fill tells
};

class CheckBoxGroup : public Component {
public:
    std::vector<CheckBox*> Boxies;  // display order (scene); at most 32

    uint32_t GetCheck() const;  // bit i for box i
    void Select(int index, bool bCheck) { _select(index, bCheck); }
    // An index outside the list acts on box 0; returns the index used.
    int _select(int idx, bool bCheck);
};

class CheckMarkGroup;

class CheckMark : public ImageButtonBase, public Focusable {
public:
    Image* CheckMarkImg = nullptr;  // fillable (scene); may be absent
    int ID = 0;                     // the value the choice stands for (scene)
    CheckMarkGroup* group = nullptr;
    int myIndex = 0;

    void Init(CheckMarkGroup* g, int index) {
        group = g;
        myIndex = index;
    }
    void Check(bool bCheck);
    bool IsCheck() const;

    // Space picks it; Left and Right pick the neighbouring mark and take the
    // focus there. Tab stops at the chosen mark of the group only.
    void Activate() override { OnClick(); }
    bool Nudge(int step) override;
    bool TabStop() const override;

protected:
    void OnClick() override;

private:
    TweenPtr fill_;
};

// The same control with round and square artwork.
class CheckCircle : public CheckMark {};
class CheckSquare : public CheckMark {};

class CheckMarkGroup : public Component {
public:
    std::vector<CheckMark*> Marks;  // display order (scene)
    // Where a chosen mark's ID goes (the scene: the top panel); none: nowhere.
    std::function<void(int ID)> onSelect;

    void Awake() override;
    // Checks mark `index` alone; an ID >= 0 goes to onSelect (-1: only show).
    void SelectOne(int index, int ID);
    // An index outside the list acts on mark 0; returns the index used.
    int _select(int idx);
};

/*
 * Runs the fill animation behind boxes and marks, and the groups that tie them together. A box
 * toggles itself and its group only gathers the states, while a clicked mark goes through its
 * group, which checks it, unchecks the rest and reports the ID. Marks therefore need the group's
 * Awake, which gives them their group and index, before a click does anything.
 */
#include "ui/check_box.h"

#include <algorithm>

#include "platform/engine/runtime.h"
#include "util/guarded_access.h"

namespace {

// Fill to 1 or to 0 over CHECK_TIME, unless already there. The latest call
// wins: a fill still running the other way stops first.
void AnimateCheck(Image& image, bool bCheck, TweenPtr& running) {
    if (running) running->Kill();
    running = nullptr;
    // Tested only after the kill: a box unticked before its fill has left 0 returns here, and the
    // old tween would otherwise still fill it.
    if (bCheck ? image.fillAmount >= 1 : image.fillAmount <= 0) return;
    running = image.runtime().tweens().FillTo(image, bCheck ? 1.f : 0.f, CHECK_TIME);
}

}  // namespace

void CheckBox::Check(bool bCheck) {
    if (!CheckMarkImg) return;
    state_ = bCheck ? 1 : 0;
    AnimateCheck(*CheckMarkImg, bCheck, fill_);
}

bool CheckBox::IsCheck() const {
    if (!CheckMarkImg) return false;
    // Just after Check(true) the fill may still be 0, yet state_ is 1 and the box counts as
    // ticked.
    return state_ < 0 ? CheckMarkImg->fillAmount > 0 : state_ == 1;
}

bool CheckBox::Nudge(int step) {
    auto* group = gameObject().parent() ? gameObject().parent()->GetComponent<CheckBoxGroup>() : nullptr;
    if (!group) return false;
    auto it = std::find(group->Boxies.begin(), group->Boxies.end(), this);
    if (it == group->Boxies.end()) return false;
    const int index = int(it - group->Boxies.begin()) + step;
    if (CheckBox* next = ArrayExtension::SafeGet(group->Boxies, index, static_cast<CheckBox*>(nullptr)))
        runtime().focus().Set(next);
    return true;  // at either end the focus stays
}

uint32_t CheckBoxGroup::GetCheck() const {
    uint32_t mask = 0;
    // Boxes 0 and 2 ticked give 1 + 4 = 5. Shifting a 32-bit value by 32 or more is undefined,
    // hence the bound.
    for (size_t i = 0; i < Boxies.size() && i < 32; ++i)
        if (Boxies[i] && Boxies[i]->IsCheck()) mask |= 1u << i;
    return mask;
}

int CheckBoxGroup::_select(int idx, bool bCheck) {
    if (!ArrayExtension::IsAccess(Boxies, idx)) idx = 0;
    if (CheckBox* box = ArrayExtension::SafeGet(Boxies, idx, static_cast<CheckBox*>(nullptr))) box->Check(bCheck);
    return idx;
}

void CheckMark::Check(bool bCheck) {
    if (CheckMarkImg) AnimateCheck(*CheckMarkImg, bCheck, fill_);
}

bool CheckMark::IsCheck() const { return CheckMarkImg && CheckMarkImg->fillAmount > 0; }

bool CheckMark::Nudge(int step) {
    if (!group) return false;
    CheckMark* next = ArrayExtension::SafeGet(group->Marks, myIndex + step, static_cast<CheckMark*>(nullptr));
    // Arrow keys pick as a click does, so onSelect hears of each move.
    if (next && next != this) {
        next->OnClick();
        runtime().focus().Set(next);
    }
    return true;  // at either end the choice stays
}

bool CheckMark::TabStop() const {
    if (!group || IsCheck()) return true;
    const bool anyChosen =
        std::any_of(group->Marks.begin(), group->Marks.end(), [](const CheckMark* m) { return m && m->IsCheck(); });
    // With nothing chosen, the first mark takes Tab, or the keyboard could not reach the group.
    return !anyChosen && myIndex == 0;
}

void CheckMark::OnClick() {
    if (group) group->SelectOne(myIndex, ID);
}

void CheckMarkGroup::Awake() {
    for (size_t i = 0; i < Marks.size(); ++i)
        if (Marks[i]) Marks[i]->Init(this, int(i));
}

void CheckMarkGroup::SelectOne(int index, int ID) {
    _select(index);
    if (ID < 0) return;
    if (onSelect) onSelect(ID);
}

int CheckMarkGroup::_select(int idx) {
    if (!ArrayExtension::IsAccess(Marks, idx)) idx = 0;
    for (size_t i = 0; i < Marks.size(); ++i)
        if (Marks[i]) Marks[i]->Check(int(i) == idx);
    return idx;
}

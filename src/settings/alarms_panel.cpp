/*
 * Shows the added alarms in a fixed set of rows and carries each edit back to the clock's list.
 * Row n shows list entry n. The row handlers find the entry by position, but an answer that comes
 * later, from the picker or the yes/no box, goes by the alarm's id. An edit that is kept ends in
 * _changed, which hands it to the clock, tells the user the result and redraws the rows.
 */
#include "settings/alarms_panel.h"

#include "clock/alarm_days.h"
#include "clock/date_manager.h"
#include "clock/next_alarm.h"
#include "platform/engine/runtime.h"
#include "platform/engine/translation.h"
#include "settings/setting_menu_manager.h"
#include "ui/dialog.h"
#include "ui/switch.h"
#include "ui/timer_selector.h"
#include "ui/toast.h"
#include "util/guarded_access.h"

namespace {

constexpr int kNewHour = 7, kNewMinute = 0;  // where the picker starts for a new alarm
constexpr const char* kSaveFailed = TrNoop("アラームを保存できませんでした。\n空き容量と保存先を確かめてください。");

DateManager* Clock() { return DateManager::Instance; }

}  // namespace

void AlarmsPanel::In(float moveTime, int /*from*/) {
    Refresh();
    InToLeft(moveTime);
}

void AlarmsPanel::Out(float moveTime, int /*to*/) { OutToLeft(moveTime); }

// The pointer leads straight into the list, so it must not be kept across anything that adds or
// removes alarms. Null means that the row has no alarm or that there is no clock.
AddedAlarm* AlarmsPanel::_alarmAt(size_t row) {
    DateManager* clock = Clock();
    if (!clock || row >= clock->added.list.size()) return nullptr;
    return &clock->added.list[row];
}

void AlarmsPanel::Refresh() {
    DateManager* clock = Clock();
    const size_t count = clock ? clock->added.list.size() : 0;
    const bool hour12 = DateManager::Settings().Hour12Enable;
    for (size_t i = 0; i < Rows.size(); ++i) {
        Row& row = Rows[i];
        if (!row.root) continue;
        // With 3 alarms, rows 0 to 2 are filled and shown and the others hidden. Without a clock
        // the count is 0, which hides them all.
        const AddedAlarm* a = i < count ? &clock->added.list[i] : nullptr;
        row.root->SetActive(a != nullptr);
        if (!a) continue;
        if (row.enable) row.enable->Select(a->Enable, false);
        if (row.time) row.time->text = DateManager::AlarmTimeText(a->Hou, a->Min, hour12);
        if (row.days) row.days->text = a->once() ? Tr(ONCE_TEXT) : AlarmDaysText(a->Dow);
        if (row.label) row.label->SetTextWithoutNotify(a->Label);
    }
    if (AddBtn) AddBtn->SetActive(count < AddedAlarms::kMax);
    if (Note) {
        Note->text = count == 0 ? Tr(EMPTY_TEXT) : count >= AddedAlarms::kMax ? Tr(FULL_TEXT) : std::string();
    }
}

// Call this once the alarm has its final values, as the ring time announced is worked out from
// them. An alarm with no next ring gets no toast.
void AlarmsPanel::_changed(int id) {
    DateManager* clock = Clock();
    if (!clock) return;
    // Kept in memory either way; the box says the file did not take it.
    if (!clock->AddedChanged(id) && DialogManager::Instance)
        DialogManager::Instance->CreateNotice(gameObject(), {0, 0}, kSaveFailed);
    else if (const AddedAlarm* a = clock->added.Find(id))
        if (auto at = a->NextRing(runtime().clock().Now())) Toast::Say(RingsInText(runtime().clock().Now(), *at));
    Refresh();
}

void AlarmsPanel::OnSwitch(size_t row, bool on) {
    AddedAlarm* a = _alarmAt(row);
    if (!a) return;
    a->Enable = on;
    _changed(a->Id);
}

void AlarmsPanel::OpenTime(size_t row) {
    const AddedAlarm* a = _alarmAt(row);
    if (!a || !TimeSelector) return;
    // The row may hold another alarm by the time the picker answers, so the id is captured and not
    // the pointer.
    const int id = a->Id;
    TimeSelector->OpenTime(a->Hou, a->Min, a->Dow, [this, id](int h, int m, int dow) {
        DateManager* clock = Clock();
        AddedAlarm* edited = clock ? clock->added.Find(id) : nullptr;
        if (!edited) return;  // deleted meanwhile
        edited->Hou = h;
        edited->Min = m;
        edited->Dow = dow;
        edited->Enable = true;  // a time just set is meant to ring
        _changed(id);
    });
}

void AlarmsPanel::OnLabel(size_t row, const std::string& text) {
    AddedAlarm* a = _alarmAt(row);
    if (!a) return;
    const std::string label = AddedAlarms::CleanLabel(text);
    if (label == a->Label) {
        // The typed text came down to the name already stored: the redraw puts that name back in
        // the field, and nothing needs saving.
        Refresh();
        return;
    }
    a->Label = label;
    _changed(a->Id);
}

void AlarmsPanel::AskDelete(size_t row) {
    const AddedAlarm* a = _alarmAt(row);
    if (!a || !DialogManager::Instance) return;
    asking_ = a->Id;
    DialogManager::Instance->CreateYesNo(gameObject(), {0, -200}, DELETE_MESSAGE, [this](int answer) {
        DateManager* clock = Clock();
        if (answer != 1 || !clock || !clock->added.Remove(asking_)) return;
        // The alarm is gone, so 0 is passed in place of its id.
        _changed(0);
    });
}

// Nothing is added until the picker's 決定.
void AlarmsPanel::OnAdd() {
    DateManager* clock = Clock();
    if (!clock || clock->added.list.size() >= AddedAlarms::kMax || !TimeSelector) return;
    TimeSelector->OpenTime(kNewHour, kNewMinute, 0, [this](int h, int m, int dow) {
        DateManager* c = Clock();
        if (!c) return;
        AddedAlarm* a = c->added.Add(h, m, runtime().clock().Now());
        if (!a) return;
        // The weekdays go in before _changed, or the alarm would be handed on and announced
        // without them.
        a->Dow = dow;
        _changed(a->Id);
    });
}

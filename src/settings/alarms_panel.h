// The alarms added beside the main one, in a panel of the settings menu:
// a row each (its switch, its time and weekdays in the time picker, its
// days, its name as a text field, a delete button that asks first) and the
// button that adds one through the picker (決定 keeps it, キャンセル drops it).
// The scene builds ten rows; as many show as there are alarms.
#pragma once
#include <array>
#include <functional>
#include <string>

#include "clock/added_alarms.h"
#include "platform/engine/graphics.h"
#include "platform/engine/translation.h"
#include "ui/image_button.h"
#include "ui/panel_base.h"

class Switch;
class TimerSelector;

// A button of the panel: what it does is given by the scene.
class AlarmsPanelButton : public ImageButton {
public:
    std::function<void()> onExec;
    void Exec() override {
        if (onExec) onExec();
    }
};

class AlarmsPanel : public PanelBase {
public:
    static constexpr const char* DELETE_MESSAGE = TrNoop("このアラームを削除しますか？");
    static constexpr const char* ONCE_TEXT = TrNoop("1回だけ");
    static constexpr const char* FULL_TEXT = TrNoop("アラームは10個まで追加できます");
    static constexpr const char* EMPTY_TEXT = TrNoop("「＋ アラームを追加」で、\nメインのほかにも鳴らせます");

    struct Row {
        GameObject* root = nullptr;
        Switch* enable = nullptr;
        Text* time = nullptr;
        Text* days = nullptr;
        InputField* label = nullptr;
    };

    // --- set by the scene -------------------------------------------------
    std::array<Row, AddedAlarms::kMax> Rows;
    GameObject* AddBtn = nullptr;
    Text* Note = nullptr;  // none added yet, or no room for more
    ::TimerSelector* TimeSelector = nullptr;

    void In(float moveTime, int from) override;
    void Out(float moveTime, int to) override;

    // Shows the alarms as they stand.
    void Refresh();
    // The row's answers.
    void OnSwitch(size_t row, bool on);
    void OpenTime(size_t row);
    void OnLabel(size_t row, const std::string& text);
    void AskDelete(size_t row);
    void OnAdd();

private:
    AddedAlarm* _alarmAt(size_t row);
    void _changed(int id);
    int asking_ = 0;  // the alarm the delete box asks about
};

// How alarms ring, in a panel of the settings menu: the snooze length, how
// long an unanswered ring goes on, and the gentle start. Each change is used
// at once, kept in SaveData/ring.json and told to the alarm agent.
#pragma once
#include "ui/check_box.h"
#include "ui/panel_base.h"
#include "ui/switch.h"

class RingPanel : public PanelBase {
public:
    // --- set by the scene -------------------------------------------------
    CheckMarkGroup* SnoozeGroup = nullptr;  // mark n: RingSettings::kSnoozeChoices[n]
    CheckMarkGroup* LengthGroup = nullptr;  // mark n: RingSettings::kRingChoices[n]
    Switch* GentleSwitch = nullptr;

    void In(float moveTime, int from) override;
    void Out(float moveTime, int to) override;

    // Shows the settings as they stand, changing nothing.
    void Refresh();
    void OnSnooze(int mark);
    void OnLength(int mark);
    void OnGentle(bool on);
};

// The line on the settings' app page that tells the user a suspended
// machine will not ring the alarm, and why (the alarm agent found it out);
// empty while the machine wakes for it, or while nobody knows yet. Read
// again each time the page shows.
#pragma once
#include "platform/engine/graphics.h"
#include "platform/engine/object.h"

class SleepWakeNote : public Component {
public:
    static constexpr int kFontSize = 24;  // smaller where the line is wider than its room
    Text* NoteText = nullptr;             // set by the scene

    void OnEnable() override { Refresh(); }
    void Refresh();
};

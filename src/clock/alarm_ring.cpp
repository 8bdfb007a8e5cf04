/*
 * Shows and hides the ringing card and passes its keys and button presses on to DateManager
 * through the two Instance pointers. DateManager ends the ring and calls Hide in doing so, so
 * nothing here stops a sound.
 */
#include "clock/alarm_ring.h"

#include "clock/date_manager.h"
#include "platform/engine/runtime.h"
#include "platform/engine/translation.h"

std::string AlarmRing::SnoozeLabel(int minutes) { return FillIn(Tr("スヌーズ {1}分"), {std::to_string(minutes)}); }

void AlarmRing::Awake() { Instance = this; }

void AlarmRing::OnDestroy() {
    // Another card may have taken Instance in its own Awake; only the current holder clears it.
    if (Instance == this) Instance = nullptr;
}

void AlarmRing::Show(const std::string& name, const std::string& time, int snoozeMinutes) {
    if (NameText) NameText->text = name;
    if (TimeText) TimeText->text = time;
    if (SnoozeText) SnoozeText->text = SnoozeLabel(snoozeMinutes);
    // Keys go to the ring, not to a control the keyboard had reached before it.
    runtime().focus().Set(nullptr);
    gameObject().SetActive(true);
}

void AlarmRing::Hide() { gameObject().SetActive(false); }

bool AlarmRing::Showing() const { return gameObject().activeInHierarchy(); }

bool AlarmRing::Covers(Vec2 canvasPoint) const {
    if (!Showing()) return false;
    const Graphic* top = runtime().TopGraphicAt(canvasPoint);
    // Climbs from the topmost graphic to its ancestors, so a press on a button or label inside the
    // card counts, while one on something drawn over the card does not.
    for (const GameObject* o = top ? &top->gameObject() : nullptr; o; o = o->parent())
        if (o == &gameObject()) return true;
    return false;
}

bool AlarmRing::OnKeyDown(Key key) {
    DateManager* clock = DateManager::Instance;
    if (!clock || !Showing()) return false;
    switch (key) {
    case Key::Return:
    case Key::Space: clock->StopRing(); return true;
    case Key::S: clock->SnoozeRing(); return true;
    default: return false;
    }
}

void AlarmRingButton::Exec() {
    DateManager* clock = DateManager::Instance;
    if (!clock) return;
    if (type == Type::スヌーズ) clock->SnoozeRing();
    else clock->StopRing();
}

// What the window shows while an alarm rings: a card over the clock with the
// alarm's name and time and two large buttons, 止める and スヌーズ (with its
// length). Return or Space stops, S snoozes. The card is only the view and
// the keys: the ring itself (its sound, its end, the snooze) is DateManager's.
#pragma once
#include <string>

#include "platform/engine/graphics.h"
#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "ui/image_button.h"

class AlarmRing : public Component, public KeyHandler {
public:
    static inline AlarmRing* Instance = nullptr;

    // --- set by the scene ---------------------------------------------------
    GameObject* Card = nullptr;  // takes the presses that miss the buttons
    Text* NameText = nullptr;    // "ヴィオネのアラーム", or the alarm's own name
    Text* TimeText = nullptr;    // "7:05", "午前 7:05"
    Text* SnoozeText = nullptr;  // the snooze button's label: "スヌーズ 10分"

    static std::string SnoozeLabel(int minutes);  // "スヌーズ 10分"

    void Show(const std::string& name, const std::string& time, int snoozeMinutes);
    void Hide();
    bool Showing() const;
    // A press at this canvas point lands on the card (whose buttons answer it).
    bool Covers(Vec2 canvasPoint) const;

    void Awake() override;
    void OnDestroy() override;
    bool OnKeyDown(Key key) override;
};

class AlarmRingButton : public ImageButton {
public:
    enum class Type { 止める = 0, スヌーズ = 1 };
    Type type = Type::止める;  // set by the scene
    void Exec() override;
};

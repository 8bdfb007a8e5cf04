// A row of the app settings: which voice pack heroine `charNo` speaks with.
// Each click steps to the next pack that covers her, 標準 (the built-in
// voices) first; the packs are looked up afresh, so one dropped into the
// folder while the app runs is offered too.
#pragma once
#include <string>

#include "ui/image_button.h"

class Text;

class VoicePackButton : public ImageButton {
public:
    int charNo = 0;             // set by the scene
    Text* valueText = nullptr;  // shows the chosen pack's name

    void OnEnable() override;
    void Exec() override;

private:
    std::string _code() const;
    void _show();
};

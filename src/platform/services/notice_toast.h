// A short notice at the foot of the screen ("テキストをコピーしました"):
// it stands a few seconds, longer for more lines, then fades and is gone.
// It takes no touches and stays out of captured pictures (layer "UI"); a
// new notice replaces the one showing.
#pragma once
#include <string>

#include "platform/engine/graphics.h"
#include "platform/engine/object.h"

// Deep violet of the app's labels: the share sheet's and its notices' ink.
inline const Color kSheetInk{0.29f, 0.20f, 0.50f, 1};

class NoticeToast : public Component {
public:
    static constexpr const char* kObjectName = "Notice";
    static constexpr float kFadeSeconds = 0.4f;

    static NoticeToast& Show(Runtime& runtime, const std::string& text);
    // How long a notice of `lines` lines stands before it fades.
    static float StandSeconds(int lines);
};

/*
 * Passes a static call to the toast that woke last, which shows the text, then fades out and
 * deactivates its object.
 */
#include "ui/toast.h"

#include "platform/engine/runtime.h"

void Toast::Awake() { Instance = this; }

void Toast::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void Toast::Say(const std::string& text) {
    if (Instance) Instance->_show(text);
}

void Toast::_show(const std::string& text) {
    if (Label) Label->text = text;
    runtime().trace().Event("toast", {{"text", text}});
    // Left running, the previous fade would hide the new text early.
    if (fade_) fade_->Kill();
    gameObject().SetActive(true);
    if (!Group) return;
    Group->alpha = 1;
    GameObject* self = &gameObject();
    fade_ = runtime().tweens().Fade(*Group, 0, kFadeSeconds);
    fade_->SetDelay(kShowSeconds).OnComplete([self] { self->SetActive(false); });
}

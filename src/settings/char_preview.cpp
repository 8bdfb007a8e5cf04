/*
 * Drives one shared preview figure through static calls that reach the scene object by way of
 * Instance, which Awake sets. Show copies the clock character onto the figure and enlarges it
 * while the cover fades off; Hide runs the same path backwards and switches the object off once
 * the figure has reached the clock character's place. Both ask IsShown first, and IsShown reads
 * hideMove, so a preview on its way out can be shown again but not hidden twice.
 */
#include "settings/char_preview.h"

#include "app/app_manager.h"
#include "character/char_manager.h"
#include "platform/engine/runtime.h"
#include "settings/bg_manager.h"

void CharPreview::Awake() {
    Instance = this;
    group = GetComponent<CanvasGroup>();
    if (group) group->alpha = 0;
    gameObject().SetActive(false);
    if (_bgBoke) _bgBoke->SetAlpha(1);
    if (_mask) _mask->alpha = 1;
}

void CharPreview::OnDestroy() {
    // A newer preview may already have put itself into Instance, so only the registered one clears
    // it.
    if (Instance == this) Instance = nullptr;
}

// A preview on its way out counts as hidden: showing it again takes it back.
bool CharPreview::IsShown() {
    return Instance && Instance->gameObject().activeSelf() && !(Instance->hideMove && Instance->hideMove->IsActive());
}

void CharPreview::_fadeMask(float to, float moveTime) {
    if (!_mask) return;
    // Show and Hide can follow each other within one fade; without the kill two tweens would write
    // the same alpha.
    if (maskFade) maskFade->Kill();
    maskFade = runtime().tweens().Fade(*_mask, to, moveTime);
}

void CharPreview::Show(float moveTime) {
    if (!Instance || IsShown()) return;
    CharPreview& self = *Instance;
    // Left running, the leaving move would switch the object off at its end, under the preview
    // just shown.
    if (self.hideMove) self.hideMove->Kill();
    self.gameObject().SetActive(true);
    if (self.group) self.group->alpha = 1;
    if (self._bgBoke && AppManager::BGMan()) self._bgBoke->ChangeBg(AppManager::BGMan()->No());
    if (self._char && AppManager::GameChar()) self._char->CopySettings(*AppManager::GameChar(), true);
    MoveShowFullBody(moveTime);
    self._fadeMask(0, moveTime);
}

void CharPreview::Hide(float moveTime) {
    if (!IsShown()) return;
    CharPreview& self = *Instance;
    self._fadeMask(1, moveTime);
    if (self._char && AppManager::GameChar()) self._char->CopySettings(*AppManager::GameChar(), false);
    self.hideMove = MoveDefault(moveTime);
    auto done = [&self] {
        self.gameObject().SetActive(false);
        if (self.group) self.group->alpha = 0;
    };
    // MoveDefault gives null when either character is missing; there is no move to wait for then,
    // and the object is switched off at once.
    if (self.hideMove) self.hideMove->OnComplete(done);
    else done();
}

namespace {
// Framed for these figures (standing on the bottom centre of the display
// object) above the panels' sheet, which covers the lower 42% of the screen.
constexpr Vec2 kFullBodyPos{-20, 550};
constexpr float kFullBodyScale = 0.7f;
constexpr Vec2 kFacePos{-20, 220};
constexpr float kFaceScale = 2;
}  // namespace

void CharPreview::MoveShowFullBody(float moveTime) {
    if (CharManager* c = Char()) c->MovePosScale(kFullBodyPos, kFullBodyScale, moveTime);
}

void CharPreview::MoveShowFace(float moveTime) {
    if (CharManager* c = Char()) c->MovePosScale(kFacePos, kFaceScale, moveTime);
}

// Reads the clock character's position and scale at the moment of the call and sends the figure
// there. The returned tween lets Hide attach its last step.
TweenPtr CharPreview::MoveDefault(float moveTime) {
    CharManager* c = Char();
    CharManager* clock = AppManager::GameChar();
    if (!c || !clock) return nullptr;
    Vec2 pos;
    float scale = 1;
    clock->GetPosScale(pos, scale);
    return c->MovePosScale(pos, scale, moveTime);
}

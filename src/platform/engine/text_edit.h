// The keyboard edit of one text field, the same rule for every backend: a
// click on a field begins it, typed text follows within the field's limit,
// Backspace drops the last code point, Return or a click elsewhere commits
// (EndEdit fires onEndEdit), Escape puts the old text back, Up or Down
// commits and then steps the number it was typed into. The backend only
// feeds it clicks, text and keys, and keeps the system's text input on while
// Active().
#pragma once
#include <string>
#include <string_view>

#include "platform/engine/input.h"
#include "platform/engine/math.h"

class Runtime;
class InputField;

class TextEditSession {
public:
    explicit TextEditSession(Runtime& runtime) : runtime_(runtime) {}

    bool Active() const { return field_ != nullptr; }
    // Begins an edit of the enabled field under the canvas point, if no edit
    // runs yet. True when one began.
    bool BeginAt(Vec2 canvasPoint);
    void Type(std::string_view utf8);
    void Backspace();
    // Return, Escape, Up and Down; the edit takes every other key without effect.
    void KeyDown(Key key);
    // Ends the edit, keeping or dropping the typed text.
    void End(bool commit);
    // Once per frame, after the frame's destructions: forgets an edit whose
    // field went away. True when it did.
    bool ForgetIfGone();

private:
    InputField* LiveField();

    Runtime& runtime_;
    InputField* field_ = nullptr;
    std::string text_;
    std::string original_;  // put back when the edit is cancelled
};

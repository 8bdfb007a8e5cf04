// The keyboard edit of one text field, the same rule for every backend: a
// click on a field (or Tab onto it) begins it with the whole text selected,
// so typing replaces it; typed text goes in at the caret within the field's
// limit; Backspace and Delete drop a code point (or the selection); Left and
// Right move the caret. Return, Tab and Shift+Tab commit (EndEdit fires
// onEndEdit), Escape puts the old text back, and each is then handed on to
// the controls (a picker confirms, cancels or moves on); Up or Down commits,
// steps the number it was typed into and edits on. The backend only feeds
// it clicks, text and keys, and keeps the system's text input on while
// Active(). While it runs, the field shows a steady caret (a blinking one
// would wake the app twice a second) and the selection.
#pragma once
#include <string>
#include <string_view>

#include "platform/engine/input.h"
#include "platform/engine/math.h"

class Runtime;
class InputField;
class GameObject;

class TextEditSession {
public:
    explicit TextEditSession(Runtime& runtime) : runtime_(runtime) {}

    bool Active() const { return field_ != nullptr; }
    // Begins an edit of the enabled field under the canvas point, if no edit
    // runs yet. True when one began.
    bool BeginAt(Vec2 canvasPoint);
    // Begins an edit of this field (ending one on another field first).
    bool Begin(InputField& field);
    // The field being edited, while it lives.
    InputField* Field() { return LiveField(); }
    void Type(std::string_view utf8);
    void Backspace();
    void Delete();
    // A key during the edit. Keys that leave the field (Return, Tab, Escape,
    // Up, Down) end or pause the edit and return true: they go on to the
    // controls, pressed again for the next frame unless `pressAgain` is false
    // (the runtime's dispatch, which hands them on in the same frame).
    bool KeyDown(Key key, bool pressAgain = true);
    // Ends the edit, keeping or dropping the typed text.
    void End(bool commit);
    // Once per frame, after the frame's destructions: forgets an edit whose
    // field went away or was hidden. True when it did.
    bool ForgetIfGone();

    // For tests and the display: the caret in code points, and whether the whole text is selected.
    size_t Caret() const;
    bool Selected() const { return selected_; }

private:
    InputField* LiveField();
    void Replace(size_t from, size_t to, std::string_view with);
    void Show();
    void Undecorate();

    Runtime& runtime_;
    InputField* field_ = nullptr;
    std::string text_;
    std::string original_;  // put back when the edit is cancelled
    size_t caret_ = 0;      // byte offset, always at the start of a code point
    bool selected_ = false;
    GameObject* caretObj_ = nullptr;  // children of the field while the edit lasts
    GameObject* selectionObj_ = nullptr;
};

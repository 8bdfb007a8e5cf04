/*
 * Runs one keyboard edit at a time on a working copy of a field's text. Begin fills the copy and
 * selects it whole, typing and deleting go through Replace, and Show writes each new state to the
 * field and places the caret or selection. End either commits the copy or puts back the text the
 * edit started with. The field can be destroyed between calls, so the stored pointer is checked by
 * LiveField before it is used.
 */
#include "platform/engine/text_edit.h"

#include <algorithm>
#include <vector>

#include "platform/engine/focus.h"
#include "platform/engine/runtime.h"
#include "platform/engine/utf8.h"

namespace {

constexpr float kCaretWidth = 6;

// Steps back one byte, then on over continuation bytes: from offset 2 in "é" (two bytes) it passes
// 1 and stops at 0. At the start it stays at 0, so Backspace there replaces an empty range.
size_t PrevCodePoint(const std::string& s, size_t at) {
    if (at == 0) return 0;
    --at;
    while (at > 0 && Utf8IsContinuation(s[at])) --at;
    return at;
}

// At the end it returns the size, so Delete there removes nothing.
size_t NextCodePoint(const std::string& s, size_t at) {
    if (at >= s.size()) return s.size();
    return at + Utf8SequenceLength(s, at);
}

GameObject& Decoration(GameObject& parent, const char* name, Color color) {
    GameObject& o = parent.AddChild(name);
    o.layer = parent.layer;
    Image& image = o.AddComponent<Image>();
    image.color = color;
    image.raycastTarget = false;
    return o;
}

}  // namespace

// Only the topmost graphic counts, so one that covers a field blocks it. The field is looked for
// among that graphic's parents too, as a click may land on its text.
bool TextEditSession::BeginAt(Vec2 canvasPoint) {
    if (field_) return false;
    const Graphic* top = runtime_.TopGraphicAt(canvasPoint);
    if (!top) return false;
    InputField* field = top->gameObject().GetComponentInParent<InputField>();
    return field && Begin(*field);
}

bool TextEditSession::Begin(InputField& field) {
    if (!field.enabled) return false;
    if (field_ == &field && LiveField()) return true;
    // Must come before the members below are overwritten: End commits text_ to the old field_.
    if (field_) End(true);
    field_ = &field;
    text_ = original_ = field.text;
    caret_ = text_.size();
    selected_ = !text_.empty();
    Show();
    return true;
}

// Turns the byte offset into code points: after "é1" caret_ is 3 and the result is 2.
size_t TextEditSession::Caret() const { return Utf8CodePoints(std::string_view(text_).substr(0, caret_)); }

// `from` and `to` are byte offsets at code point starts, with `from` not above `to`. The caret
// lands behind the inserted text.
void TextEditSession::Replace(size_t from, size_t to, std::string_view with) {
    InputField* field = LiveField();
    if (!field) return;
    text_.replace(from, to - from, with);
    caret_ = from + with.size();
    selected_ = false;
    Show();
}

void TextEditSession::Type(std::string_view utf8) {
    InputField* field = LiveField();
    if (!field) return;
    size_t from = selected_ ? 0 : caret_, to = selected_ ? text_.size() : caret_;
    std::string add(utf8);
    if (const size_t limit = field->characterLimit; limit > 0) {
        // Only text that stays counts against the limit. With limit 5 and the caret after "1234",
        // typing "567" adds just "5"; with "1234" selected nothing stays and all three fit. The
        // comparison below keeps the unsigned subtraction from wrapping when the text is already
        // over the limit.
        const size_t kept = Utf8CodePoints(text_) - Utf8CodePoints(std::string_view(text_).substr(from, to - from));
        add.resize(Utf8PrefixBytes(add, kept < limit ? limit - kept : 0));
    }
    Replace(from, to, add);
}

void TextEditSession::Backspace() {
    if (!LiveField()) return;
    if (selected_) Replace(0, text_.size(), "");
    else Replace(PrevCodePoint(text_, caret_), caret_, "");
}

void TextEditSession::Delete() {
    if (!LiveField()) return;
    if (selected_) Replace(0, text_.size(), "");
    else Replace(caret_, NextCodePoint(text_, caret_), "");
}

bool TextEditSession::KeyDown(Key key, bool pressAgain) {
    InputField* field = LiveField();
    if (!field) return false;
    switch (key) {
    // Left and Right first drop the selection at its start or its end.
    case Key::Left:
        caret_ = selected_ ? 0 : PrevCodePoint(text_, caret_);
        selected_ = false;
        Show();
        return false;
    case Key::Right:
        caret_ = selected_ ? text_.size() : NextCodePoint(text_, caret_);
        selected_ = false;
        Show();
        return false;
    case Key::Home:
    case Key::End:
        caret_ = key == Key::Home ? 0 : text_.size();
        selected_ = false;
        Show();
        return false;
    // Keys that leave the field go on to the controls once it has let go of them.
    case Key::Return:
    case Key::Tab:
    case Key::BackTab:
        // End clears field_, so the focus is set through the local pointer.
        End(true);
        runtime_.focus().Set(field);
        break;
    case Key::Escape: End(false); break;
    // Stepping a number: what was typed counts first, then the step, then the edit goes on.
    case Key::Up:
    case Key::Down:
        End(true);
        runtime_.focus().Set(field);
        runtime_.focus().ResumeEditAfterKeys();
        break;
    default: return false;  // the edit takes every other key without effect
    }
    if (pressAgain) runtime_.input().PressKey(key);
    return true;
}

void TextEditSession::End(bool commit) {
    InputField* field = LiveField();
    if (field) Undecorate();
    // Cleared before EndEdit, so whatever that calls finds no edit active.
    field_ = nullptr;
    if (!field) return;
    if (commit) field->EndEdit(text_);
    else field->SetTextWithoutNotify(original_);
}

bool TextEditSession::ForgetIfGone() {
    if (!field_) return false;
    InputField* field = LiveField();
    if (field && field->gameObject().activeInHierarchy()) return false;
    if (field) End(false);  // hidden with its box: the box was answered or closed
    field_ = nullptr;
    return true;
}

// The field may have been destroyed since the edit began; then the edit is over.
InputField* TextEditSession::LiveField() {
    if (!field_) return nullptr;
    std::vector<InputField*> fields;
    runtime_.root().GetComponentsInChildren<InputField>(fields);
    // Compares addresses only, since field_ may point to a destroyed object and must not be
    // dereferenced before it is found in the tree.
    if (std::find(fields.begin(), fields.end(), field_) == fields.end()) {
        field_ = nullptr;
        caretObj_ = selectionObj_ = nullptr;  // went with the field
    }
    return field_;
}

// The typed text on the field, a caret at its place and the selection over
// the text; laid out as the centred text of the field draws it.
void TextEditSession::Show() {
    InputField* field = LiveField();
    if (!field) return;
    field->SetTextWithoutNotify(text_);
    Text* text = field->textComponent;
    if (!text || !runtime_.HasFonts()) return;
    GameObject& host = text->gameObject();
    if (!caretObj_) caretObj_ = &Decoration(host, "Caret", text->color);
    if (!selectionObj_)
        selectionObj_ =
            &Decoration(host, "Selection", Color{text->color.r, text->color.g, text->color.b, text->color.a * 0.25f});
    const FontMetrics& fonts = runtime_.fonts();
    const float width = fonts.Measure(text_, text->DrawnFontSize(), text->bold).x;
    const float before = fonts.Measure(text_.substr(0, caret_), text->DrawnFontSize(), text->bold).x;
    const float height = float(text->DrawnFontSize()) * 1.1f;
    caretObj_->rect.sizeDelta = {kCaretWidth, height};
    // Centred text starts at -width / 2: with width 100 and 30 before the caret, x is -20.
    caretObj_->rect.anchoredPosition = {-width / 2 + before, 0};
    caretObj_->SetActive(!selected_);
    selectionObj_->rect.sizeDelta = {width + 2 * kCaretWidth, height};
    selectionObj_->SetActive(selected_);
}

// Call only while the field lives, because these objects are its descendants and go with it.
// Either may be null if Show never made them.
void TextEditSession::Undecorate() {
    for (GameObject* o : {caretObj_, selectionObj_})
        if (o) runtime_.Destroy(*o);
    caretObj_ = selectionObj_ = nullptr;
}

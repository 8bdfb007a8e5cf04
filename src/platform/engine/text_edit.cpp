#include "platform/engine/text_edit.h"

#include <algorithm>
#include <vector>

#include "platform/engine/runtime.h"
#include "platform/engine/utf8.h"

bool TextEditSession::BeginAt(Vec2 canvasPoint) {
    if (field_) return false;
    const Graphic* top = runtime_.TopGraphicAt(canvasPoint);
    if (!top) return false;
    InputField* field = top->gameObject().GetComponentInParent<InputField>();
    if (!field || !field->enabled) return false;
    field_ = field;
    text_ = original_ = field->text;
    return true;
}

void TextEditSession::Type(std::string_view utf8) {
    InputField* field = LiveField();
    if (!field) return;
    std::string add(utf8);
    if (const size_t limit = field->characterLimit; limit > 0) {
        const size_t have = Utf8CodePoints(text_);
        add.resize(Utf8PrefixBytes(add, have < limit ? limit - have : 0));
    }
    text_ += add;
    field->SetTextWithoutNotify(text_);
}

void TextEditSession::Backspace() {
    InputField* field = LiveField();
    if (!field) return;
    Utf8PopBack(text_);
    field->SetTextWithoutNotify(text_);
}

void TextEditSession::KeyDown(Key key) {
    if (!LiveField()) return;
    switch (key) {
    case Key::Return: End(true); break;
    case Key::Escape: End(false); break;
    // Stepping a number: what was typed counts first, then the step.
    case Key::Up:
    case Key::Down:
        End(true);
        runtime_.input().PressKey(key);
        break;
    }
}

void TextEditSession::End(bool commit) {
    InputField* field = LiveField();
    field_ = nullptr;
    if (!field) return;
    if (commit) field->EndEdit(text_);
    else field->SetTextWithoutNotify(original_);
}

bool TextEditSession::ForgetIfGone() {
    if (!field_) return false;
    return !LiveField();
}

// The field may have been destroyed since the edit began; then the edit is over.
InputField* TextEditSession::LiveField() {
    if (!field_) return nullptr;
    std::vector<InputField*> fields;
    runtime_.root().GetComponentsInChildren<InputField>(fields);
    if (std::find(fields.begin(), fields.end(), field_) == fields.end()) field_ = nullptr;
    return field_;
}

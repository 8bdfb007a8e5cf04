#include "ui/dialog.h"

#include <nlohmann/json.hpp>

#include "platform/engine/runtime.h"

namespace {

// Takes every tap outside the box so that nothing under a modal box reacts.
class DialogBlocker : public Component, public PointerHandler {
public:
    Dialog* owner = nullptr;
    void OnDestroy() override;
};

// Far enough past the parent's edges to cover the whole canvas wherever the parent sits.
constexpr float kBlockerMargin = 8000;

const Vec2 kOneButtonPos{0, -100};
const Vec2 kLeftButtonPos{-240, -100};
const Vec2 kRightButtonPos{240, -100};

}  // namespace

// --- Dialog -------------------------------------------------------------------------------

void Dialog::Awake() {
    myTransform = &gameObject();
    myScale = gameObject().rect.localScale.x;
}

void Dialog::OnDestroy() {
    if (!blocker_) return;
    if (auto* b = blocker_->GetComponent<DialogBlocker>()) b->owner = nullptr;
    runtime().Destroy(*blocker_);
    blocker_ = nullptr;
}

void DialogBlocker::OnDestroy() {
    if (owner) owner->_blockerGone();
}

void Dialog::Open(const std::string& message, const std::string& select, std::function<void(int)> onComplete,
                  TextAnchor options, int fontSize, int bgAlpha) {
    if (Select1Text) Select1Text->text = select;
    _open(message, std::move(onComplete), options, fontSize, bgAlpha, false);
}

void Dialog::Open(const std::string& message, const std::string& select1, const std::string& select2,
                  std::function<void(int)> onComplete, TextAnchor options, int fontSize, int bgAlpha) {
    if (Select1Text) Select1Text->text = select1;
    if (Select2Text) Select2Text->text = select2;
    _open(message, std::move(onComplete), options, fontSize, bgAlpha, true);
}

void Dialog::_open(const std::string& message, std::function<void(int)> onComplete, TextAnchor options, int fontSize,
                   int bgAlpha, bool twoButtons) {
    if (MessageText) {
        MessageText->fontSize = fontSize;
        MessageText->text = message;
    }
    OnComplete = std::move(onComplete);
    if (MessageText) MessageText->alignment = options;
    _setBackAlpha(bgAlpha);
    _setTextRect();
    if (twoButtons) {
        if (Select1) Select1->rect.anchoredPosition = kLeftButtonPos;
        if (Select2) Select2->rect.anchoredPosition = kRightButtonPos;
    } else if (Select1) {
        Select1->rect.anchoredPosition = kOneButtonPos;
    }
    if (Select1) Select1->SetActive(true);
    if (Select2) Select2->SetActive(twoButtons);
    gameObject().SetActive(true);
    _placeBlocker();

    closing_ = false;
    myTransform->rect.localScale = {0, 0, 0};
    if (zoom_) zoom_->Kill();
    zoom_ = runtime().tweens().ScaleTo(*myTransform, {1, 1, 1}, ZOOM_TIME);
    zoom_->SetEase(Ease::OutSine);

    nlohmann::json labels = nlohmann::json::array();
    if (Select1Text) labels.push_back(Select1Text->text);
    if (twoButtons && Select2Text) labels.push_back(Select2Text->text);
    runtime().trace().Event("dialog", {{"state", "open"}, {"message", message}, {"labels", labels}});
}

void Dialog::_setBackAlpha(int alpha) {
    Image* frame = Message ? Message->GetComponent<Image>() : nullptr;
    if (frame) frame->color.a = float(alpha) / 255.f;
}

void Dialog::_setTextRect() {
    if (!MessageText) return;
    float w = MessageText->PreferredWidth();
    float h = MessageText->PreferredHeight();
    if (Message) Message->rect.sizeDelta = {w + 64, h + 64};
    MessageText->gameObject().rect.sizeDelta = {w + 32, h + 32};
}

void Dialog::Complete(int answer) {
    runtime().trace().Event("dialog", {{"state", "answer"}, {"answer", answer}});
    if (OnComplete) OnComplete(answer);
}

void Dialog::Close() {
    closing_ = true;
    if (zoom_) zoom_->Kill();
    zoom_ = runtime().tweens().ScaleTo(*myTransform, {0, 0, 0}, ZOOM_TIME);
    zoom_->SetEase(Ease::OutSine).OnComplete([this] {
        runtime().trace().Event("dialog", {{"state", "closed"}});
        runtime().Destroy(gameObject());
    });
}

bool Dialog::OnKeyDown(Key key) {
    GameObject* button = nullptr;
    if (key == Key::Return) button = (Select2 && Select2->activeSelf()) ? Select2 : Select1;
    else if (key == Key::Escape) button = Select1;
    else return false;
    if (!closing_) _press(button);
    return true;  // a modal box keeps its keys from what lies under it
}

void Dialog::_press(GameObject* button) {
    auto* b = button ? button->GetComponent<DialogButton>() : nullptr;
    if (!b || !button->activeInHierarchy()) return;
    b->OnPointerDown({});
    b->OnPointerUp({});
    b->OnPointerClick({});
}

void Dialog::_placeBlocker() {
    GameObject* parent = gameObject().parent();
    if (blocker_ || !parent) return;
    GameObject& blocker = parent->AddChild(gameObject().name() + "Blocker");
    blocker.layer = gameObject().layer;
    blocker.rect.Stretch();
    blocker.rect.sizeDelta = {2 * kBlockerMargin, 2 * kBlockerMargin};
    blocker.SetSiblingIndex(gameObject().siblingIndex());  // just under the box
    Image& hit = blocker.AddComponent<Image>();
    hit.color = {0, 0, 0, 0};
    hit.raycastTarget = true;
    blocker.AddComponent<DialogBlocker>().owner = this;
    blocker_ = &blocker;
}

// --- DialogButton -------------------------------------------------------------------------

void DialogButton::Start() {
    GameObject* parent = gameObject().parent();
    dialog = parent ? parent->GetComponent<Dialog>() : nullptr;
}

void DialogButton::Exec() {
    // Once answered, the box only zooms out: a second tap must not answer again.
    if (!dialog || dialog->IsClosing()) return;
    dialog->Complete(select);
    dialog->Close();
}

// --- DialogManager ------------------------------------------------------------------------

void DialogManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

Dialog* DialogManager::_instantiate(GameObject& parrent) {
    TemplatePtr tmpl = runtime().resources().LoadTemplate(TEMPLATE_PATH);
    if (!tmpl) {
        runtime().log().Line(std::string("Dialog: no template ") + TEMPLATE_PATH);
        return nullptr;
    }
    GameObject* box = runtime().Instantiate(*tmpl, parrent);
    if (!box) return nullptr;
    box->rect.anchoredPosition = {0, 0};
    box->rect.localEulerAngles = {0, 0, 0};
    auto* dialog = box->GetComponent<Dialog>();
    if (!dialog) {
        runtime().log().Line(std::string("Dialog: ") + TEMPLATE_PATH + " has no box");
        runtime().Destroy(*box);
    }
    return dialog;
}

GameObject* DialogManager::Create(GameObject& parrent, Vec2 pos, const std::string& message, const std::string& select,
                                  std::function<void(int)> onComplete, TextAnchor options, int fontSize, int bgAlpha) {
    Dialog* dialog = _instantiate(parrent);
    if (!dialog) return nullptr;
    dialog->Open(message, select, std::move(onComplete), options, fontSize, bgAlpha);
    dialog->gameObject().rect.anchoredPosition = pos;
    return &dialog->gameObject();
}

GameObject* DialogManager::Create(GameObject& parrent, Vec2 pos, const std::string& message, const std::string& select1,
                                  const std::string& select2, std::function<void(int)> onComplete, TextAnchor options,
                                  int fontSize, int bgAlpha) {
    Dialog* dialog = _instantiate(parrent);
    if (!dialog) return nullptr;
    dialog->Open(message, select1, select2, std::move(onComplete), options, fontSize, bgAlpha);
    dialog->gameObject().rect.anchoredPosition = pos;
    return &dialog->gameObject();
}

GameObject* DialogManager::CreateYesNo(GameObject& parrent, Vec2 pos, const std::string& message,
                                       std::function<void(int)> onComplete, TextAnchor options, int fontSize,
                                       int bgAlpha) {
    return Create(parrent, pos, message, "いいえ", "はい", std::move(onComplete), options, fontSize, bgAlpha);
}

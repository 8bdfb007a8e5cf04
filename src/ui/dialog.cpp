#include "ui/dialog.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "platform/engine/runtime.h"
#include "platform/engine/translated_text.h"
#include "platform/engine/translation.h"

namespace {

// Takes every tap outside the box so that nothing under a modal box reacts.
class DialogBlocker : public Component, public PointerHandler {
public:
    Dialog* owner = nullptr;
    void OnDestroy() override;
};

// Far enough past the parent's edges to cover the whole canvas wherever the parent sits.
constexpr float kBlockerMargin = 8000;

// The two buttons stand this far left and right of the centre.
constexpr float kButtonSpread = 240;
// Clear of the frame's rim and round corners: from the measured text to the
// frame's top and sides, from the text to the buttons, and from the buttons
// to the frame's bottom and sides.
constexpr float kTextMarginTop = 48;
constexpr float kTextMarginSide = 60;
constexpr float kTextToButtons = 32;
constexpr float kButtonMarginBottom = 32;
constexpr float kButtonMarginSide = 32;
// The text rectangle is a little larger than the measured text, so that
// rounding in the drawing never clips a glyph.
constexpr float kTextSlack = 8;
// The box keeps this far inside the canvas.
constexpr float kCanvasMargin = 16;
// Shrinking stops here even if the message still does not fit; _keepOnCanvas then centres the
// oversized box.
constexpr int kMinFontSize = 20;

Affine2 ParentToWorld(const GameObject& box) {
    const GameObject* parent = box.parent();
    return parent ? parent->LocalToWorld() : Affine2{};
}

// Canvas units per unit of the box's parent (the parent is never turned).
float ParentScale(const GameObject& box) {
    Affine2 m = ParentToWorld(box);
    // The length of the transformed x axis. Callers divide by the result, so a parent scaled to
    // almost nothing counts as 1.
    float s = std::sqrt(m.a * m.a + m.b * m.b);
    return s > 1e-4f ? s : 1.f;
}

}  // namespace

// --- Dialog -------------------------------------------------------------------------------

void Dialog::Awake() {
    myTransform = &gameObject();
    myScale = gameObject().rect.localScale.x;
}

void Dialog::OnDestroy() {
    if (!blocker_) return;
    // The link is cut first, or the blocker's own OnDestroy would call back into a box that is
    // itself being destroyed.
    if (auto* b = blocker_->GetComponent<DialogBlocker>()) b->owner = nullptr;
    runtime().Destroy(*blocker_);
    blocker_ = nullptr;
}

void DialogBlocker::OnDestroy() {
    // An owner is still set only when the blocker goes before its box.
    if (owner) owner->_blockerGone();
}

void Dialog::Open(const std::string& message, const std::string& select, std::function<void(int)> onComplete,
                  TextAnchor options, int fontSize, int bgAlpha, const std::string& selectContext) {
    if (Select1Text) ShowTranslated(*Select1Text, select, {}, selectContext);
    _open(message, std::move(onComplete), options, fontSize, bgAlpha, false);
}

void Dialog::Open(const std::string& message, const std::string& select1, const std::string& select2,
                  std::function<void(int)> onComplete, TextAnchor options, int fontSize, int bgAlpha) {
    if (Select1Text) ShowTranslated(*Select1Text, select1);
    if (Select2Text) ShowTranslated(*Select2Text, select2);
    _open(message, std::move(onComplete), options, fontSize, bgAlpha, true);
}

void Dialog::_open(const std::string& message, std::function<void(int)> onComplete, TextAnchor options, int fontSize,
                   int bgAlpha, bool twoButtons) {
    // Callers hand in the Japanese, which a new language redoes; a message made
    // of parts comes translated already and stays as it is.
    fontSize_ = fontSize;
    std::string shown = Tr(message);
    if (MessageText) {
        MessageText->fontSize = fontSize;
        ShowTranslated(*MessageText, message);
        shown = MessageText->text;
    }
    OnComplete = std::move(onComplete);
    if (MessageText) MessageText->alignment = options;
    _setBackAlpha(bgAlpha);
    twoButtons_ = twoButtons;
    _setTextRect();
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
    runtime().trace().Event("dialog", {{"state", "open"}, {"message", shown}, {"labels", labels}});
}

void Dialog::Relayout() {
    if (MessageText) MessageText->fontSize = fontSize_;
    _setTextRect();
    _keepOnCanvas();
}

void Dialog::_setBackAlpha(int alpha) {
    Image* frame = Message ? Message->GetComponent<Image>() : nullptr;
    // The alpha is given on a scale of 0 to 255: 51 becomes 51 / 255 = 0.2.
    if (frame) frame->color.a = float(alpha) / 255.f;
}

Vec2 Dialog::_buttonRowSize() const {
    Vec2 button = Select1 ? Select1->rect.sizeDelta : Vec2{0, 0};
    if (!twoButtons_) return button;
    Vec2 right = Select2 ? Select2->rect.sizeDelta : button;
    // The button centres stand 480 apart and half a button sticks out at each end: two buttons 200
    // wide need 480 + 200 = 680.
    return {2 * kButtonSpread + (button.x + right.x) / 2, std::max(button.y, right.y)};
}

void Dialog::_fitFontToCanvas() {
    // The frame must fit on the canvas: a message too wide or too tall for it
    // gets a smaller font rather than running off the screen.
    Vec2 canvas = runtime().canvasSize();
    float scale = ParentScale(gameObject());
    float maxW = (canvas.x - 2 * kCanvasMargin) / scale - 2 * kTextMarginSide;
    float maxH = (canvas.y - 2 * kCanvasMargin) / scale - kTextMarginTop - kTextToButtons - _buttonRowSize().y -
                 kButtonMarginBottom;
    for (int tries = 0; tries < 8 && MessageText->fontSize > kMinFontSize; ++tries) {
        float w = MessageText->PreferredWidth(), h = MessageText->PreferredHeight();
        if (w <= maxW && h <= maxH) return;
        float fit = std::min(w > maxW ? maxW / w : 1.f, h > maxH ? maxH / h : 1.f);
        int smaller = std::min(MessageText->fontSize - 1, int(std::floor(float(MessageText->fontSize) * fit)));
        MessageText->fontSize = std::max(kMinFontSize, smaller);
    }
}

void Dialog::_setTextRect() {
    if (MessageText) _fitFontToCanvas();
    float w = MessageText ? MessageText->PreferredWidth() : 0;
    float h = MessageText ? MessageText->PreferredHeight() : 0;
    Vec2 row = _buttonRowSize();
    // The wider of text and button row sets the width. Text of 300 by 40 over one button of 200 by
    // 80 gives max(420, 264) = 420 wide and 48 + 40 + 32 + 80 + 32 = 232 high.
    Vec2 frame{std::max(w + 2 * kTextMarginSide, row.x + 2 * kButtonMarginSide),
               kTextMarginTop + h + kTextToButtons + row.y + kButtonMarginBottom};
    gameObject().rect.sizeDelta = frame;
    if (Message) {
        RectTransform& r = Message->rect;
        r.anchorMin = r.anchorMax = r.pivot = {0.5f, 0.5f};
        r.anchoredPosition = {0, 0};
        r.sizeDelta = frame;
    }
    if (MessageText) {
        // Under the frame's top margin, whatever the frame's own anchors.
        RectTransform& r = MessageText->gameObject().rect;
        r.anchorMin = r.anchorMax = r.pivot = {0.5f, 0.5f};
        // Measured from the frame's centre with y upwards: a frame 232 high and text 40 high give
        // 116 - 48 - 20 = 48. The slack added to the rectangle grows it evenly round that point,
        // so the text stays put.
        r.anchoredPosition = {0, frame.y / 2 - kTextMarginTop - h / 2};
        r.sizeDelta = {w + 2 * kTextSlack, h + 2 * kTextSlack};
    }
    // The buttons stand in the frame's bottom margin.
    float buttonY = -frame.y / 2 + kButtonMarginBottom + row.y / 2;
    // In a frame 232 high, a button 80 high is centred at -116 + 32 + 40 = -44. A single button
    // stands in the middle, a pair to either side.
    if (twoButtons_) {
        if (Select1) Select1->rect.anchoredPosition = {-kButtonSpread, buttonY};
        if (Select2) Select2->rect.anchoredPosition = {kButtonSpread, buttonY};
    } else if (Select1) {
        Select1->rect.anchoredPosition = {0, buttonY};
    }
}

Rect Dialog::_settledWorldRect() const {
    const GameObject& box = gameObject();
    const GameObject* parent = box.parent();
    // Where the frame stands once zoomed in, whatever the zoom shows now.
    RectTransform settled = box.rect;
    // The scale must be 1 here: right after opening the live one is 0, and the box would measure
    // as a single point.
    settled.localScale = {1, 1, 1};
    Affine2 toWorld = LocalToParent(settled, parent ? parent->LocalRect() : Rect{});
    if (parent) toWorld = parent->LocalToWorld() * toWorld;
    Vec2 half = box.rect.sizeDelta * 0.5f;
    // Two opposite corners are enough for a box that is not turned; min and fabs keep the size
    // positive under a mirrored parent.
    Vec2 lo = toWorld.Apply({-half.x, -half.y}), hi = toWorld.Apply(half);
    return {std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y)};
}

void Dialog::_keepOnCanvas() {
    Rect r = _settledWorldRect();
    Vec2 canvas = runtime().canvasSize();
    auto shift = [](float low, float size, float limit) {
        if (size > limit - 2 * kCanvasMargin) return (limit - size) / 2 - low;  // too big: centred
        if (low < kCanvasMargin) return kCanvasMargin - low;
        if (low + size > limit - kCanvasMargin) return limit - kCanvasMargin - (low + size);
        return 0.f;
    };
    float scale = ParentScale(gameObject());
    gameObject().rect.anchoredPosition.x += shift(r.x, r.w, canvas.x) / scale;
    gameObject().rect.anchoredPosition.y += shift(r.y, r.h, canvas.y) / scale;
}

void Dialog::PlaceBelow(const GameObject& other, float gap) {
    // The lowest corner of the other object on the canvas.
    Affine2 m = other.LocalToWorld();
    Rect o = other.LocalRect();
    // All four corners are compared because the other object may be turned, and then any of them
    // can be the lowest.
    float bottom = std::min({m.Apply({o.x, o.y}).y, m.Apply({o.x + o.w, o.y}).y, m.Apply({o.x, o.y + o.h}).y,
                             m.Apply({o.x + o.w, o.y + o.h}).y});
    Rect r = _settledWorldRect();
    float scale = ParentScale(gameObject());
    // The gap is in the parent's units, so it is scaled to the canvas before the sum is divided
    // back. With bottom 400, gap 20, scale 0.5 and the box's top at 500, the move is (400 - 10 -
    // 500) / 0.5 = -220.
    gameObject().rect.anchoredPosition.y += (bottom - gap * scale - (r.y + r.h)) / scale;
    // Staying on the canvas wins over the gap: with too little room below, the box moves back up
    // and may cover the other object.
    _keepOnCanvas();
}

void Dialog::Complete(int answer) {
    runtime().trace().Event("dialog", {{"state", "answer"}, {"answer", answer}});
    if (OnComplete) OnComplete(answer);
}

void Dialog::Close() {
    // Set before the zoom starts, so that taps and keys arriving while the box shrinks give no
    // second answer.
    closing_ = true;
    if (zoom_) zoom_->Kill();
    zoom_ = runtime().tweens().ScaleTo(*myTransform, {0, 0, 0}, ZOOM_TIME);
    // Destruction waits for the end of the zoom. Until then the blocker stays too, and taps still
    // cannot reach what lies beneath.
    zoom_->SetEase(Ease::OutSine).OnComplete([this] {
        runtime().trace().Event("dialog", {{"state", "closed"}});
        runtime().Destroy(gameObject());
    });
}

bool Dialog::OnKeyDown(Key key) {
    GameObject* button = nullptr;
    // Return presses the right-hand button when it is shown, Escape the left one; with a single
    // button both press that one.
    if (key == Key::Return) button = (Select2 && Select2->activeSelf()) ? Select2 : Select1;
    else if (key == Key::Escape) button = Select1;
    else return false;
    if (!closing_) _press(button);
    return true;  // a modal box keeps its keys from what lies under it
}

void Dialog::_press(GameObject* button) {
    auto* b = button ? button->GetComponent<DialogButton>() : nullptr;
    // A button that is missing or hidden is passed over; otherwise the full down, up and click
    // sequence follows, so a key press takes the same route as a tap.
    if (!b || !button->activeInHierarchy()) return;
    b->OnPointerDown({});
    b->OnPointerUp({});
    b->OnPointerClick({});
}

void Dialog::_placeBlocker() {
    GameObject* parent = gameObject().parent();
    // The blocker is made once and kept if the box is opened again. It has to be a sibling of the
    // box, so a box without a parent gets none.
    if (blocker_ || !parent) return;
    GameObject& blocker = parent->AddChild(gameObject().name() + "Blocker");
    blocker.layer = gameObject().layer;
    blocker.rect.Stretch();
    blocker.rect.sizeDelta = {2 * kBlockerMargin, 2 * kBlockerMargin};
    blocker.SetSiblingIndex(gameObject().siblingIndex());  // just under the box
    Image& hit = blocker.AddComponent<Image>();
    // Alpha 0 keeps it invisible, while raycastTarget still lets it catch the taps.
    hit.color = {0, 0, 0, 0};
    hit.raycastTarget = true;
    blocker.AddComponent<DialogBlocker>().owner = this;
    blocker_ = &blocker;
}

// --- DialogButton -------------------------------------------------------------------------

void DialogButton::Start() {
    GameObject* parent = gameObject().parent();
    // Only the direct parent is searched: a button nested deeper finds no dialog, and Exec then
    // does nothing.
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
    // Only the current Instance clears the pointer, so an older manager going away leaves a newer
    // one reachable.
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
    // Drops the template's own offset and rotation; Create sets the real position after Open.
    box->rect.anchoredPosition = {0, 0};
    box->rect.localEulerAngles = {0, 0, 0};
    auto* dialog = box->GetComponent<Dialog>();
    if (!dialog) {
        runtime().log().Line(std::string("Dialog: ") + TEMPLATE_PATH + " has no box");
        // The useless copy is removed and null returned, so callers have one failure to check for.
        runtime().Destroy(*box);
    }
    return dialog;
}

GameObject* DialogManager::Create(GameObject& parrent, Vec2 pos, const std::string& message, const std::string& select,
                                  std::function<void(int)> onComplete, TextAnchor options, int fontSize, int bgAlpha) {
    return _createOne(parrent, pos, message, select, "", std::move(onComplete), options, fontSize, bgAlpha);
}

GameObject* DialogManager::_createOne(GameObject& parrent, Vec2 pos, const std::string& message,
                                      const std::string& select, const std::string& selectContext,
                                      std::function<void(int)> onComplete, TextAnchor options, int fontSize,
                                      int bgAlpha) {
    Dialog* dialog = _instantiate(parrent);
    if (!dialog) return nullptr;
    dialog->Open(message, select, std::move(onComplete), options, fontSize, bgAlpha, selectContext);
    dialog->gameObject().rect.anchoredPosition = pos;
    dialog->_keepOnCanvas();
    return &dialog->gameObject();
}

GameObject* DialogManager::Create(GameObject& parrent, Vec2 pos, const std::string& message, const std::string& select1,
                                  const std::string& select2, std::function<void(int)> onComplete, TextAnchor options,
                                  int fontSize, int bgAlpha) {
    Dialog* dialog = _instantiate(parrent);
    // On failure onComplete is never called; the null result is the caller's only sign that no
    // answer will come.
    if (!dialog) return nullptr;
    dialog->Open(message, select1, select2, std::move(onComplete), options, fontSize, bgAlpha);
    dialog->gameObject().rect.anchoredPosition = pos;
    dialog->_keepOnCanvas();
    return &dialog->gameObject();
}

GameObject* DialogManager::CreateNotice(GameObject& parrent, Vec2 pos, const std::string& message,
                                        std::function<void(int)> onComplete, TextAnchor options, int fontSize,
                                        int bgAlpha) {
    // Its word has a context of its own: the settings' 閉じる reads "Close", a notice's "OK".
    return _createOne(parrent, pos, message, NOTICE_BUTTON, NOTICE_CONTEXT, std::move(onComplete), options, fontSize,
                      bgAlpha);
}

GameObject* DialogManager::CreateYesNo(GameObject& parrent, Vec2 pos, const std::string& message,
                                       std::function<void(int)> onComplete, TextAnchor options, int fontSize,
                                       int bgAlpha) {
    return Create(parrent, pos, message, TrNoop("いいえ"), TrNoop("はい"), std::move(onComplete), options, fontSize,
                  bgAlpha);
}

/*
 * Holds the working parts of the interface components: decoding sprites on demand, measuring text,
 * ending edits and turning pointer or key input into slider values. A sprite caches its pixels and
 * its opacity behind const methods. Slider values pass through Clamp and then Place, so the value,
 * fill and handle agree before a handler runs. Handlers are copied before the call, because they
 * may replace themselves or destroy their component.
 */
#include "platform/engine/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/runtime.h"
#include "platform/engine/utf8.h"

// --- Sprite ----------------------------------------------------------------------

Sprite::Sprite(std::string name, int width, int height, std::function<PicturePtr()> load)
    : name_(std::move(name)), width_(std::max(0, width)), height_(std::max(0, height)), load_(std::move(load)) {}

// An invalid picture is dropped though its size is kept. failed_ is declared after picture_ and so
// is set from the final pointer; it stops Pixels from looking for a loader, which this constructor
// does not set.
Sprite::Sprite(std::string name, PicturePtr picture)
    : name_(std::move(name)),
      width_(picture ? picture->width : 0),
      height_(picture ? picture->height : 0),
      picture_(picture && picture->Valid() ? picture : nullptr),
      failed_(!picture_) {}

const Picture* Sprite::Pixels() const {
    // After ReleasePixels both tests are false, so the picture is loaded again. The returned
    // pointer is borrowed and must not be kept across a release.
    if (picture_ || failed_) return picture_.get();
    if (load_) picture_ = load_();
    if (!picture_ || !picture_->Valid()) {
        picture_ = nullptr;
        failed_ = true;  // a broken file is not read again every frame
    }
    return picture_.get();
}

bool Sprite::Opaque() const {
    if (opaque_ < 0) {
        // One AND over whole pixels, which the compiler vectorises (a camera
        // picture is asked every frame): the alpha byte stays 255 only if every pixel's was.
        const Picture* p = Pixels();
        // All ones leaves the first pixel unchanged by the AND; without a picture the zero makes
        // the answer false.
        uint32_t all = p ? ~0u : 0;
        for (size_t i = 0; p && i + 4 <= p->rgba.size(); i += 4) {
            uint32_t pixel;
            std::memcpy(&pixel, &p->rgba[i], 4);
            all &= pixel;
        }
        // Copied back in memory order, so index 3 is the alpha byte whatever the machine's byte
        // order. The answer is kept in opaque_ and outlives ReleasePixels.
        uint8_t channels[4];
        std::memcpy(channels, &all, 4);
        opaque_ = channels[3] == 255 ? 1 : 0;
    }
    return opaque_ == 1;
}

// --- Image, Text ------------------------------------------------------------------

void Image::SetNativeSize() {
    if (sprite) gameObject().rect.sizeDelta = sprite->size();
}

int Text::DrawnFontSize() const { return std::max(fontSize, runtime().SmallestFontSize()); }

float Text::PreferredWidth() const { return runtime().fonts().Measure(text, DrawnFontSize(), bold).x; }

float Text::PreferredHeight() const { return runtime().fonts().Measure(text, DrawnFontSize(), bold).y; }

// --- InputField --------------------------------------------------------------------

void InputField::EndEdit(std::string newText) {
    // The limit counts code points but the cut is in bytes: a limit of 2 keeps 3 bytes of "éab".
    if (characterLimit > 0) newText.resize(Utf8PrefixBytes(newText, characterLimit));
    SetTextWithoutNotify(newText);
    // A copy: the handler may change `text` or destroy this field.
    if (onEndEdit) {
        auto handler = onEndEdit;
        handler(newText);
    }
}

void InputField::SetTextWithoutNotify(std::string newText) {
    // The display is set first, because the move below empties newText.
    if (textComponent) textComponent->text = newText;
    text = std::move(newText);
}

void InputField::Activate() { runtime().textEdit().Begin(*this); }

// --- Slider --------------------------------------------------------------------------

bool Slider::Nudge(int step) {
    const float unit = wholeNumbers ? 1.0f : (maxValue - minValue) / 10;
    SetValue(value_ + float(step) * unit);
    // Fires even when the value was already at its end and did not change, and the key still
    // counts as taken.
    if (onRelease) {
        auto handler = onRelease;
        handler();
    }
    return true;
}

float Slider::Clamp(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    // Rounding may leave the range, so the result is held to the whole numbers inside: from 0.5 to
    // 3.7, the value 3.7 rounds to 4 and becomes 3. The inner max keeps the bounds in order when
    // the range holds no whole number; 0.2 to 0.8 gives 1.
    if (wholeNumbers) v = std::clamp(std::round(v), std::ceil(lo), std::max(std::ceil(lo), std::floor(hi)));
    return v;
}

void Slider::SetValue(float v) {
    float next = Clamp(v);
    // Update sets the value every frame of a drag, so a pointer at rest must not fire the event
    // again.
    if (next == value_) return;
    value_ = next;
    Place();
    if (onValueChanged) {
        auto handler = onValueChanged;
        handler(value_);
    }
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clamp(v);
    Place();
}

void Slider::Place() {
    float span = maxValue - minValue;
    // An empty range gives 0 and avoids the division. For 7 in 0 to 10 on a slider 400 wide, the
    // share is 0.7 and the handle sits at 80.
    float share = span != 0 ? std::clamp((value_ - minValue) / span, 0.0f, 1.0f) : 0.0f;
    if (fillImage) fillImage->fillAmount = share;
    // The handle is anchored at the middle of the slider.
    if (handleRect) handleRect->rect.anchoredPosition.x = (share - 0.5f) * gameObject().Size().x;
}

void Slider::SetFromPointer(Vec2 canvasPoint) {
    Vec2 local;
    if (!gameObject().ScreenPointToLocal(canvasPoint, local)) return;
    Rect r = gameObject().LocalRect();
    if (r.w <= 0) return;
    // Measured from the left edge and clamped, so a drag beyond either end holds the end value.
    float share = std::clamp((local.x - r.x) / r.w, 0.0f, 1.0f);
    SetValue(minValue + share * (maxValue - minValue));
}

void Slider::OnPointerDown(const PointerEventData& e) {
    dragging_ = true;
    SetFromPointer(e.position);
}

void Slider::OnPointerUp(const PointerEventData& e) {
    if (!dragging_) return;
    dragging_ = false;
    // The last position is applied before onRelease, so that handler can read the final value.
    SetFromPointer(e.position);
    if (onRelease) {
        auto handler = onRelease;
        handler();
    }
}

void Slider::Update() {
    if (dragging_ && runtime().input().primaryHeld()) SetFromPointer(runtime().input().primaryPosition());
}

PicturePtr RenderCamera::Render() { return runtime().Capture(cullingMask, pixelWidth, pixelHeight); }

// User-interface components: pictures, sprites, images, texts, alpha
// groups, text fields and sliders. Plain data; the renderer reads them.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/input.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

// CPU pixels, 8-bit RGBA (straight alpha), rows top to bottom.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool Valid() const { return width > 0 && height > 0 && rgba.size() == size_t(width) * height * 4; }
};
using PicturePtr = std::shared_ptr<const Picture>;

// A region of a picture. Pixels are decoded on first use, so a template
// with many parts costs little until its parts are drawn.
class Sprite {
public:
    Sprite(std::string name, int width, int height, std::function<PicturePtr()> load);
    Sprite(std::string name, PicturePtr picture);  // whole picture, already decoded
    const std::string& name() const { return name_; }
    Vec2 size() const { return {float(width_), float(height_)}; }
    const Picture* Pixels() const;  // null when the file cannot be decoded
    bool loaded() const { return picture_ != nullptr; }
    // Every pixel has full alpha (decodes the picture the first time).
    bool Opaque() const;
    // Drops the decoded pixels of a picture that can be read again (a
    // renderer that keeps its own copy in a texture needs no second one);
    // a picture given whole stays.
    void ReleasePixels() const {
        if (load_) picture_.reset();
    }

private:
    std::string name_;
    int width_, height_;
    std::function<PicturePtr()> load_;
    mutable PicturePtr picture_;
    mutable bool failed_ = false;
    mutable int8_t opaque_ = -1;  // unknown until asked
};
using SpritePtr = std::shared_ptr<const Sprite>;

// Something drawn; `raycastTarget` graphics can receive pointer hits.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
};

enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
public:
    SpritePtr sprite;     // none: a plain rectangle in `color`
    bool filled = false;  // draw only `fillAmount` of the picture
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin =
        0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial360: 0 bottom, 1 right, 2 top, 3 left
    bool fillClockwise = true;
    float fillAmount = 1;
    bool preserveAspect = false;
    // Nine-slice: the corners keep their size (one canvas unit per sprite
    // pixel), the edges stretch along their side, the middle both ways.
    struct Border {
        float left = 0, bottom = 0, right = 0, top = 0;  // sprite pixels
    };
    bool sliced = false;
    Border border;
    void SetNativeSize();  // rect size = sprite size
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    std::string text;  // UTF-8; '\n' breaks lines
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    Color outlineColor{0, 0, 0, 0};  // alpha 0: no outline
    float outlineWidth = 0;
    float lineSpacing = 1;
    // The size it is drawn and measured at: fontSize, or the window's smallest text.
    int DrawnFontSize() const;
    // Natural size of the text at its drawn size, from the font metrics service.
    float PreferredWidth() const;
    float PreferredHeight() const;
};

// Cuts the drawing of the object and everything below it to the object's
// rectangle as it stands on the canvas (its bounding box when turned).
// Drawing only: hit testing is not cut.
class RectMask : public Component {};

// Alpha multiplies down the tree; a group that is not interactable or does
// not block raycasts takes its whole subtree out of hit testing.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Editable text; the headless `edit` command and the desktop keyboard end an
// edit with EndEdit, which fires onEndEdit.
class InputField : public Component, public Focusable {
public:
    std::string text;
    Text* textComponent = nullptr;  // shows `text` (the typing too); may be absent
    size_t characterLimit = 0;      // 0: unlimited (counted in UTF-8 code points)
    std::function<void(const std::string&)> onEndEdit;
    void EndEdit(std::string newText);
    // Text and its display, without the end-of-edit event.
    void SetTextWithoutNotify(std::string newText);

    // Focused, it is edited; Return goes on to its box.
    void Activate() override;
    bool TakesReturn() const override { return false; }
};

// A horizontal slider over its own rectangle: a press or a drag sets the
// value from the pointer's place; the handle and the fill follow the value.
class Slider : public Component, public PointerHandler, public Focusable {
public:
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    GameObject* handleRect = nullptr;  // placed along the width; may be absent
    Image* fillImage = nullptr;        // its fill amount is the value's share; may be absent
    std::function<void(float)> onValueChanged;
    std::function<void()> onRelease;  // the pointer let go after a press or a drag
    float value() const { return value_; }
    void SetValue(float v);  // clamps, rounds, fires on change
    void SetValueWithoutNotify(float v);

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void Update() override;

    // Left and Right move it a step (a whole number, or a tenth of its
    // range) and let go of it as a drag would.
    void Activate() override {}
    bool TakesReturn() const override { return false; }
    bool Nudge(int step) override;

private:
    float Clamp(float v) const;
    void SetFromPointer(Vec2 canvasPoint);
    void Place();
    float value_ = 0;
    bool dragging_ = false;
};

// The reference resolution of the top canvas; sits on the scene root.
class CanvasScaler : public Component {
public:
    Vec2 referenceResolution{1080, 1920};
};

// Draws the canvas off screen for captures: only the layers in
// `cullingMask`, at its own pixel size.
class RenderCamera : public Component {
public:
    int pixelWidth = 1080, pixelHeight = 1920;
    LayerMask cullingMask = kAllLayers;
    // An opaque picture of pixelWidth x pixelHeight; null when it cannot be made.
    PicturePtr Render();
};

// Measures text; the headless one is deterministic, the desktop one uses the font.
class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    virtual Vec2 Measure(const std::string& utf8, int fontSize, bool bold) const = 0;
};

// The message box: one or two answer buttons, created on demand from the
// template "Prefab/Dialog", zoomed in, answered by a button (or Return and
// Escape on a keyboard) and destroyed after its zoom-out.
//
// DialogManager is the factory, Dialog the box (on the template's root),
// DialogButton an answer button, a direct child of the box. While a box is
// up, an invisible blocker behind it keeps taps from what lies under it.
#pragma once
#include <functional>
#include <string>

#include "platform/engine/graphics.h"
#include "platform/engine/input.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/translation.h"
#include "platform/engine/tween.h"
#include "ui/image_button.h"

class DialogButton;

class Dialog : public Component, public PointerHandler, public KeyHandler {
public:
    static constexpr int FONT_SIZE_DEFAULT = 54;
    static constexpr int BG_ALPHA_DEFAULT = 150;  // of 255
    static constexpr float ZOOM_TIME = 0.2f;

    // --- set by the template ------------------------------------------------
    GameObject* Message = nullptr;  // the frame; its image's alpha is the box's background alpha
    GameObject* Select1 = nullptr;
    GameObject* Select2 = nullptr;
    Text* MessageText = nullptr;  // a child of the frame
    Text* Select1Text = nullptr;
    Text* Select2Text = nullptr;

    std::function<void(int)> OnComplete;
    GameObject* myTransform = nullptr;  // zoomed in and out
    float myScale = 1;                  // recorded at creation

    void Awake() override;
    void OnDestroy() override;

    // `selectContext`: the catalog's context of `select` ("" for none).
    void Open(const std::string& message, const std::string& select, std::function<void(int)> onComplete,
              TextAnchor options, int fontSize, int bgAlpha, const std::string& selectContext = "");
    void Open(const std::string& message, const std::string& select1, const std::string& select2,
              std::function<void(int)> onComplete, TextAnchor options, int fontSize, int bgAlpha);

    void _setBackAlpha(int alpha);
    // Sizes the frame to hold the measured text and, under it, the buttons,
    // each with a margin; a message too large for the canvas gets a smaller font.
    void _setTextRect();
    // Moves the box by as little as it takes for its whole frame to lie on the canvas.
    void _keepOnCanvas();
    // Puts the box's top `gap` units under `other`, so the control that asked stays in
    // sight; still on the canvas.
    void PlaceBelow(const GameObject& other, float gap);
    // Sizes and places the box again for texts redone in a new language.
    void Relayout();
    void Complete(int answer);
    void Close();
    bool IsClosing() const { return closing_; }

    // Return answers with the right-hand button (yes), or the only one; Escape with the left one.
    bool OnKeyDown(Key key) override;

    void _blockerGone() { blocker_ = nullptr; }  // from the blocker, when it goes first

private:
    void _open(const std::string& message, std::function<void(int)> onComplete, TextAnchor options, int fontSize,
               int bgAlpha, bool twoButtons);
    void _fitFontToCanvas();
    Rect _settledWorldRect() const;
    Vec2 _buttonRowSize() const;
    void _placeBlocker();
    static void _press(GameObject* button);

    GameObject* blocker_ = nullptr;  // a sibling just under the box, covering the screen
    TweenPtr zoom_;
    bool closing_ = false;
    bool twoButtons_ = false;
    int fontSize_ = FONT_SIZE_DEFAULT;  // as asked, before a fit to the canvas
};

class DialogButton : public ImageButton {
public:
    int select = 0;            // the answer this button reports (set by the template)
    Dialog* dialog = nullptr;  // on the direct parent, found at start

    void Start() override;
    void Exec() override;
};

class DialogManager : public Component {
public:
    static inline DialogManager* Instance = nullptr;
    static constexpr const char* TEMPLATE_PATH = "Prefab/Dialog";

    void Awake() override { Instance = this; }
    void OnDestroy() override;

    // One button. Returns the box's object, or null when the template is missing.
    GameObject* Create(GameObject& parrent, Vec2 pos, const std::string& message, const std::string& select,
                       std::function<void(int)> onComplete = {}, TextAnchor options = TextAnchor::MiddleCenter,
                       int fontSize = Dialog::FONT_SIZE_DEFAULT, int bgAlpha = Dialog::BG_ALPHA_DEFAULT);
    // Two buttons: select1 on the left, select2 (answer 1) on the right.
    GameObject* Create(GameObject& parrent, Vec2 pos, const std::string& message, const std::string& select1,
                       const std::string& select2, std::function<void(int)> onComplete = {},
                       TextAnchor options = TextAnchor::MiddleCenter, int fontSize = Dialog::FONT_SIZE_DEFAULT,
                       int bgAlpha = Dialog::BG_ALPHA_DEFAULT);
    // A notice: one button, "閉じる" (in English "OK"), as every box that only tells something.
    static constexpr const char* NOTICE_CONTEXT = "notice";
    static constexpr const char* NOTICE_BUTTON = TrNoopC("notice", "閉じる");
    GameObject* CreateNotice(GameObject& parrent, Vec2 pos, const std::string& message,
                             std::function<void(int)> onComplete = {}, TextAnchor options = TextAnchor::MiddleCenter,
                             int fontSize = Dialog::FONT_SIZE_DEFAULT, int bgAlpha = Dialog::BG_ALPHA_DEFAULT);
    // "いいえ" on the left, "はい" (answer 1) on the right.
    GameObject* CreateYesNo(GameObject& parrent, Vec2 pos, const std::string& message,
                            std::function<void(int)> onComplete = {}, TextAnchor options = TextAnchor::MiddleCenter,
                            int fontSize = Dialog::FONT_SIZE_DEFAULT, int bgAlpha = Dialog::BG_ALPHA_DEFAULT);

private:
    Dialog* _instantiate(GameObject& parrent);
    GameObject* _createOne(GameObject& parrent, Vec2 pos, const std::string& message, const std::string& select,
                           const std::string& selectContext, std::function<void(int)> onComplete, TextAnchor options,
                           int fontSize, int bgAlpha);
};

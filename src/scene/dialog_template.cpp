#include "scene/dialog_template.h"

#include <memory>
#include <string>

#include "platform/engine/runtime.h"
#include "scene/scene_parts.h"
#include "ui/dialog.h"

namespace {

// Nine-slice border of "UI/Dialog/frame" (assets/controls/build.py).
constexpr float kFrameBorder = 72;
constexpr Vec2 kButtonSize{400, 120};
constexpr int kLabelSize = 48;
constexpr Color kTextShade{0.12f, 0.07f, 0.25f, 0.4f};

Image& AddPicture(GameObject& o, const std::string& path) {
    Image& image = o.AddComponent<Image>();
    image.sprite = o.runtime().resources().LoadSprite(path);
    if (!image.sprite) image.color = {0.36f, 0.26f, 0.64f, 1};  // a plain box still reads as one
    return image;
}

Text& AddLabel(GameObject& button, Color color) {
    GameObject& o = button.AddChild("Text");
    o.rect.Stretch();
    o.rect.anchoredPosition = {0, 4};  // the picture's face sits above its shadow
    Text& t = o.AddComponent<Text>();
    t.fontSize = kLabelSize;
    t.bold = true;
    t.color = color;
    return t;
}

DialogButton& AddButton(GameObject& box, const char* name, const char* picture, int answer) {
    GameObject& o = box.AddChild(name);
    o.rect.sizeDelta = kButtonSize;
    AddPicture(o, picture);
    DialogButton& b = o.AddComponent<DialogButton>();
    b.select = answer;
    return b;
}

void BuildDialog(GameObject& box) {
    Dialog& dialog = box.AddComponent<Dialog>();

    // The box sizes the frame to its message and puts the buttons in it.
    GameObject& frame = box.AddChild("Message");
    Image& frameImage = AddPicture(frame, "UI/Dialog/frame");
    frameImage.sliced = true;
    frameImage.border = {kFrameBorder, kFrameBorder, kFrameBorder, kFrameBorder};
    // Under the text, what shows through the translucent frame is dimmed
    // enough for white text to read over any picture; the rim stays as it is.
    GameObject& shade = frame.AddChild("Shade");
    shade.rect.Stretch();
    Image& shadeImage = AddPicture(shade, "UI/Dialog/shade");
    shadeImage.sliced = true;
    shadeImage.border = frameImage.border;
    shadeImage.color = kTextShade;
    shadeImage.raycastTarget = false;
    GameObject& message = frame.AddChild("MessageText");
    Text& text = message.AddComponent<Text>();
    text.color = Color::White();
    // Legible over whatever shows through the translucent frame.
    text.outlineColor = {0.16f, 0.10f, 0.32f, 0.6f};
    text.outlineWidth = 2;
    dialog.Message = &frame;
    dialog.MessageText = &text;

    // No on the left, yes (answer 1) on the right.
    dialog.Select1 = &AddButton(box, "Select1", "UI/Dialog/btn_no", 0).gameObject();
    dialog.Select1Text = &AddLabel(*dialog.Select1, kButtonInk);
    dialog.Select2 = &AddButton(box, "Select2", "UI/Dialog/btn_yes", 1).gameObject();
    Text& yes = AddLabel(*dialog.Select2, Color::White());
    yes.outlineColor = kButtonInk;
    yes.outlineWidth = 3;
    dialog.Select2Text = &yes;
}

}  // namespace

void RegisterDialogTemplate(Runtime& runtime) {
    runtime.resources().RegisterTemplate(DialogManager::TEMPLATE_PATH, [] {
        return std::make_shared<const ObjectTemplate>(ObjectTemplate{"Dialog", BuildDialog});
    });
}

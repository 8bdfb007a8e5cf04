/*
 * Makes the objects, pictures and texts that the screens are put together from. The helpers build
 * on one another, Backdrop on FullScreen and AddLabel on BoldText, and return a reference for the
 * caller to adjust further. Pictures and texts pass through the translation calls, so callers give
 * source paths and source texts.
 */
#include "scene/scene_parts.h"

#include "platform/engine/runtime.h"
#include "platform/engine/translated_text.h"
#include "settings/bg_manager.h"

GameObject& FullScreen(GameObject& parent, const std::string& name, Layer layer) {
    GameObject& o = parent.AddChild(name);
    o.layer = layer;
    o.rect.Stretch();
    return o;
}

GameObject& Backdrop(GameObject& parent, const std::string& name, Layer layer) {
    GameObject& o = FullScreen(parent, name, layer);
    o.rect.coverShape = parent.runtime().referenceResolution();
    return o;
}

GameObject& Pinned(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject& o = parent.AddChild(name);
    // With the pivot on the anchor too, `pos` is the gap between matching points: anchor {1, 1}
    // and pos {-40, -40} put the top right corner 40 inside the parent's.
    o.rect.anchorMin = o.rect.anchorMax = o.rect.pivot = anchor;
    o.rect.anchoredPosition = pos;
    o.rect.sizeDelta = size;
    return o;
}

Image& AddPicture(Runtime& rt, GameObject& o, const std::string& path) {
    Image& image = o.AddComponent<Image>();
    // Pictures with words drawn in them have one for each language.
    ShowTranslatedPicture(rt.resources(), image, path);
    // Code that gives such an image its sprite later must raise the alpha as well.
    if (!image.sprite) image.color.a = 0;
    return image;
}

Text& AddLabel(GameObject& parent, const char* name, const std::string& content, Vec2 pos, Vec2 size, int fontSize,
               Color colour) {
    GameObject& o = parent.AddChild(name);
    o.rect.anchoredPosition = pos;
    o.rect.sizeDelta = size;
    return BoldText(o, content, fontSize, colour);
}

Text& BoldText(GameObject& o, const std::string& content, int fontSize, Color colour) {
    Text& t = o.AddComponent<Text>();
    ShowTranslated(t, content);
    t.fontSize = fontSize;
    t.bold = true;
    t.color = colour;
    return t;
}

// Index i in BG is picture bg_0i, and all are left active here. The fixed "0" suits single digits:
// an eleventh picture would be named bg_010.
BGManager& AddBackgroundSet(Runtime& rt, GameObject& holder, Layer layer) {
    BGManager& set = holder.AddComponent<BGManager>();
    for (int i = 0; i < kBackgroundCount; ++i) {
        std::string name = "bg_0" + std::to_string(i);
        GameObject& picture = Backdrop(holder, name, layer);
        AddPicture(rt, picture, "BG/" + name).raycastTarget = false;
        set.BG.push_back(&picture);
    }
    return set;
}

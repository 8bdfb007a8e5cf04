/*
 * Shows catalog texts and labelled pictures on scene objects and redoes them when asked to. The
 * show functions keep the source text or path in a component on the same object, and
 * RetranslateTree walks a tree and builds each one again from what was kept. A text is redone only
 * while it still reads what was last put there; a picture has no such check.
 */
#include "platform/engine/translated_text.h"

#include <vector>

#include "platform/engine/resources.h"
#include "platform/engine/translation.h"

namespace {

std::string TranslationOf(const TranslatedText& t) {
    std::string text = t.context.empty() ? Tr(t.source) : TrC(t.context, t.source);
    if (t.values.empty()) return text;
    std::vector<std::string> values;
    for (const std::string& v : t.values) values.push_back(Tr(v));
    return FillIn(text, values);
}

// At most one is added per object: showing again overwrites the kept source, so no second
// component competes for the same Text or Image in RetranslateTree.
template<class T> T& ComponentOn(GameObject& o) {
    if (T* t = o.GetComponent<T>()) return *t;
    return o.AddComponent<T>();
}

std::string InCurrentLanguage(const std::string& path) {
    return std::string(CodeOf(Translation::Current())) + "/" + path;
}

}  // namespace

void ShowTranslated(Text& text, const std::string& source, std::vector<std::string> values,
                    const std::string& context) {
    TranslatedText& t = ComponentOn<TranslatedText>(text.gameObject());
    t.source = source;
    t.context = context;
    t.values = std::move(values);
    t.shown = TranslationOf(t);
    text.text = t.shown;
}

SpritePtr LoadTranslatedSprite(Resources& resources, const std::string& path) {
    if (Translation::Current() != Language::Japanese) {
        // Null here means the language has no picture of its own, so the one at the plain path is
        // used.
        if (SpritePtr own = resources.LoadSprite(InCurrentLanguage(path))) return own;
    }
    return resources.LoadSprite(path);
}

std::vector<SpritePtr> LoadTranslatedSpriteSheet(Resources& resources, const std::string& path) {
    if (Translation::Current() != Language::Japanese) {
        if (std::vector<SpritePtr> own = resources.LoadSpriteSheet(InCurrentLanguage(path)); !own.empty()) return own;
    }
    return resources.LoadSpriteSheet(path);
}

void ShowTranslatedPicture(Resources& resources, Image& image, const std::string& path) {
    ComponentOn<TranslatedPicture>(image.gameObject()).path = path;
    image.sprite = LoadTranslatedSprite(resources, path);
}

void RetranslateTree(GameObject& root, Resources& resources) {
    std::vector<TranslatedText*> texts;
    root.GetComponentsInChildren(texts, true);
    for (TranslatedText* t : texts) {
        Text* text = t->gameObject().GetComponent<Text>();
        // `shown` stays as it was for a skipped text, so if the owner puts that very string back,
        // the text is redone again.
        if (!text || text->text != t->shown) continue;
        t->shown = TranslationOf(*t);
        text->text = t->shown;
    }
    std::vector<TranslatedPicture*> pictures;
    root.GetComponentsInChildren(pictures, true);
    for (TranslatedPicture* p : pictures) {
        Image* image = p->gameObject().GetComponent<Image>();
        if (!image) continue;
        // When nothing loads, the old sprite stays instead of the image going blank.
        if (SpritePtr sprite = LoadTranslatedSprite(resources, p->path)) image->sprite = std::move(sprite);
    }
}

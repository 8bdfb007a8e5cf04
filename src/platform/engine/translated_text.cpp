#include "platform/engine/translated_text.h"

#include <vector>

#include "platform/engine/resources.h"
#include "platform/engine/translation.h"

namespace {

std::string TranslationOf(const TranslatedText& t) {
    return t.context.empty() ? Tr(t.source) : TrC(t.context, t.source);
}

template<class T> T& ComponentOn(GameObject& o) {
    if (T* t = o.GetComponent<T>()) return *t;
    return o.AddComponent<T>();
}

}  // namespace

void ShowTranslated(Text& text, const std::string& source, const std::string& context) {
    TranslatedText& t = ComponentOn<TranslatedText>(text.gameObject());
    t.source = source;
    t.context = context;
    t.shown = TranslationOf(t);
    text.text = t.shown;
}

SpritePtr LoadTranslatedSprite(Resources& resources, const std::string& path) {
    if (Translation::Current() != Language::Japanese) {
        if (SpritePtr own = resources.LoadSprite(std::string(CodeOf(Translation::Current())) + "/" + path)) return own;
    }
    return resources.LoadSprite(path);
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
        if (!text || text->text != t->shown) continue;
        t->shown = TranslationOf(*t);
        text->text = t->shown;
    }
    std::vector<TranslatedPicture*> pictures;
    root.GetComponentsInChildren(pictures, true);
    for (TranslatedPicture* p : pictures) {
        Image* image = p->gameObject().GetComponent<Image>();
        if (!image) continue;
        if (SpritePtr sprite = LoadTranslatedSprite(resources, p->path)) image->sprite = std::move(sprite);
    }
}

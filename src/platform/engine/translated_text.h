// Texts and labelled pictures the scene builds from their Japanese form,
// shown in the current language and redone when it changes. A text its
// owner has since set to something else is left to that owner.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/graphics.h"
#include "platform/engine/object.h"

class Resources;

class TranslatedText : public Component {
public:
    std::string source;               // the Japanese text, the catalog's key
    std::string context;              // "" for none
    std::vector<std::string> values;  // put into {1}..{9} of the text, each translated itself
    std::string shown;                // what this last put into the Text
};

// A picture with words drawn into it: LANG/PATH in the assets, where that
// language has one, else PATH itself.
class TranslatedPicture : public Component {
public:
    std::string path;
};

// Shows `source` on `text` in the current language and keeps it for RetranslateTree.
void ShowTranslated(Text& text, const std::string& source, std::vector<std::string> values = {},
                    const std::string& context = "");
// The picture of `path` for the current language; none when neither exists.
SpritePtr LoadTranslatedSprite(Resources& resources, const std::string& path);
// The sprite sheet of `path` for the current language, as LoadTranslatedSprite picks.
std::vector<SpritePtr> LoadTranslatedSpriteSheet(Resources& resources, const std::string& path);
// Shows `path` on `image` in the current language and keeps it for RetranslateTree.
void ShowTranslatedPicture(Resources& resources, Image& image, const std::string& path);
// Redoes every translated text and picture under `root` (inactive ones too).
void RetranslateTree(GameObject& root, Resources& resources);

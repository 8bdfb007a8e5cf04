// The language choice of アプリ設定 (自動, 日本語, English), kept in
// SaveData/language.json apart from the settings file. A choice is shown
// at once: every text on screen is redone in the new language.
#pragma once
#include "platform/engine/translation.h"

class Runtime;

class LanguageSetting {
public:
    // Applies the file's choice (自動 without one); before the scene is built.
    static LanguageChoice Load(Runtime& rt);
    // Applies, redoes what is on screen and saves; false when it could not be saved.
    static bool Choose(Runtime& rt, LanguageChoice choice);
    // Redoes every text on screen in the current language.
    static void RefreshShown(Runtime& rt);
};

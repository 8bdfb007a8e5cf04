// Runs a test in a language and puts the run's language back afterwards:
// the translation is the process's, and the suite also runs in one process.
// The language is what 自動 stands for, as --language sets it, so that a
// scene built meanwhile (which reads the saved choice, 自動 without one)
// shows it too.
#pragma once
#include <string_view>

#include "platform/engine/translation.h"

// Kana or kanji anywhere in the UTF-8 text.
bool HoldsJapanese(std::string_view text);

class ScopedLanguage {
public:
    explicit ScopedLanguage(Language language) : automatic_(Translation::Automatic()), choice_(Translation::Choice()) {
        LoadCatalogs();
        Translation::SetAutomatic(language);
        Translation::Choose(LanguageChoice::Auto);
    }
    ~ScopedLanguage() {
        Translation::SetAutomatic(automatic_);
        Translation::Choose(choice_);
    }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;

    // The build tree's catalogs, read once per process.
    static void LoadCatalogs();

private:
    Language automatic_;
    LanguageChoice choice_;
};

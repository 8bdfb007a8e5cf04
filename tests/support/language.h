// Runs a test in a language and puts the run's language back afterwards:
// the translation is the process's, and the suite also runs in one process.
#pragma once
#include "platform/engine/translation.h"

class ScopedLanguage {
public:
    explicit ScopedLanguage(LanguageChoice choice)
        : automatic_(Translation::Automatic()), choice_(Translation::Choice()) {
        LoadCatalogs();
        Translation::Choose(choice);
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

// The language the app shows its texts in. The texts are written in
// Japanese where they are used and are their own message ids; English
// comes from the app's message catalog (LOCALE_DIR/en/LC_MESSAGES/DOMAIN.mo).
// Japanese needs no catalog, so a missing or damaged one costs only the
// English, never a text.
#pragma once
#include <atomic>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

enum class Language { Japanese, English };

// What the user picked in the settings: the desktop's language, or one of them.
enum class LanguageChoice { Auto, Japanese, English };

// "ja", "en".
const char* CodeOf(Language language);
std::optional<Language> LanguageOfCode(std::string_view code);
// "auto", "ja", "en".
const char* CodeOf(LanguageChoice choice);
std::optional<LanguageChoice> LanguageChoiceOfCode(std::string_view code);

// The desktop's language, read as gettext reads it: LANGUAGE (a list,
// first entry the app has), then the first set of LC_ALL, LC_MESSAGES and
// LANG. Japanese for ja*, English for anything else (C and POSIX too).
Language LanguageOfEnvironment(const std::function<const char*(const char*)>& getenv);
Language LanguageOfEnvironment();

// The file the choice is kept in ({"language": "auto"}), beside the settings file.
struct LanguageFile {
    static constexpr const char* FILE_NAME = "language.json";
    static nlohmann::json ToJson(LanguageChoice choice);
    // Auto for anything that is not a known choice.
    static LanguageChoice FromJson(const nlohmann::json& json);
    // The choice kept at `path`; Auto when it is missing or unreadable (for
    // readers that do not own the file, such as the alarm agent).
    static LanguageChoice Read(const std::string& path);
};

class Translation {
public:
    // Reads the catalogs of DOMAIN under localeDir; false, with *error, when
    // English has none (its texts then stay Japanese).
    static bool Load(const std::string& localeDir, const std::string& domain, std::string* error = nullptr);
    // What 自動 stands for in this run.
    static void SetAutomatic(Language language);
    static Language Automatic();
    static void Choose(LanguageChoice choice);
    static LanguageChoice Choice();
    static Language Current();
    // Changes each time the shown language does, so what caches a text knows to redo it.
    static unsigned Generation();

    static std::string Text(std::string_view msgid);
    static std::string Text(std::string_view context, std::string_view msgid);
    // Entries of English's catalog (tests look for missing ones).
    static size_t EntryCount();
    static bool HasEntry(std::string_view msgid);
};

inline std::string Tr(std::string_view msgid) { return Translation::Text(msgid); }
// A text whose Japanese means more than one thing ("月": a month and Monday).
inline std::string TrC(std::string_view context, std::string_view msgid) { return Translation::Text(context, msgid); }
// Marks a text for the catalog where it is defined; it is translated where it is shown.
constexpr const char* TrNoop(const char* msgid) { return msgid; }
constexpr const char* TrNoopC(const char* /*context*/, const char* msgid) { return msgid; }

// `pattern` with {1}..{9} replaced by `values`: a translation may put them in another order.
std::string FillIn(std::string_view pattern, std::initializer_list<std::string_view> values);
std::string FillIn(std::string_view pattern, const std::vector<std::string>& values);

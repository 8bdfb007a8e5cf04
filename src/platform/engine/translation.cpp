/*
 * Decides which language is shown and looks texts up in it. The user's choice wins, and under Auto
 * the automatic language counts; a lookup returns the message id itself for Japanese or when the
 * catalog lacks an entry. A counter rises when the catalog is loaded or a language setting
 * changes, so that cached texts can be redone. The settings are atomics, but the catalog pointer
 * is swapped without a lock, so Load has to run before other threads look texts up.
 */
#include "platform/engine/translation.h"

#include <cstdlib>
#include <fstream>
#include <memory>

#include "platform/engine/message_catalog.h"

namespace {

// Written before the first window or thread exists (Load), then only read.
std::shared_ptr<const MessageCatalog>& EnglishCatalog() {
    // Starts as an empty catalog and not as null, so lookups made before Load find nothing and
    // fall back to the id.
    static std::shared_ptr<const MessageCatalog> catalog = std::make_shared<MessageCatalog>();
    return catalog;
}

std::atomic<Language> g_automatic{Language::Japanese};
std::atomic<LanguageChoice> g_choice{LanguageChoice::Auto};
std::atomic<unsigned> g_generation{0};

std::optional<Language> LanguageOfLocaleName(std::string_view name) {
    if (name.empty()) return std::nullopt;
    if (name.starts_with("ja")) return Language::Japanese;
    return Language::English;
}

}  // namespace

namespace {

// Each choice's code, as the language file and --language write it.
struct LanguageChoiceCode {
    LanguageChoice choice;
    const char* code;
};
constexpr LanguageChoiceCode kLanguageChoiceCodes[] = {
    {LanguageChoice::Auto, "auto"}, {LanguageChoice::Japanese, "ja"}, {LanguageChoice::English, "en"}};

}  // namespace

const char* CodeOf(LanguageChoice choice) {
    for (const auto& c : kLanguageChoiceCodes)
        if (c.choice == choice) return c.code;
    return "auto";
}

std::optional<LanguageChoice> LanguageChoiceOfCode(std::string_view code) {
    for (const auto& c : kLanguageChoiceCodes)
        if (code == c.code) return c.choice;
    return std::nullopt;
}

const char* CodeOf(Language language) {
    return CodeOf(language == Language::English ? LanguageChoice::English : LanguageChoice::Japanese);
}

std::optional<Language> LanguageOfCode(std::string_view code) {
    const std::optional<LanguageChoice> choice = LanguageChoiceOfCode(code);
    // "auto" is a known choice but names no language, so it gives nothing, just like an unknown
    // code.
    if (!choice || *choice == LanguageChoice::Auto) return std::nullopt;
    return *choice == LanguageChoice::English ? Language::English : Language::Japanese;
}

// With LANG=ja_JP.UTF-8 and LANGUAGE=fr:en, "fr" is passed over and "en" gives English; without
// LANGUAGE the same LANG gives Japanese. With LC_ALL=C, LANGUAGE is not read and the result is
// English.
Language LanguageOfEnvironment(const std::function<const char*(const char*)>& getenv) {
    auto value = [&](const char* name) -> std::string_view {
        const char* v = getenv(name);
        return v ? std::string_view(v) : std::string_view();
    };
    // gettext ignores LANGUAGE under the C locale; so does this.
    std::string_view locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // A variable set to the empty string counts as unset, so the next name is tried.
        if (!value(name).empty()) {
            locale = value(name);
            break;
        }
    }
    const bool plainC = locale.empty() || locale == "C" || locale == "POSIX";
    if (!plainC) {
        std::string_view list = value("LANGUAGE");
        while (!list.empty()) {
            const size_t colon = list.find(':');
            std::string_view entry = list.substr(0, colon);
            // After the last entry the list becomes empty, which ends the loop.
            list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
            if (entry.starts_with("ja")) return Language::Japanese;
            if (entry.starts_with("en")) return Language::English;
        }
    }
    return LanguageOfLocaleName(plainC ? std::string_view() : locale).value_or(Language::English);
}

Language LanguageOfEnvironment() {
    return LanguageOfEnvironment([](const char* name) { return std::getenv(name); });
}

nlohmann::json LanguageFile::ToJson(LanguageChoice choice) { return {{"language", CodeOf(choice)}}; }

LanguageChoice LanguageFile::FromJson(const nlohmann::json& json) {
    if (!json.is_object()) return LanguageChoice::Auto;
    auto it = json.find("language");
    if (it == json.end() || !it->is_string()) return LanguageChoice::Auto;
    return LanguageChoiceOfCode(it->get<std::string>()).value_or(LanguageChoice::Auto);
}

LanguageChoice LanguageFile::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return LanguageChoice::Auto;
    // At most 4096 bytes are read. A shorter file makes read() fail at its end, so gcount(), not
    // the stream's state, tells how much arrived.
    std::string text(4096, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(in.gcount()));
    // With exceptions off, broken JSON parses to a discarded value, which is not an object, so
    // FromJson makes it Auto.
    return FromJson(nlohmann::json::parse(text, nullptr, false));
}

bool Translation::Load(const std::string& localeDir, const std::string& domain, std::string* error) {
    std::string why;
    auto catalog = std::make_shared<MessageCatalog>(
        MessageCatalog::FromFile(localeDir + "/en/LC_MESSAGES/" + domain + ".mo", &why));
    const bool found = !catalog->empty();
    // Swapped in even when empty, so a failed Load also drops the catalog loaded before. The
    // counter rises either way, as texts may change while the language does not.
    EnglishCatalog() = std::move(catalog);
    ++g_generation;
    if (!found && error) *error = localeDir + "/en/LC_MESSAGES/" + domain + ".mo " + (why.empty() ? "is empty" : why);
    return found;
}

void Translation::SetAutomatic(Language language) {
    // Setting the same language again leaves the counter alone. A change raises it even while a
    // fixed choice hides the automatic language.
    if (g_automatic.exchange(language) != language) ++g_generation;
}

Language Translation::Automatic() { return g_automatic; }

void Translation::Choose(LanguageChoice choice) {
    // The shown language is compared, not the choice: if the automatic one is Japanese, going from
    // Auto to Japanese leaves the counter alone, and going to English raises it.
    const Language before = Current();
    g_choice = choice;
    if (Current() != before) ++g_generation;
}

LanguageChoice Translation::Choice() { return g_choice; }

Language Translation::Current() {
    switch (g_choice.load()) {
    case LanguageChoice::Japanese: return Language::Japanese;
    case LanguageChoice::English: return Language::English;
    case LanguageChoice::Auto: break;
    }
    return g_automatic;
}

unsigned Translation::Generation() { return g_generation; }

std::string Translation::Text(std::string_view msgid) {
    if (Current() == Language::Japanese) return std::string(msgid);
    if (auto found = EnglishCatalog()->Find(msgid)) return std::string(*found);
    return std::string(msgid);
}

std::string Translation::Text(std::string_view context, std::string_view msgid) {
    if (Current() == Language::Japanese) return std::string(msgid);
    std::string key;
    key.reserve(context.size() + 1 + msgid.size());
    // Gettext catalogs store an entry with a context under context, byte 4 and id joined. When
    // that key is missing, the bare id is returned, without its context.
    key.append(context).push_back('\x04');
    key.append(msgid);
    if (auto found = EnglishCatalog()->Find(key)) return std::string(*found);
    return std::string(msgid);
}

size_t Translation::EntryCount() { return EnglishCatalog()->size(); }

bool Translation::HasEntry(std::string_view msgid) { return EnglishCatalog()->Find(msgid).has_value(); }

namespace {

// One pass from left to right: "{2}/{1}" with the values "a" and "b" gives "b/a". A placeholder
// with no value, such as "{3}" here, stays as written, and so do "{0}" and "{10}". Inserted values
// are not scanned again, so a value that itself contains "{1}" appears literally.
std::string FillInValues(std::string_view pattern, const std::vector<std::string_view>& values) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '1' &&
            pattern[i + 1] <= '9') {
            const size_t n = size_t(pattern[i + 1] - '1');
            if (n < values.size()) {
                out.append(values[n]);
                // Together with the loop's own step this passes all three characters of the
                // placeholder.
                i += 2;
                continue;
            }
        }
        out.push_back(pattern[i]);
    }
    return out;
}

}  // namespace

std::string FillIn(std::string_view pattern, std::initializer_list<std::string_view> values) {
    return FillInValues(pattern, std::vector<std::string_view>(values));
}

std::string FillIn(std::string_view pattern, const std::vector<std::string>& values) {
    // The views borrow the caller's strings, which outlive the call; the result is a string of its
    // own.
    return FillInValues(pattern, std::vector<std::string_view>(values.begin(), values.end()));
}

/*
 * Checks the path from a compiled gettext catalog to a translated sentence: reading the catalog,
 * choosing a language from the environment or a stored choice, looking texts up and filling in
 * their values. Catalogs are either built in memory, so that single words can be damaged, or read
 * from the app's own locale folder. The expected results share one pattern: bad or unknown input
 * falls back to an empty catalog, the automatic choice, English or the text itself. The
 * Translation tests work on static state, so each first sets the language it starts from.
 */
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/message_catalog.h"
#include "platform/engine/translation.h"
#include "support/language.h"

namespace {

// A catalog laid out as msgfmt lays one out: header, then the two
// descriptor tables, then the strings.
std::vector<uint8_t> MoBytes(const std::map<std::string, std::string>& entries, bool bigEndian = false) {
    std::vector<uint8_t> out;
    auto word = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(bigEndian ? v >> (24 - 8 * i) : v >> (8 * i)));
    };
    const uint32_t n = uint32_t(entries.size());
    // The header is seven words, so the first table starts at byte 28. Each descriptor is a length
    // and an offset, 8 bytes: with two entries the second table starts at 44 and the strings at
    // 60.
    const uint32_t originals = 28, translations = originals + 8 * n;
    uint32_t at = translations + 8 * n;
    word(0x950412de);
    word(0);
    word(n);
    word(originals);
    word(translations);
    word(0);
    word(0);
    std::string strings;
    std::vector<std::pair<uint32_t, uint32_t>> ids, texts;
    // The map hands its ids over in sorted order, which the format needs for lookup by binary
    // search. Lengths leave out the closing zero and offsets count from the start of the file: for
    // いいえ and はい the ids are (9, 60) and (6, 70).
    for (const auto& [id, text] : entries) {
        ids.push_back({uint32_t(id.size()), at + uint32_t(strings.size())});
        strings += id + '\0';
    }
    for (const auto& [id, text] : entries) {
        texts.push_back({uint32_t(text.size()), at + uint32_t(strings.size())});
        strings += text + '\0';
    }
    for (auto [length, offset] : ids) word(length), word(offset);
    for (auto [length, offset] : texts) word(length), word(offset);
    out.insert(out.end(), strings.begin(), strings.end());
    return out;
}

// Writes little-endian only, so it suits catalogs built with bigEndian off. The bytes must already
// be there, as nothing is appended.
void PutWord(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
}

TEST(MessageCatalog, FindsTheEntriesMsgfmtWroteAndLeavesTheHeaderOut) {
    std::string error;
    MessageCatalog catalog =
        MessageCatalog::FromFile(std::string(LUMINABEL_LOCALE_DIR) + "/en/LC_MESSAGES/luminabel.mo", &error);
    ASSERT_FALSE(catalog.empty()) << error;
    EXPECT_EQ(catalog.Find("設定").value_or(""), "Settings");
    // Gettext keeps a catalog's header as the translation of the empty id; it must not come out as
    // a text.
    EXPECT_FALSE(catalog.Find("").has_value());
    EXPECT_FALSE(catalog.Find("ない言葉").has_value());
}

TEST(MessageCatalog, ReadsBothByteOrdersAndContexts) {
    // Gettext joins a context and its id with the byte 4, so the two 月 are separate keys and
    // neither may answer for the other.
    const std::map<std::string, std::string> entries = {{"月", "Month"}, {std::string("weekday\x04月"), "Mon"}};
    for (bool bigEndian : {false, true}) {
        MessageCatalog catalog = MessageCatalog::FromBytes(MoBytes(entries, bigEndian));
        EXPECT_EQ(catalog.Find("月").value_or(""), "Month") << bigEndian;
        EXPECT_EQ(catalog.Find(std::string("weekday\x04月")).value_or(""), "Mon") << bigEndian;
    }
}

// Whatever is wrong with the file, the catalog is empty and says why.
TEST(MessageCatalog, ADamagedFileGivesNoEntriesAndAReason) {
    const std::vector<uint8_t> good = MoBytes({{"はい", "Yes"}, {"いいえ", "No"}});
    // The undamaged bytes must load first, or an empty catalog below would prove nothing about the
    // damage.
    ASSERT_EQ(MessageCatalog::FromBytes(good).size(), 2u);
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // The catalog is 84 bytes long, and bytes 28 and 32 hold the length and offset of its first
    // id. The values near the top of 32 bits also catch sums that wrap: a table of two entries at
    // 0xfffffff0 ends at exactly 2^32, which is 0 in a uint32_t, and a length of 0xfffffff0 from
    // offset 60 would seem to end at 44.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"cut in its header", [](auto& b) { b.resize(20); }},
        {"cut in its strings", [](auto& b) { b.resize(b.size() - 3); }},
        {"another file", [](auto& b) { std::memcpy(b.data(), "\x89PNG", 4); }},
        {"unknown revision", [](auto& b) { PutWord(b, 4, 2u << 16); }},
        {"count beyond the file", [](auto& b) { PutWord(b, 8, 0x10000000); }},
        {"table beyond the file", [](auto& b) { PutWord(b, 12, 0xfffffff0); }},
        {"string offset beyond the file", [](auto& b) { PutWord(b, 32, 0xffffffff); }},
        {"string length beyond the file", [](auto& b) { PutWord(b, 28, 0xfffffff0); }},
        {"string without its end", [](auto& b) { b.back() = 'x'; }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        // A new string for each case, so a reason left by the case before cannot pass for this
        // one.
        std::string error;
        MessageCatalog catalog = MessageCatalog::FromBytes(bytes, &error);
        EXPECT_TRUE(catalog.empty()) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    std::string error;
    EXPECT_TRUE(MessageCatalog::FromFile("/nonexistent/luminabel.mo", &error).empty());
    EXPECT_FALSE(error.empty());
}

TEST(LanguageOfEnvironment, FollowsTheDesktopsVariablesInGettextsOrder) {
    struct Case {
        std::map<std::string, std::string> env;
        Language expected;
    };
    // LC_ALL outranks LC_MESSAGES, which outranks LANG. LANGUAGE is a list that goes before all
    // three, except under the C locale; when it is empty or names no language of the app, the
    // locale decides.
    const Case cases[] = {
        {{}, Language::English},
        {{{"LANG", "ja_JP.UTF-8"}}, Language::Japanese},
        {{{"LANG", "en_GB.UTF-8"}}, Language::English},
        {{{"LANG", "de_DE.UTF-8"}}, Language::English},
        {{{"LANG", "C"}}, Language::English},
        {{{"LANG", "POSIX"}}, Language::English},
        {{{"LANG", "ja_JP.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}}, Language::English},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, Language::Japanese},
        {{{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LC_ALL", "C.UTF-8"}}, Language::English},
        {{{"LC_ALL", "ja_JP.eucJP"}}, Language::Japanese},
        {{{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "en"}}, Language::English},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "ja:en"}}, Language::Japanese},
        // The first entry the app has: French is not one.
        {{{"LANG", "fr_FR.UTF-8"}, {"LANGUAGE", "fr:ja"}}, Language::Japanese},
        {{{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "fr"}}, Language::Japanese},
        {{{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", ""}}, Language::Japanese},
        // Under the C locale gettext reads no LANGUAGE.
        {{{"LANG", "C"}, {"LANGUAGE", "ja"}}, Language::English},
    };
    for (const Case& c : cases) {
        // Returns null for a variable that is not set and an empty string for one set to nothing,
        // as the real getenv does, so both can be tested. The pointers stay valid as long as the
        // case does.
        auto getenv = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        std::string shown;
        for (const auto& [k, v] : c.env) shown += k + "=" + v + " ";
        EXPECT_EQ(LanguageOfEnvironment(getenv), c.expected) << shown;
    }
}

TEST(LanguageFile, KeepsEachChoiceAndReadsAnythingElseAsAutomatic) {
    for (LanguageChoice c : {LanguageChoice::Auto, LanguageChoice::Japanese, LanguageChoice::English})
        EXPECT_EQ(LanguageFile::FromJson(LanguageFile::ToJson(c)), c);
    // A wrong type, a missing key, an unknown or empty code and one in capitals all end as Auto,
    // and none may throw.
    for (const char* text : {"null", "[]", "{}", R"({"language": 1})", R"({"language": "fr"})", R"({"language": ""})",
                             R"({"language": "EN"})"})
        EXPECT_EQ(LanguageFile::FromJson(nlohmann::json::parse(text)), LanguageChoice::Auto) << text;
}

TEST(FillIn, PutsTheValuesWhereThePatternNamesThem) {
    struct Case {
        const char* pattern;
        const char* expected;
    };
    // Numbers in the pattern count from 1, so {2} is Selma and a translation may change the order.
    // Braces without a number, without an end or beyond the values stay as written.
    const Case cases[] = {
        {"{1}のアラーム", "7:05のアラーム"},
        {"Alarm at {1}", "Alarm at 7:05"},
        {"{2} before {1}", "Selma before 7:05"},
        {"{3} stays", "{3} stays"},  // no third value
        {"{x} {1", "{x} {1"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FillIn(c.pattern, {"7:05", "Selma"}), c.expected) << c.pattern;
}

TEST(Translation, JapaneseIsTheTextItselfAndEnglishFallsBackToItWithoutAnEntry) {
    ScopedLanguage japanese(Language::Japanese);
    EXPECT_EQ(Tr("設定"), "設定");
    EXPECT_EQ(TrC("weekday", "月"), "月");
    Translation::Choose(LanguageChoice::English);
    EXPECT_EQ(Tr("設定"), "Settings");
    EXPECT_EQ(Tr("ない言葉"), "ない言葉");
    // The empty text is the id of the catalog's header, which must not show up on the screen.
    EXPECT_EQ(Tr(""), "");
    EXPECT_EQ(Tr("12"), "12");
}

TEST(Translation, AutomaticStandsForTheRunsLanguageAndEachChangeIsCounted) {
    ScopedLanguage automatic(Language::Japanese);
    // Sets the starting point before the counter is read, so the switch to English below is a real
    // change.
    Translation::SetAutomatic(Language::Japanese);
    unsigned generation = Translation::Generation();
    Translation::SetAutomatic(Language::English);
    EXPECT_EQ(Translation::Current(), Language::English);
    EXPECT_NE(Translation::Generation(), generation);
    generation = Translation::Generation();
    // The choice goes from automatic to English, but the language in effect was English already.
    // The counter follows the language, not the choice.
    Translation::Choose(LanguageChoice::English);  // the same language: nothing to redo
    EXPECT_EQ(Translation::Generation(), generation);
    Translation::Choose(LanguageChoice::Japanese);
    EXPECT_EQ(Translation::Current(), Language::Japanese);
    EXPECT_NE(Translation::Generation(), generation);
}

}  // namespace

/*
 * Reads voice packs from disk and ties the chosen ones to the clip folders of the resources.
 * UseChosenVoicePacks reads the choice file, has FindVoicePacks gather the packs that
 * ReadVoicePack accepts, and passes each choice that matches one of them to UseVoicePack. The
 * choice itself is kept in the Resources object, as a folder per heroine, and VoicePackOf works
 * the pack's folder back out of it. Failures come back as text or log lines, and one bad pack does
 * not stop the others.
 */
#include "rules/voice_packs.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/engine/resources.h"
#include "platform/engine/services.h"

namespace {
// 65536 bytes, the limit given for both pack.json and the choice file.
constexpr size_t kMaxPackFileBytes = size_t(64) << 10;

// A missing key and a value of another type both give an empty string, so neither makes a pack
// fail. `json` must be an object, which the caller has checked.
std::string TextField(const nlohmann::json& json, const char* key) {
    auto it = json.find(key);
    return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool KnownCode(const std::string& code) {
    return std::any_of(std::begin(kVoiceCodes), std::end(kVoiceCodes), [&](const char* c) { return code == c; });
}
}  // namespace

bool VoicePack::Covers(const std::string& code) const {
    return std::find(heroines.begin(), heroines.end(), code) != heroines.end();
}

std::optional<VoicePack> ReadVoicePack(const std::string& dir, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<VoicePack> {
        if (error) *error = dir + ": " + why;
        return std::nullopt;
    };
    const std::string file = dir + "/" + kVoicePackFile;
    std::string why;
    auto bytes = ReadRegularFile(file, kMaxPackFileBytes, &why);
    if (!bytes) return fail("no readable " + std::string(kVoicePackFile) + " (" + why + ")");
    // With exceptions turned off, bad syntax yields a discarded value. That is no object either,
    // so the one test below catches both broken text and valid JSON of another kind.
    auto json = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (!json.is_object()) return fail(std::string(kVoicePackFile) + " is not a JSON object");
    VoicePack pack;
    pack.dir = dir;
    pack.name = TextField(json, "name");
    pack.author = TextField(json, "author");
    pack.licence = TextField(json, "licence");
    if (pack.name.empty()) pack.name = std::filesystem::path(dir).filename().string();
    // Keeps the file's order and drops repeats, unknown codes and non-strings: ["tlk", 5, "vne",
    // "tlk"] gives tlk, vne. The is_string test must come first, since get<std::string> throws on
    // other types.
    std::set<std::string> seen;
    if (auto it = json.find("heroines"); it != json.end() && it->is_array())
        for (const auto& code : *it)
            if (code.is_string() && KnownCode(code.get<std::string>()) && seen.insert(code.get<std::string>()).second)
                pack.heroines.push_back(code.get<std::string>());
    if (pack.heroines.empty()) return fail("\"heroines\" names none of vne, slm, tlk, yrn");
    return pack;
}

std::vector<VoicePack> FindVoicePacks(const std::string& packsFolder, const std::string& extraPack,
                                      std::vector<std::string>* problems) {
    std::vector<std::string> dirs;
    std::error_code ec;
    if (!packsFolder.empty() && std::filesystem::is_directory(packsFolder, ec)) {
        for (const auto& entry : std::filesystem::directory_iterator(packsFolder, ec))
            if (entry.is_directory(ec)) dirs.push_back(entry.path().string());
        // Directory iteration has no defined order, so the paths are sorted. The extra pack is
        // appended afterwards to stay last.
        std::sort(dirs.begin(), dirs.end());
    }
    if (!extraPack.empty()) dirs.push_back(extraPack);
    std::vector<VoicePack> packs;
    for (const std::string& dir : dirs) {
        std::string error;
        if (auto pack = ReadVoicePack(dir, &error)) packs.push_back(std::move(*pack));
        else if (problems) problems->push_back(error);
    }
    return packs;
}

namespace {
// "Voice/Char_vne/": where the built-in voices of heroine `code` are, and
// the folder of hers in a pack.
std::string VoiceFolderOf(const std::string& code) { return "Voice/Char_" + code + "/"; }
std::string PackFolderOf(const std::string& dir, const std::string& code) { return dir + "/Char_" + code; }
}  // namespace

void UseVoicePack(Resources& resources, const std::string& code, const std::string& dir) {
    if (!KnownCode(code)) return;
    // An empty `dir` must be passed on as an empty folder; PackFolderOf would turn it into
    // "/Char_vne".
    resources.UseClipFolder(VoiceFolderOf(code), dir.empty() ? "" : PackFolderOf(dir, code), MaxVoiceClipSeconds);
}

std::string VoicePackOf(const Resources& resources, const std::string& code) {
    if (!KnownCode(code)) return "";
    const std::string folder = resources.ClipFolderOf(VoiceFolderOf(code));
    const std::string tail = "/Char_" + code;
    // Undoes PackFolderOf: "/p/foo/Char_vne" gives "/p/foo". An empty folder lacks the tail and is
    // returned as it is, still meaning the built-in voices.
    return folder.ends_with(tail) ? folder.substr(0, folder.size() - tail.size()) : folder;
}

double MaxVoiceClipSeconds(const std::string& clipName) {
    // The first match decides, so a name holding both "_time_" and "_alarm_" gets 3 seconds. Names
    // with neither get 10.
    if (clipName.find("_time_") != std::string::npos) return 3.0;
    if (clipName.find("_alarm_") != std::string::npos) return 30.0;
    return 10.0;
}

void UseChosenVoicePacks(Resources& resources, const std::string& dataDir, const std::string& extraPack, Log* log) {
    auto say = [&](const std::string& line) {
        if (log) log->Line("Voice pack: " + line);
    };
    const std::string file = dataDir + "/" + kVoicePackChoiceFile;
    std::error_code ec;
    // No choice file is not a failure, so nothing is logged.
    if (!std::filesystem::exists(file, ec)) return;
    std::string why;
    auto bytes = ReadRegularFile(file, kMaxPackFileBytes, &why);
    // An unread file becomes a null value, so it takes the same branch as a text that is not an
    // object; `bytes` then tells which reason to log.
    auto json = bytes ? nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false) : nlohmann::json();
    if (!json.is_object()) {
        say(file + ": " + (bytes ? "not a JSON object" : why) + "; every heroine speaks " + kBuiltInVoicesName);
        return;
    }
    std::vector<std::string> problems;
    const std::vector<VoicePack> packs = FindVoicePacks(dataDir + "/voices", extraPack, &problems);
    for (const std::string& problem : problems) say("not used: " + problem);
    for (const char* code : kVoiceCodes) {
        auto it = json.find(code);
        if (it == json.end() || !it->is_string() || it->get<std::string>().empty()) continue;
        const std::string dir = it->get<std::string>();
        // Paths are compared as plain text, so the choice must be spelled as FindVoicePacks builds
        // it: `dataDir` + "/voices" and the folder name, or `extraPack` unchanged.
        const bool found =
            std::any_of(packs.begin(), packs.end(), [&](const VoicePack& p) { return p.dir == dir && p.Covers(code); });
        if (!found) {
            say(dir + " for " + code + " is gone; " + code + " speaks " + kBuiltInVoicesName);
            continue;
        }
        UseVoicePack(resources, code, dir);
    }
}

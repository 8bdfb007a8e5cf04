#include "rules/voice_pack_check.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "platform/engine/resources.h"
#include "platform/engine/utf8.h"

namespace {
namespace fs = std::filesystem;

// Clip names (without extension) of the sound files directly in `folder`.
std::set<std::string> ClipStems(const fs::path& folder) {
    std::set<std::string> stems;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return stems;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const std::string ext = entry.path().extension().string();
        if (std::any_of(std::begin(kAudioExtensions), std::end(kAudioExtensions),
                        [&](const char* e) { return ext == e; }))
            stems.insert(entry.path().stem().string());
    }
    return stems;
}

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", s);
    return text;
}
}  // namespace

VoicePackCheck CheckVoicePack(const std::string& packDir, const std::string& assetDir) {
    VoicePackCheck check;
    std::string error;
    auto pack = ReadVoicePack(packDir, &error);
    if (!pack) {
        check.error = error;
        return check;
    }
    check.pack = *pack;
    size_t playable = 0;
    for (const std::string& code : pack->heroines) {
        VoicePackCheck::Heroine heroine{code, {}, {}, {}, {}, {}};
        const std::string folder = "Char_" + code;
        const std::set<std::string> builtIn = ClipStems(fs::path(assetDir) / "Voice" / folder);
        for (const std::string& stem : ClipStems(fs::path(packDir) / folder))
            if (!builtIn.contains(stem)) check.unknown.push_back(folder + "/" + stem);
        for (const std::string& stem : builtIn) {
            const std::string clip = folder + "/" + stem;
            const std::string file = FindAudioFile(packDir + "/" + clip);
            if (file.empty()) {
                heroine.missing.push_back(clip);
                continue;
            }
            std::string why;
            AudioClipPtr decoded = LoadAudioFile("Voice/" + clip, file, &why);
            if (!decoded) {
                heroine.unreadable.push_back({fs::path(file).filename().string(), why});
                continue;
            }
            if (!decoded->silent.empty()) {
                heroine.silent.push_back({fs::path(file).filename().string(), decoded->silent});
                continue;
            }
            const double limit = MaxVoiceClipSeconds(stem);
            if (decoded->length > limit) {
                heroine.tooLong.push_back(
                    {fs::path(file).filename().string(), Seconds(decoded->length) + ", at most " + Seconds(limit)});
                continue;
            }
            heroine.found.push_back(fs::path(file).filename().string());
            ++playable;
        }
        check.heroines.push_back(std::move(heroine));
    }
    if (playable == 0) check.error = packDir + ": not one clip of the pack can be played";
    return check;
}

std::string FormatVoicePackCheck(const VoicePackCheck& check) {
    // Names and reasons come from the pack's files: nothing in them reaches the terminal raw.
    std::string out;
    auto line = [&out](const std::string& text) { out += EscapeControls(text) + "\n"; };
    if (!check.pack.dir.empty()) {
        line("pack: " + check.pack.name + " by " + (check.pack.author.empty() ? "?" : check.pack.author) +
             ", licence " + (check.pack.licence.empty() ? "?" : check.pack.licence) + ", in " + check.pack.dir);
    }
    for (const auto& h : check.heroines) {
        line(h.code + ": " + std::to_string(h.found.size()) + " found, " + std::to_string(h.missing.size()) +
             " missing (built-in used), " + std::to_string(h.unreadable.size()) + " unreadable, " +
             std::to_string(h.tooLong.size()) + " too long, " + std::to_string(h.silent.size()) + " silent");
        for (const auto& name : h.found) line("  found       " + name);
        for (const auto& name : h.missing) line("  missing     " + name + " (built-in used)");
        for (const auto& p : h.unreadable) line("  unreadable  " + p.clip + ": " + p.why);
        for (const auto& p : h.tooLong) line("  too long    " + p.clip + ": " + p.why);
        for (const auto& p : h.silent) line("  silent      " + p.clip + ": " + p.why + " (built-in used)");
    }
    for (const auto& name : check.unknown) line("  not a clip name, left out: " + name);
    if (!check.usable()) line("cannot be used: " + check.error);
    return out;
}

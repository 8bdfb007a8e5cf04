/*
 * Compares a voice pack with the built-in voices and turns the outcome into text. CheckVoicePack
 * has ReadVoicePack parse the pack, then walks the built-in clip names of each covered heroine and
 * puts each name in exactly one of her lists, by the first test it fails. FormatVoicePackCheck
 * works from that result alone, so it prints a failed check as well as a good one. The two share
 * `error` as their signal: usable() holds only while it is empty.
 */
#include "rules/voice_pack_check.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "platform/engine/resources.h"
#include "platform/engine/translation.h"
#include "platform/engine/utf8.h"

namespace {
namespace fs = std::filesystem;

// Clip names (without extension) of the sound files directly in `folder`.
std::set<std::string> ClipStems(const fs::path& folder) {
    // An absent folder gives an empty set rather than an error. Being a set, it holds a stem once
    // even if the folder has it under two extensions, and it hands the names out sorted, which
    // fixes the order of the report.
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
    // One decimal place: 3.26 becomes "3.3 s".
    std::snprintf(text, sizeof text, "%.1f s", s);
    return text;
}
}  // namespace

VoicePackCheck CheckVoicePack(const std::string& packDir, const std::string& assetDir) {
    VoicePackCheck check;
    std::string error;
    auto pack = ReadVoicePack(packDir, &error);
    // Returning here leaves check.pack.dir empty, which is how the report knows to omit its
    // heading.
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
        // The loop over the built-in names below can't meet a surplus file, so those are gathered
        // separately: a stem vne_extra with no built-in twin is listed as "Char_vne/vne_extra".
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
            // Tested before the length, so a clip that is both silent and too long is reported as
            // silent only.
            if (!decoded->silent.empty()) {
                heroine.silent.push_back({fs::path(file).filename().string(), decoded->silent});
                continue;
            }
            // The limit depends on the clip's name: vne_alarm_02 may last 30 seconds. A clip of
            // exactly the limit still passes.
            const double limit = MaxVoiceClipSeconds(stem);
            if (decoded->length > limit) {
                heroine.tooLong.push_back({fs::path(file).filename().string(),
                                           FillIn(Tr("{1}、最長 {2}"), {Seconds(decoded->length), Seconds(limit)})});
                continue;
            }
            heroine.found.push_back(fs::path(file).filename().string());
            ++playable;
        }
        check.heroines.push_back(std::move(heroine));
    }
    // The count runs over all heroines, so one playable clip is enough. The lists filled above are
    // kept and printed even when this error is set.
    if (playable == 0) check.error = FillIn(Tr("{1}: 再生できる声がひとつもありません"), {packDir});
    return check;
}

std::string FormatVoicePackCheck(const VoicePackCheck& check) {
    // Names and reasons come from the pack's files: nothing in them reaches the terminal raw.
    std::string out;
    // The line break is added after escaping; put inside, it would be a control character to
    // escape too.
    auto line = [&out](const char* pattern, std::initializer_list<std::string_view> values) {
        out += EscapeControls(FillIn(Tr(pattern), values)) + "\n";
    };
    auto count = [](const auto& list) { return std::to_string(list.size()); };
    if (!check.pack.dir.empty()) {
        line(TrNoop("パック: {1}（作: {2}、ライセンス: {3}）、場所: {4}"),
             {check.pack.name, check.pack.author.empty() ? "?" : check.pack.author,
              check.pack.licence.empty() ? "?" : check.pack.licence, check.pack.dir});
    }
    for (const auto& h : check.heroines) {
        line(TrNoop("{1}: あり {2}、なし {3}（内蔵の声を使用）、読めない {4}、長すぎる {5}、無音 {6}"),
             {h.code, count(h.found), count(h.missing), count(h.unreadable), count(h.tooLong), count(h.silent)});
        for (const auto& name : h.found) line(TrNoop("  あり        {1}"), {name});
        for (const auto& name : h.missing) line(TrNoop("  なし        {1}（内蔵の声を使用）"), {name});
        for (const auto& p : h.unreadable) line(TrNoop("  読めない    {1}: {2}"), {p.clip, p.why});
        for (const auto& p : h.tooLong) line(TrNoop("  長すぎる    {1}: {2}"), {p.clip, p.why});
        for (const auto& p : h.silent) line(TrNoop("  無音        {1}: {2}（内蔵の声を使用）"), {p.clip, p.why});
    }
    for (const auto& name : check.unknown) line(TrNoop("  声の名前ではないので使わない: {1}"), {name});
    if (!check.usable()) line(TrNoop("使えません: {1}"), {check.error});
    return out;
}

/*
 * Lists the voice packs, puts one in use per heroine code and keeps the choices as a JSON object.
 * The resources hold the live choice: Choose changes it there and then writes the file from it,
 * and Restore sets it up again from the data folder. Nothing is cached here, so each listing or
 * name lookup searches or reads the packs anew.
 */
#include "sound/voice_pack_choice.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/app_manager.h"
#include "platform/engine/runtime.h"

std::string VoicePackChoice::_packsFolder(Runtime& rt) { return rt.storage().DataFolder() + "/voices"; }

std::string VoicePackChoice::_filePath(Runtime& rt) { return rt.storage().DataFolder() + "/" + kVoicePackChoiceFile; }

std::vector<VoicePack> VoicePackChoice::Packs(Runtime& rt) {
    std::vector<std::string> problems;
    std::vector<VoicePack> packs = FindVoicePacks(_packsFolder(rt), rt.resources().extraVoicePack(), &problems);
    for (const std::string& problem : problems) rt.log().Line("Voice pack: not used: " + problem);
    return packs;
}

std::vector<VoicePack> VoicePackChoice::PacksFor(Runtime& rt, const std::string& code) {
    std::vector<VoicePack> packs = Packs(rt);
    std::erase_if(packs, [&](const VoicePack& p) { return !p.Covers(code); });
    return packs;
}

void VoicePackChoice::Restore(Runtime& rt) {
    UseChosenVoicePacks(rt.resources(), rt.storage().DataFolder(), rt.resources().extraVoicePack(), &rt.log());
}

// The pack is in use before anything is saved, so a failed write is logged and leaves the new
// choice working but unsaved.
void VoicePackChoice::Choose(Runtime& rt, const std::string& code, const std::string& dir) {
    UseVoicePack(rt.resources(), code, dir);
    nlohmann::json json = nlohmann::json::object();
    // Every code is collected, not just the changed one, because the whole file is replaced.
    // Built-in voices get no key; with no pack chosen the text is {}.
    for (const char* c : kVoiceCodes)
        if (std::string chosen = VoicePackOf(rt.resources(), c); !chosen.empty()) json[c] = chosen;
    const std::string folder = rt.storage().DataFolder() + "/" + AppManager::SAVE_FOLDER_NAME;
    std::string error;
    if (!rt.storage().Exists(folder) && !rt.storage().CreateDirectories(folder, &error)) {
        rt.log().Line("Voice pack: " + folder + ": " + error);
        return;
    }
    const std::string text = json.dump();
    if (!rt.storage().WriteTextAtomic(_filePath(rt), text, &error)) {
        rt.log().Line("Voice pack: " + _filePath(rt) + ": " + error);
        return;
    }
    rt.trace().Event("voice_pack", {{"heroine", code}, {"pack", dir}});
}

std::string VoicePackChoice::ChosenName(Runtime& rt, const std::string& code) {
    const std::string dir = VoicePackOf(rt.resources(), code);
    // A pack that can't be read now shows the built-in name.
    auto pack = dir.empty() ? std::nullopt : ReadVoicePack(dir, nullptr);
    return pack && pack->Covers(code) ? pack->name : BUILT_IN_NAME;
}

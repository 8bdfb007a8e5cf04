// Which voice pack each heroine speaks with. Packs live in the data folder's
// voices/ (one folder each) and one more may be given with --voices; the
// choice is kept in kVoicePackChoiceFile beside the settings file.
#pragma once
#include <string>
#include <vector>

#include "rules/voice_packs.h"

class Runtime;

class VoicePackChoice {
public:
    static constexpr const char* BUILT_IN_NAME = kBuiltInVoicesName;

    // Every pack found now, installed ones first.
    static std::vector<VoicePack> Packs(Runtime& rt);
    // The packs that cover heroine `code`, in the order of Packs.
    static std::vector<VoicePack> PacksFor(Runtime& rt, const std::string& code);
    // Reads the choice file and hands each heroine's pack to the resources. A
    // pack that is gone, or no longer covers her, gives way to 標準 with a log line.
    static void Restore(Runtime& rt);
    // `dir` (empty: 標準) for heroine `code`: used from the next clip on, and saved.
    static void Choose(Runtime& rt, const std::string& code, const std::string& dir);
    // The shown name of heroine `code`'s pack: its name, or 標準.
    static std::string ChosenName(Runtime& rt, const std::string& code);

private:
    static std::string _packsFolder(Runtime& rt);
    static std::string _filePath(Runtime& rt);
};

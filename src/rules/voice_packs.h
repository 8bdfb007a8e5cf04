// Voice packs: a folder holding pack.json and clips named as the built-in
// voices under Voice/ ("Char_vne/vne_alarm_01.flac", any kind of sound file
// the app reads). A clip a pack lacks is the built-in one.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/translation.h"
#include "rules/heroines.h"

class Log;
class Resources;

struct VoicePack {
    std::string dir;  // the pack's folder
    std::string name, author, licence;
    std::vector<std::string> heroines;  // voice codes: "vne", "slm", "tlk", "yrn"
    bool Covers(const std::string& code) const;
};

inline constexpr const char* kVoicePackFile = "pack.json";

// pack.json of `dir`: {"name":..,"author":..,"licence":..,"heroines":["vne",..]}.
// None, with *error, when it is missing, unreadable or names no known heroine.
std::optional<VoicePack> ReadVoicePack(const std::string& dir, std::string* error);

// Every pack folder under `packsFolder` and the one pack `extraPack` (either
// may be empty), in the order of their folder names, the extra one last.
// Folders that are not packs are left out, each with a line in *problems.
std::vector<VoicePack> FindVoicePacks(const std::string& packsFolder, const std::string& extraPack,
                                      std::vector<std::string>* problems);

// The longest a pack's clip of this name may play (a longer one is not used):
// a long time word drags the announcement, and every voice but the alarm
// blocks touches while it plays.
double MaxVoiceClipSeconds(const std::string& clipName);

// The choice of pack per heroine, in the data folder: {"vne": "<pack folder>", ...};
// a heroine without an entry speaks with the built-in voices (標準).
inline constexpr const char* kVoicePackChoiceFile = "SaveData/voice-packs.json";
inline constexpr const char* kBuiltInVoicesName = TrNoop("標準");

// Hands `resources` the pack chosen in `dataDir`'s choice file for each
// heroine, where that pack is still found (in `dataDir`/voices or as
// `extraPack`) and covers her. Every other choice gives way to the built-in
// voices with a line in `log` (may be null); so does an unreadable file.
void UseChosenVoicePacks(Resources& resources, const std::string& dataDir, const std::string& extraPack, Log* log);

// Voices of heroine `code` ("vne") come from the pack folder `dir` where it
// has the clip and it plays (empty: the built-in voices). Clips already
// loaded are let go. A code that is no heroine's is left alone.
void UseVoicePack(Resources& resources, const std::string& code, const std::string& dir);
// The pack folder heroine `code` speaks from; empty for the built-in voices.
std::string VoicePackOf(const Resources& resources, const std::string& code);

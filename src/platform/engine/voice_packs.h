// Voice packs: a folder holding pack.json and clips named as the built-in
// voices under Voice/ ("Char_vne/vne_alarm_01.flac", any kind of sound file
// the app reads). A clip a pack lacks is the built-in one.
#pragma once
#include <optional>
#include <string>
#include <vector>

struct VoicePack {
    std::string dir;  // the pack's folder
    std::string name, author, licence;
    std::vector<std::string> heroines;  // voice codes: "vne", "slm", "tlk", "yrn"
    bool Covers(const std::string& code) const;
};

inline constexpr const char* kVoicePackFile = "pack.json";
// The voice codes of the four heroines, in character order.
inline constexpr const char* kVoiceCodes[] = {"vne", "slm", "tlk", "yrn"};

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

// "Voice/Char_vne/vne_alarm_01" -> "vne"; empty for a path that is not a heroine's voice.
std::string VoiceCodeOf(const std::string& resourcePath);

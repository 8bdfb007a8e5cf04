// What a voice pack holds, clip by clip, against the built-in voices: what
// `luminabel --check-voices DIR` prints.
#pragma once
#include <string>
#include <vector>

#include "rules/voice_packs.h"

struct VoicePackCheck {
    struct Problem {
        std::string clip;  // "Char_vne/vne_alarm_02"
        std::string why;
    };
    struct Heroine {
        std::string code;
        std::vector<std::string> found, missing;
        std::vector<Problem> unreadable, tooLong;
        std::vector<Problem> silent;  // decodes, but nothing in it would be heard
    };
    std::string error;  // set when the pack cannot be used at all
    VoicePack pack;
    std::vector<Heroine> heroines;     // those the pack covers
    std::vector<std::string> unknown;  // files named as no built-in clip
    bool usable() const { return error.empty(); }
};

// Reads pack.json and decodes every clip the pack has for the heroines it
// covers. The clip names are those of the built-in voices in `assetDir`.
// Unusable: no pack.json, or not one playable clip for any heroine it covers.
VoicePackCheck CheckVoicePack(const std::string& packDir, const std::string& assetDir);
std::string FormatVoicePackCheck(const VoicePackCheck& check);

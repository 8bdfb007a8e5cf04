// The four heroines as the app's files, channels and alarm notifications
// name them: one table for the window and the alarm agent alike.
#pragma once
#include <array>
#include <string_view>

#include "platform/engine/translation.h"

// Their voice codes, in character order: "Voice/Char_vne/...", "vne_alarm_01".
inline constexpr const char* kVoiceCodes[] = {"vne", "slm", "tlk", "yrn"};
inline constexpr int kHeroineCount = int(std::size(kVoiceCodes));

inline constexpr std::array<std::string_view, kHeroineCount> kHeroineNames{TrNoop("ヴィオネ"), TrNoop("セルマ"),
                                                                           TrNoop("ティルカ"), TrNoop("ユルネ")};
// Sentence endings of her texts.
// untranslated: the Japanese texts' own endings, which English leaves out
inline constexpr std::array<std::string_view, kHeroineCount> kHeroineGobi{"だぞ", "だよ", "だね", "よ"};
// Her alarm voices' channels (and sounds): 01-05 the alarm voices, 06 the birthday greeting.
inline constexpr std::array<std::array<std::string_view, 6>, kHeroineCount> kHeroineAlarmVoices{{
    {"vne_alarm_01", "vne_alarm_02", "vne_alarm_03", "vne_alarm_04", "vne_alarm_05", "vne_alarm_06"},
    {"slm_alarm_01", "slm_alarm_02", "slm_alarm_03", "slm_alarm_04", "slm_alarm_05", "slm_alarm_06"},
    {"tlk_alarm_01", "tlk_alarm_02", "tlk_alarm_03", "tlk_alarm_04", "tlk_alarm_05", "tlk_alarm_06"},
    {"yrn_alarm_01", "yrn_alarm_02", "yrn_alarm_03", "yrn_alarm_04", "yrn_alarm_05", "yrn_alarm_06"},
}};
// The picture her alarm notification shows.
inline constexpr std::array<std::string_view, kHeroineCount> kHeroineLargeIcons{"large_icon_vne", "large_icon_slm",
                                                                                "large_icon_tlk", "large_icon_yrn"};

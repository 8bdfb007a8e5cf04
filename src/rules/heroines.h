// The four heroines as the app's files and channels name them.
#pragma once

// Their voice codes, in character order: "Voice/Char_vne/...", "vne_alarm_01".
inline constexpr const char* kVoiceCodes[] = {"vne", "slm", "tlk", "yrn"};

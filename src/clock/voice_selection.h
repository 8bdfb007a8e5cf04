// The clips that make up a spoken voice. Pure functions of the time and the
// character's voice prefix ("Char_vne/vne"), so the lists can be checked
// without playing anything.
#pragma once
#include <string>
#include <vector>

#include "rules/alarm_voice.h"  // the alarm voices

// Clip numbers of the time signal for hour 0-23 and minute 0-59, in speaking
// order: first word, hour, one or two minute clips, closing phrase.
std::vector<int> TimeVoiceClipNumbers(int hour, int minute);

// "Voice/" + prefix + "_time_" + each number with two digits.
std::vector<std::string> TimeVoiceClips(const std::string& prefix, int hour, int minute);

constexpr int kBirthdayVoiceNumber = 6;

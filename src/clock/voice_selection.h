// The clips that make up a spoken voice. Pure functions of the time and the
// character's voice prefix ("Char_vne/vne"), so the lists can be checked
// without playing anything.
#pragma once
#include <string>
#include <vector>

// Clip numbers of the time signal for hour 0-23 and minute 0-59, in speaking
// order: first word, hour, one or two minute clips, closing phrase.
std::vector<int> TimeVoiceClipNumbers(int hour, int minute);

// "Voice/" + prefix + "_time_" + each number with two digits.
std::vector<std::string> TimeVoiceClips(const std::string& prefix, int hour, int minute);

// "Voice/" + prefix + "_alarm_" + number with two digits: 01-05 alarm voices, 06 the birthday greeting.
std::string AlarmVoiceClip(const std::string& prefix, int number);

constexpr int kBirthdayVoiceNumber = 6;
constexpr int kAlarmVoiceCount = 5;

// The alarm voice `number` (1-5) and, should it not play, the character's
// other alarm voices in order: what an alarm tries before it falls back to
// a built-in tone.
std::vector<std::string> AlarmVoiceCandidates(const std::string& prefix, int number);

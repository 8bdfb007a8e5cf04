// Which clip an alarm rings, for the app and the alarm agent alike: her
// chosen alarm voice, else her other alarm voices, else the built-in tone,
// so that an alarm is never silent.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/resources.h"
#include "platform/engine/services.h"

constexpr int kAlarmVoiceCount = 5;

// "Voice/" + prefix + "_alarm_" + number with two digits: 01-05 alarm voices, 06 the birthday greeting.
std::string AlarmVoiceClip(const std::string& prefix, int number);
// The alarm voice `number` (1-5) and then the character's other alarm voices in order.
std::vector<std::string> AlarmVoiceCandidates(const std::string& prefix, int number);
// The same for a notification channel's sound name ("vne_alarm_03": Voice/Char_vne/vne_alarm_03
// first); none for a name that names no character.
std::vector<std::string> AlarmVoiceCandidatesOfSound(const std::string& sound);
// The first candidate that decodes to some sound, else Resources::kBuiltInAlarmTone;
// each one passed over is logged with why.
std::string PlayableAlarmClip(Resources& resources, const std::vector<std::string>& candidates, Log& log);

/*
 * Lists clip names for an alarm in order of preference and finds the first that gives sound.
 * Either candidate function supplies the list, from a prefix and number or from a channel's sound
 * name, and PlayableAlarmClip tries it in order.
 */
#include "rules/alarm_voice.h"

#include <algorithm>
#include <cstdio>

std::string AlarmVoiceClip(const std::string& prefix, int number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", number);
    return "Voice/" + prefix + "_alarm_" + digits;
}

// A number outside 1 to 5 still comes first, followed by all five alarm voices.
std::vector<std::string> AlarmVoiceCandidates(const std::string& prefix, int number) {
    std::vector<std::string> names = {AlarmVoiceClip(prefix, number)};
    for (int other = 1; other <= kAlarmVoiceCount; ++other)
        if (other != number) names.push_back(AlarmVoiceClip(prefix, other));
    return names;
}

std::vector<std::string> AlarmVoiceCandidatesOfSound(const std::string& sound) {
    const size_t underscore = sound.find('_');
    // Without a character before the underscore the list is empty, which takes PlayableAlarmClip
    // straight to the built-in tone.
    if (underscore == 0 || underscore == std::string::npos) return {};
    const std::string character = sound.substr(0, underscore);
    const std::string prefix = "Char_" + character + "/" + character;
    // "_alarm_NN" names one of her alarm voices; anything else is tried as it stands, then hers.
    int number = 1;
    const std::string rest = sound.substr(underscore);
    // The length test comes first and keeps the indexing in range. "_alarm_06" is clamped to 5, so
    // "vne_alarm_06" is tried itself, then voice 05, then 01 to 04.
    if (rest.size() == 9 && rest.starts_with("_alarm_") && rest[7] >= '0' && rest[7] <= '9' && rest[8] >= '0' &&
        rest[8] <= '9')
        number = std::clamp((rest[7] - '0') * 10 + (rest[8] - '0'), 1, kAlarmVoiceCount);
    std::vector<std::string> names = {"Voice/" + prefix.substr(0, prefix.find('/') + 1) + sound};
    // The sound often is one of the numbered voices, so repeats are dropped and a failing clip
    // isn't loaded twice.
    for (const std::string& name : AlarmVoiceCandidates(prefix, number))
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    return names;
}

std::string PlayableAlarmClip(Resources& resources, const std::vector<std::string>& candidates, Log& log) {
    for (const std::string& name : candidates) {
        std::string error;
        AudioClipPtr clip = resources.LoadAudioClip(name, &error);
        // A clip that loads can still be useless: one with no frames or with a reason in `silent`
        // is passed over too.
        if (clip && clip->FrameCount() > 0 && clip->silent.empty()) return name;
        log.Line("Alarm: " + (!clip                     ? error
                              : clip->FrameCount() == 0 ? name + ": the clip holds no sound"
                                                        : name + ": " + clip->silent));
    }
    log.Line("Alarm: no alarm voice of the character can be played, ringing the built-in tone");
    return Resources::kBuiltInAlarmTone;
}

// Alarm, birthday and alarm-preview voices.
#pragma once
#include "sound/audio_manager.h"

class AlarmVoiceManager : public AudioManager<AlarmVoiceManager> {
public:
    static constexpr const char* ChannelName = "AlarmVoiceManager";
};

// Character voices: time signal, touch reactions, fortune.
#pragma once
#include "sound/audio_manager.h"

class VoiceManager : public AudioManager<VoiceManager> {
public:
    static constexpr const char* ChannelName = "VoiceManager";
};

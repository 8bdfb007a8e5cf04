// Sound effects.
#pragma once
#include "sound/audio_manager.h"

// Passing itself as T keeps its playing state apart from the voices'.
class SeManager : public AudioManager<SeManager> {
public:
    static constexpr const char* ChannelName = "SeManager";
};

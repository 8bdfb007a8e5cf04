// Music; present in the scene, nothing plays on it yet.
#pragma once
#include "sound/audio_manager.h"

class BgmManager : public AudioManager<BgmManager> {
public:
    static constexpr const char* ChannelName = "BgmManager";
};

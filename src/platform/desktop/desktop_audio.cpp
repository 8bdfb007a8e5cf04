#include "platform/desktop/desktop_audio.h"

#include <SDL.h>

#include <cstring>
#include <string>

#include "platform/services.h"

DesktopAudio::DesktopAudio(AudioMixer& mixer, Log& log) : mixer_(mixer) {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log.Line(std::string("audio: no device, running silently (") + SDL_GetError() + ")");
            return;
        }
        ownsAudioSubsystem_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;  // about 21 ms: short enough for taps, long enough not to starve
    want.callback = &DesktopAudio::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        log.Line(std::string("audio: no device, running silently (") + SDL_GetError() + ")");
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

DesktopAudio::~DesktopAudio() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void DesktopAudio::FollowMixer() {
    if (device_ == 0) return;
    if (mixer_.VoiceCount() > 0) {
        silentFrames_ = 0;
        if (paused_) SDL_PauseAudioDevice(device_, 0);
        paused_ = false;
    } else if (!paused_ && ++silentFrames_ >= kPauseAfterFrames) {
        SDL_PauseAudioDevice(device_, 1);
        paused_ = true;
    }
}

void DesktopAudio::Callback(void* self, uint8_t* stream, int bytes) {
    auto* audio = static_cast<DesktopAudio*>(self);
    std::memset(stream, 0, size_t(bytes));
    int frames = bytes / int(2 * sizeof(float));
    audio->mixer_.Mix(reinterpret_cast<float*>(stream), frames, kRate);
}

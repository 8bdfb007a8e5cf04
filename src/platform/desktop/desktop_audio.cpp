/*
 * Opens an SDL output device while the mixer has voices and closes it once they have been gone for
 * a while. FollowMixer, called after each frame, makes that choice and tells the caller how soon
 * to call again, infinity meaning that no wake-up is wanted. While the device is open, SDL's audio
 * thread runs Callback, which fills each buffer from the same mixer.
 */
#include "platform/desktop/desktop_audio.h"

#include <SDL.h>

#include <cstring>
#include <limits>
#include <string>

#include "platform/engine/services.h"

DesktopAudio::DesktopAudio(AudioMixer& mixer, Log& log) : mixer_(mixer), log_(log) {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log.Line(std::string("audio: no device, running silently (") + SDL_GetError() + ")");
            return;
        }
        ownsAudioSubsystem_ = true;
    }
    available_ = true;
}

DesktopAudio::~DesktopAudio() {
    Close();
    if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool DesktopAudio::Open() {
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
        log_.Line(std::string("audio: no device, running silently (") + SDL_GetError() + ")");
        // Also stops later attempts: from now on FollowMixer returns at its first check.
        available_ = false;
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void DesktopAudio::Close() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
}

double DesktopAudio::FollowMixer(double now) {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    if (!available_) return kNever;
    if (mixer_.VoiceCount() > 0) {
        silentSince_ = -1;
        if (device_ == 0) Open();
        return kNever;  // the mixer reports when its one-shots end
    }
    if (device_ == 0) return kNever;
    if (silentSince_ < 0) silentSince_ = now;
    // With the limit of 3 and silence first seen at 10, a call at 12 returns 1 and a call at 13
    // closes the device.
    double left = silentSince_ + kCloseAfterSeconds - now;
    if (left > 0) return left;
    Close();
    return kNever;
}

void DesktopAudio::Callback(void* self, uint8_t* stream, int bytes) {
    auto* audio = static_cast<DesktopAudio*>(self);
    std::memset(stream, 0, size_t(bytes));
    int frames = bytes / int(2 * sizeof(float));
    audio->mixer_.Mix(reinterpret_cast<float*>(stream), frames, kRate);
}

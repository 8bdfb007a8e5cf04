// The sound device: SDL audio, float stereo at 48 kHz, pulling mixed
// samples from the runtime's mixer on SDL's audio thread.
// Implements: real playback of every one-shot the mixer holds.
// Does not: choose among devices, follow a device that is unplugged and
// replaced (the mixer then keeps its playing states without sound).
#pragma once
#include <cstdint>

#include "platform/audio.h"

class Log;

class DesktopAudio {
public:
    static constexpr int kRate = 48000;
    // Opens the default device; without one, logs it once and stays closed.
    DesktopAudio(AudioMixer& mixer, Log& log);
    ~DesktopAudio();  // the device stops before the mixer can go away
    DesktopAudio(const DesktopAudio&) = delete;
    DesktopAudio& operator=(const DesktopAudio&) = delete;

    bool open() const { return device_ != 0; }

private:
    static void Callback(void* self, uint8_t* stream, int bytes);
    AudioMixer& mixer_;
    uint32_t device_ = 0;
    bool ownsAudioSubsystem_ = false;
};

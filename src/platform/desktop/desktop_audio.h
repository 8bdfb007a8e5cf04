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
    // Called once per frame: a device with nothing to play for a second is
    // paused, so an idle clock wakes no audio thread; a new one-shot resumes it.
    void FollowMixer();

private:
    static void Callback(void* self, uint8_t* stream, int bytes);
    AudioMixer& mixer_;
    uint32_t device_ = 0;
    bool ownsAudioSubsystem_ = false;
    bool paused_ = false;
    int silentFrames_ = 0;
    static constexpr int kPauseAfterFrames = 60;
};

// The sound device: SDL audio, float stereo at 48 kHz, pulling mixed
// samples from the runtime's mixer on SDL's audio thread.
// Implements: real playback of every one-shot the mixer holds. The device
// is open only while there is something to play: opened when a one-shot
// starts, closed after a few silent seconds, so an idle clock has no audio
// thread. While it opens, the mixer holds the clip at its first sample, so
// nothing of its start is lost.
// Does not: choose among devices, follow a device that is unplugged and
// replaced (the mixer then keeps its playing states without sound).
#pragma once
#include <cstdint>

#include "platform/engine/audio.h"

class Log;

class DesktopAudio {
public:
    static constexpr int kRate = kMixerRate;
    static constexpr double kCloseAfterSeconds = 3;

    // Starts SDL audio; the device opens with the first one-shot. Without
    // audio at all, logs it once and stays silent.
    DesktopAudio(AudioMixer& mixer, Log& log);
    ~DesktopAudio();  // the device stops before the mixer can go away
    DesktopAudio(const DesktopAudio&) = delete;
    DesktopAudio& operator=(const DesktopAudio&) = delete;

    // Whether a device pulls the mixer (or will, once something plays).
    bool available() const { return available_; }
    bool deviceOpen() const { return device_ != 0; }
    // Called after every frame at wall time `now` (seconds): opens the
    // device for a new one-shot, closes it after kCloseAfterSeconds of
    // silence. Returns the seconds until it wants to be called again.
    double FollowMixer(double now);

private:
    bool Open();
    void Close();
    static void Callback(void* self, uint8_t* stream, int bytes);
    AudioMixer& mixer_;
    Log& log_;
    uint32_t device_ = 0;
    bool available_ = false;
    bool ownsAudioSubsystem_ = false;
    double silentSince_ = -1;  // wall time the last one-shot ended; -1 while playing
};

// Sound: clips, sound sources and the mixer behind them. The mixer keeps
// every one-shot's play position; a backend either pulls mixed samples from
// it (a real device) or advances it silently by frame time (headless, or no
// device), so playing states are the same everywhere.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/object.h"

struct AudioClip {
    std::string name;  // resource path
    std::string file;  // the file it was read from; empty for one made in memory
    int sampleRate = 22050;
    int channels = 1;
    std::vector<int16_t> samples;  // interleaved
    double loudness = 0;           // LUFS as measured before scaling; 0: not measured
    double gainDb = 0;             // the scale applied to bring it to the voices' loudness
    // Why nothing in it would be heard, measured once when read from a file
    // (HoldsAudibleSound); empty: audible, or made in memory.
    std::string silent;
    // Length in seconds; a clip registered without samples (tests) gives it directly.
    double length = 0;
    int64_t FrameCount() const;  // sample frames, from samples or from length
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioMixer {
public:
    using SourceId = uint64_t;
    SourceId NewSource();
    void Play(SourceId source, AudioClipPtr clip, float gain);
    void Stop(SourceId source);
    bool IsPlaying(SourceId source) const;
    size_t VoiceCount() const;
    // Seconds until the first one-shot ends (infinity when none plays).
    double SecondsToFirstEnd() const;
    // Every one-shot of `source`, now and later, plays at a level that goes
    // from `from` to `to` over `seconds` of played time, then stays at `to`;
    // the mixer moves it, so nobody needs a frame for it.
    void SetSourceRamp(SourceId source, float from, float to, double seconds);
    void ClearSourceRamp(SourceId source);
    float SourceLevel(SourceId source) const;  // 1 without a ramp

    // Silent advance (headless, or no audio device).
    void Advance(double seconds);
    // Mixes into interleaved stereo float frames at outRate; called from the audio thread.
    void Mix(float* out, int frames, int outRate);

private:
    struct Voice {
        SourceId source;
        AudioClipPtr clip;
        float gain;
        double position;  // in clip sample frames
    };
    struct Ramp {
        float from = 1, to = 1;
        double seconds = 0, elapsed = 0;
        float Level() const;
    };
    float _levelLocked(SourceId source) const;
    void _advanceRamps(double seconds);
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::map<SourceId, Ramp> ramps_;
    SourceId nextSource_ = 1;
};

// A sound source component: one-shots at a volume scale, a playing state, stop.
class AudioSource : public Component {
public:
    float volume = 1;  // the source's own volume; one-shots play at volume * scale
    void PlayOneShot(AudioClipPtr clip, float volumeScale = 1);
    bool isPlaying() const;
    void Stop();
    // A level ramp over everything this source plays (AudioMixer::SetSourceRamp).
    void SetRamp(float from, float to, double seconds);
    void ClearRamp();
    float RampLevel() const;
    void OnDestroy() override;

private:
    AudioMixer::SourceId Id();
    AudioMixer::SourceId id_ = 0;
};

// A plain two-beep alarm tone of one second, made in code.
AudioClipPtr MakeAlarmTone(const std::string& name);

// The rate the mixer plays at; clips of another rate are resampled once, when loaded.
constexpr int kMixerRate = 48000;
// The most samples a decoded clip may hold (64 MB of 16-bit samples): a small
// compressed file may claim hours of sound.
constexpr size_t kMaxDecodedSamples = size_t(32) << 20;

// Reads a sound file of any kind libsndfile knows (WAV, FLAC, Ogg Vorbis,
// Opus, MP3, ...), mono or stereo, at its own rate. Null on any error, with
// `name` and what is wrong in *error.
AudioClipPtr DecodeAudio(const std::string& name, const std::vector<uint8_t>& bytes, std::string* error);
// The clip at `rate` (band-limited, libsamplerate); the clip itself when it is
// already at that rate. Null, with *error, when it cannot be converted.
AudioClipPtr ResampleClip(AudioClipPtr clip, int rate, std::string* error);

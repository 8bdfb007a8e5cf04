// Loudness of clips (EBU R128, libebur128), so that voices recorded at any
// level play equally loud.
#pragma once
#include <string>

#include "platform/engine/audio.h"

// Every voice clip is brought to this integrated loudness when it is loaded.
constexpr double kVoiceLoudnessLufs = -18.0;  // about where the built-in voices are
// The most a quiet clip is raised: beyond this it is mostly noise.
constexpr double kMaxLoudnessGainDb = 24.0;

// A clip that stays under any of these would ring an alarm no one hears:
// digital silence, a click of a sample or two, a whisper at -80 dBFS. Even
// raised by kMaxLoudnessGainDb such a clip stays below hearing at home.
constexpr double kAudiblePeakDbfs = -60.0;
constexpr double kAudibleLufs = -70.0;
constexpr double kMinAudibleSeconds = 0.05;

// Integrated loudness in LUFS; a clip shorter than one 400 ms gating block is
// measured as if it repeated. -infinity for silence or no samples.
double MeasureLoudness(const AudioClip& clip);

// Empty when `clip` holds sound a listener hears; else why not. `lufs` is
// MeasureLoudness of the clip.
std::string SilenceOf(const AudioClip& clip, double lufs);
// Measures the clip once: its loudness and, in `silent`, why it would not be heard.
void MeasureAudibility(AudioClip& clip);

// The clip scaled to `targetLufs`, the gain held so that no sample clips.
// Records the measurement in `loudness` and `gainDb` (a clip measured when
// read is not measured again); a silent clip stays as it is.
AudioClipPtr NormaliseLoudness(AudioClipPtr clip, double targetLufs);

// Loudness of clips (EBU R128, libebur128), so that voices recorded at any
// level play equally loud.
#pragma once
#include "platform/engine/audio.h"

// Every voice clip is brought to this integrated loudness when it is loaded.
constexpr double kVoiceLoudnessLufs = -18.0;  // about where the built-in voices are
// The most a quiet clip is raised: beyond this it is mostly noise.
constexpr double kMaxLoudnessGainDb = 24.0;

// Integrated loudness in LUFS; a clip shorter than one 400 ms gating block is
// measured as if it repeated. -infinity for silence or no samples.
double MeasureLoudness(const AudioClip& clip);

// The clip scaled to `targetLufs`, the gain held so that no sample clips.
// Records the measurement in `loudness` and `gainDb`; a silent clip stays as it is.
AudioClipPtr NormaliseLoudness(AudioClipPtr clip, double targetLufs);

/*
 * Meters clips with libebur128, judges whether a listener would hear them, and scales them to a
 * target loudness. MeasureAudibility stores loudness and verdict in the clip, and
 * NormaliseLoudness reads both, so a clip measured beforehand is not metered again. A stored
 * loudness of 0 counts as not measured.
 */
#include "platform/engine/loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

namespace {
struct MeterCloser {
    void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};
constexpr double kGatingBlockSeconds = 0.4;
}  // namespace

double MeasureLoudness(const AudioClip& clip) {
    constexpr double kSilent = -std::numeric_limits<double>::infinity();
    const int64_t frames = clip.FrameCount();
    if (clip.samples.empty() || frames <= 0 || clip.channels <= 0 || clip.sampleRate <= 0) return kSilent;
    std::unique_ptr<ebur128_state, MeterCloser> meter(
        ebur128_init(unsigned(clip.channels), static_cast<unsigned long>(clip.sampleRate), EBUR128_MODE_I));
    if (!meter) return kSilent;
    // A short word fills one gating block by repeating.
    const int64_t needed = int64_t(std::ceil(kGatingBlockSeconds * clip.sampleRate));
    // At 44100 Hz 17640 frames are needed, so a clip of 5000 goes in four times; one that is long
    // enough goes in once.
    int64_t fed = 0;
    do {
        if (ebur128_add_frames_short(meter.get(), clip.samples.data(), size_t(frames)) != EBUR128_SUCCESS)
            return kSilent;
        fed += frames;
    } while (fed < needed);
    double lufs = kSilent;
    if (ebur128_loudness_global(meter.get(), &lufs) != EBUR128_SUCCESS || !std::isfinite(lufs)) return kSilent;
    return lufs;
}

namespace {
int PeakOf(const AudioClip& clip) {
    int peak = 0;
    // Widened to int first, since the magnitude of -32768 does not fit int16_t.
    for (int16_t s : clip.samples) peak = std::max(peak, std::abs(int(s)));
    return peak;
}
}  // namespace

std::string SilenceOf(const AudioClip& clip, double lufs) {
    const int64_t frames = clip.FrameCount();
    if (frames <= 0) return "holds no sound";
    const int peak = PeakOf(clip);
    if (peak == 0) return "holds only silence";
    char why[96];
    const double seconds = clip.sampleRate > 0 ? double(frames) / clip.sampleRate : 0;
    if (seconds < kMinAudibleSeconds) {
        std::snprintf(why, sizeof why, "plays for %.3f s, too short to be heard", seconds);
        return why;
    }
    const double peakDb = 20 * std::log10(peak / 32768.0);
    // The negated comparison also catches a NaN loudness. A peak of 33 is about -59.9 dBFS and
    // passes the peak test; 32 is about -60.2 and fails it.
    if (peakDb < kAudiblePeakDbfs || !(lufs >= kAudibleLufs)) {
        std::snprintf(why, sizeof why, "too quiet to be heard (peak %.0f dBFS)", peakDb);
        return why;
    }
    return "";
}

void MeasureAudibility(AudioClip& clip) {
    const double lufs = MeasureLoudness(clip);
    clip.silent = SilenceOf(clip, lufs);
    if (std::isfinite(lufs)) clip.loudness = lufs;
}

AudioClipPtr NormaliseLoudness(AudioClipPtr clip, double targetLufs) {
    if (!clip || !clip->silent.empty()) return clip;
    const double lufs = clip->loudness != 0 ? clip->loudness : MeasureLoudness(*clip);
    if (!std::isfinite(lufs)) return clip;
    const int peak = PeakOf(*clip);
    // A peak of 16384 leaves about 6 dB. At -30 LUFS with a target of -18 such a clip wants 12 dB
    // but gets those 6.
    const double headroomDb = peak > 0 ? 20 * std::log10(32767.0 / peak) : 0;
    const double gainDb = std::min({targetLufs - lufs, headroomDb, kMaxLoudnessGainDb});
    // Scales a copy, so other holders of the clip keep their samples.
    auto scaled = std::make_shared<AudioClip>(*clip);
    scaled->loudness = lufs;
    scaled->gainDb = gainDb;
    const double gain = std::pow(10.0, gainDb / 20);
    for (int16_t& s : scaled->samples) s = int16_t(std::clamp(std::lround(s * gain), -32768L, 32767L));
    return scaled;
}

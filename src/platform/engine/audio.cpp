/*
 * Plays clips by keeping a list of voices, each a clip with a fractional play position, and moving
 * them on in one of two ways: Mix renders sound, Advance only lets time pass. Both drop voices
 * that have reached their end and move the level ramps, so playing states agree either way.
 * AudioSource is a thin handle that reaches its voices and ramp through an id. Clips come from
 * MakeAlarmTone or DecodeAudio, and ResampleClip changes their rate. The mixer's state is guarded
 * by `mutex_`, because Mix runs on the audio thread.
 */
#include "platform/engine/audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <samplerate.h>
#include <sndfile.h>

#include "platform/engine/runtime.h"

int64_t AudioClip::FrameCount() const {
    // Samples take precedence over `length`, and the division drops an incomplete last frame: 5
    // samples in stereo are 2 frames.
    if (!samples.empty()) return channels > 0 ? int64_t(samples.size()) / channels : 0;
    // Written as a negation so that a NaN length also gives 0. Without samples, 0.5 seconds at
    // 22050 gives 11025 frames.
    if (sampleRate <= 0 || !(length > 0)) return 0;
    return int64_t(std::llround(length * sampleRate));
}

// --- AudioMixer -------------------------------------------------------------------

AudioMixer::SourceId AudioMixer::NewSource() {
    std::lock_guard lock(mutex_);
    // Ids start at 1, which leaves 0 free for an AudioSource that has none yet.
    return nextSource_++;
}

void AudioMixer::Play(SourceId source, AudioClipPtr clip, float gain) {
    if (!clip) return;
    std::lock_guard lock(mutex_);
    // Each call adds a voice, so one source can play several clips, or the same clip twice, on top
    // of each other.
    voices_.push_back({source, std::move(clip), gain, 0.0});
}

void AudioMixer::Stop(SourceId source) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [source](const Voice& v) { return v.source == source; });
}

bool AudioMixer::IsPlaying(SourceId source) const {
    std::lock_guard lock(mutex_);
    // The position is compared as well, because a clip with no frames stays in the list until the
    // next Mix or Advance removes it.
    for (const Voice& v : voices_)
        if (v.source == source && v.position < double(v.clip->FrameCount())) return true;
    return false;
}

size_t AudioMixer::VoiceCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

double AudioMixer::SecondsToFirstEnd() const {
    std::lock_guard lock(mutex_);
    double first = std::numeric_limits<double>::infinity();
    // Clips without a rate are passed over to avoid dividing by zero. A clip of 22050 frames at
    // 22050, now at frame 11025, ends in 0.5 seconds.
    for (const Voice& v : voices_)
        if (v.clip->sampleRate > 0)
            first = std::min(first, std::max(0.0, double(v.clip->FrameCount()) - v.position) / v.clip->sampleRate);
    return first;
}

float AudioMixer::Ramp::Level() const {
    // A ramp of zero length is at its target from the start, which also keeps the division below
    // away from zero. From 0 to 1 over 10 seconds, 2.5 seconds elapsed gives 0.25.
    if (!(seconds > 0) || elapsed >= seconds) return to;
    return from + (to - from) * float(elapsed / seconds);
}

void AudioMixer::SetSourceRamp(SourceId source, float from, float to, double seconds) {
    std::lock_guard lock(mutex_);
    // Replaces any earlier ramp and starts its time again. The level is looked up by source while
    // mixing, so voices already playing follow it too.
    ramps_[source] = Ramp{from, to, seconds, 0};
}

void AudioMixer::ClearSourceRamp(SourceId source) {
    std::lock_guard lock(mutex_);
    ramps_.erase(source);
}

float AudioMixer::SourceLevel(SourceId source) const {
    std::lock_guard lock(mutex_);
    return _levelLocked(source);
}

float AudioMixer::_levelLocked(SourceId source) const {
    // The caller must already hold `mutex_`. Mix uses this instead of SourceLevel, which would
    // lock the same non-recursive mutex twice.
    auto it = ramps_.find(source);
    return it == ramps_.end() ? 1.0f : it->second.Level();
}

void AudioMixer::_advanceRamps(double seconds) {
    // Ramps move even while their source has no voice, and stop counting at their full length. The
    // caller holds `mutex_`.
    for (auto& [source, ramp] : ramps_) ramp.elapsed = std::min(ramp.seconds, ramp.elapsed + seconds);
}

void AudioMixer::Advance(double seconds) {
    if (!(seconds > 0)) return;
    std::lock_guard lock(mutex_);
    _advanceRamps(seconds);
    // Positions count the clip's own frames, so its own rate applies: 0.1 seconds of a 22050 clip
    // is 2205 frames.
    for (Voice& v : voices_) v.position += seconds * v.clip->sampleRate;
    std::erase_if(voices_, [](const Voice& v) { return v.position >= double(v.clip->FrameCount()); });
}

namespace {
// One channel of a clip at a fractional frame position, linearly interpolated.
float SampleAt(const AudioClip& clip, int64_t frames, double position, int channel) {
    // Needs a position from 0 up to, but not including, `frames`; Mix checks this before each
    // call. Position 10.25 gives three quarters of frame 10 and one quarter of frame 11.
    int64_t i = int64_t(position);
    double frac = position - double(i);
    // A mono clip answers for channel 1 with its only channel, so it sounds on both sides.
    int ch = std::min(channel, clip.channels - 1);
    auto at = [&](int64_t frame) { return float(clip.samples[size_t(frame * clip.channels + ch)]) / 32768.0f; };
    float a = at(i);
    // The last frame has no successor to blend towards, so its value is held.
    float b = i + 1 < frames ? at(i + 1) : a;
    return a + (b - a) * float(frac);
}
}  // namespace

void AudioMixer::Mix(float* out, int frames, int outRate) {
    if (!out || frames <= 0) return;
    // Cleared before the rate is checked, so an unusable rate gives silence instead of whatever
    // the buffer held.
    std::fill(out, out + size_t(frames) * 2, 0.0f);
    if (outRate <= 0) return;
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        const AudioClip& clip = *v.clip;
        const float gain = v.gain * _levelLocked(v.source);  // a device buffer is milliseconds: steps unheard
        int64_t count = clip.FrameCount();
        // Clip frames per output frame: a 24000 clip played at 48000 moves by 0.5, so every second
        // output frame is interpolated.
        double step = double(clip.sampleRate) / outRate;
        // A clip known only by its length plays silence but keeps time.
        bool audible =
            !clip.samples.empty() && clip.channels > 0 && clip.samples.size() >= size_t(count) * size_t(clip.channels);
        if (audible) {
            for (int f = 0; f < frames; ++f) {
                double pos = v.position + f * step;
                if (pos >= double(count)) break;
                out[f * 2] += SampleAt(clip, count, pos, 0) * gain;
                out[f * 2 + 1] += SampleAt(clip, count, pos, 1) * gain;
            }
        }
        // Moves by the whole buffer even if the clip ended inside it; the overshoot marks the
        // voice for removal below.
        v.position += frames * step;
    }
    // Ramps move after the voices are mixed, so this buffer plays at the level the ramp had at its
    // start.
    _advanceRamps(double(frames) / outRate);
    std::erase_if(voices_, [](const Voice& v) { return v.position >= double(v.clip->FrameCount()); });
    // Clamped once after summing, since several voices can together exceed full scale.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// --- AudioSource --------------------------------------------------------------------

AudioMixer::SourceId AudioSource::Id() {
    // The id is taken on first need. A source that never played or set a ramp has none, and its
    // queries answer without asking the mixer.
    if (id_ == 0) id_ = runtime().mixer().NewSource();
    return id_;
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
    if (!clip) return;
    // The product is fixed when the voice starts: changing `volume` later affects the next
    // one-shot, not those playing. A ramp reaches both.
    runtime().mixer().Play(Id(), std::move(clip), volume * volumeScale);
}

bool AudioSource::isPlaying() const { return id_ != 0 && runtime().mixer().IsPlaying(id_); }

void AudioSource::Stop() {
    if (id_ != 0) runtime().mixer().Stop(id_);
}

void AudioSource::SetRamp(float from, float to, double seconds) {
    runtime().mixer().SetSourceRamp(Id(), from, to, seconds);
}

void AudioSource::ClearRamp() {
    if (id_ != 0) runtime().mixer().ClearSourceRamp(id_);
}

float AudioSource::RampLevel() const { return id_ != 0 ? runtime().mixer().SourceLevel(id_) : 1.0f; }

void AudioSource::OnDestroy() {
    // The mixer's voices hold their clips themselves, so without this they would play on after the
    // component is gone.
    Stop();
    ClearRamp();
}

// --- built-in tone ---------------------------------------------------------------------

AudioClipPtr MakeAlarmTone(const std::string& name) {
    constexpr int kRate = 22050;
    constexpr double kPi = 3.14159265358979323846;
    constexpr double kPitch = 880, kBeep = 0.15, kGap = 0.1, kRamp = 0.005;
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = kRate;
    clip->channels = 1;
    clip->samples.resize(kRate);  // one second: two beeps, then rest
    for (int i = 0; i < kRate; ++i) {
        const double t = double(i) / kRate;
        // Seconds into the current beep, or -1 outside one. The beeps cover 0 to 0.15 and 0.25 to
        // 0.4, so t = 0.3 gives 0.05 and t = 0.2 gives -1, where the sample stays zero.
        const double inBeep = t < kBeep ? t : (t >= kBeep + kGap && t < 2 * kBeep + kGap ? t - kBeep - kGap : -1);
        if (inBeep < 0) continue;
        // Short ramps at both ends keep the beeps from clicking.
        const double envelope = std::min({1.0, inBeep / kRamp, (kBeep - inBeep) / kRamp});
        // Peaks at half of full scale, which leaves headroom when other voices are mixed in.
        clip->samples[size_t(i)] = int16_t(std::lround(0.5 * 32767 * envelope * std::sin(2 * kPi * kPitch * t)));
    }
    clip->length = 1.0;
    return clip;
}

// --- decoding -------------------------------------------------------------------------

namespace {
// Returns the null clip, so a caller can report and leave in one statement; `error` may be null.
AudioClipPtr Fail(std::string* error, const std::string& name, const std::string& why) {
    if (error) *error = name + ": " + why;
    return nullptr;
}

// libsndfile reads from the bytes in memory: the file was read once, within its cap.
struct MemoryFile {
    // A reference, not a copy: the bytes must outlive the sound file handle that reads them.
    const std::vector<uint8_t>& bytes;
    sf_count_t at = 0;
};

SF_VIRTUAL_IO MemoryIo() {
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* self) { return sf_count_t(static_cast<MemoryFile*>(self)->bytes.size()); };
    io.seek = [](sf_count_t offset, int whence, void* self) {
        auto* f = static_cast<MemoryFile*>(self);
        const sf_count_t size = sf_count_t(f->bytes.size());
        sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? f->at + offset : size + offset;
        // Keeping the position between 0 and the size means `left` in the read callback is never
        // negative.
        f->at = std::clamp<sf_count_t>(to, 0, size);
        return f->at;
    };
    io.read = [](void* into, sf_count_t count, void* self) {
        auto* f = static_cast<MemoryFile*>(self);
        const sf_count_t left = sf_count_t(f->bytes.size()) - f->at;
        const sf_count_t n = std::clamp<sf_count_t>(count, 0, left);
        if (n > 0) std::memcpy(into, f->bytes.data() + f->at, size_t(n));
        f->at += n;
        return n;
    };
    io.write = [](const void*, sf_count_t, void*) { return sf_count_t(0); };
    io.tell = [](void* self) { return static_cast<MemoryFile*>(self)->at; };
    return io;
}

struct SndFileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};
}  // namespace

AudioClipPtr DecodeAudio(const std::string& name, const std::vector<uint8_t>& bytes, std::string* error) {
    if (bytes.empty()) return Fail(error, name, "empty file");
    // Declared before `sf`, and so destroyed after it: closing the handle can still use the
    // stream.
    MemoryFile file{bytes};
    SF_VIRTUAL_IO io = MemoryIo();
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndFileCloser> sf(sf_open_virtual(&io, SFM_READ, &info, &file));
    if (!sf)
        return Fail(error, name, std::string("not a sound file libsndfile can read (") + sf_strerror(nullptr) + ")");
    if (info.channels != 1 && info.channels != 2) return Fail(error, name, "only mono and stereo are supported");
    if (info.samplerate <= 0 || info.samplerate > 384000) return Fail(error, name, "bad sample rate");
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = info.samplerate;
    clip->channels = info.channels;
    // The header's frame count is a claim; read in blocks up to the cap. Read
    // as float (-1..1 whatever the file holds) so that a floating-point file
    // with peaks above full scale is clipped, not wrapped.
    const size_t channels = size_t(info.channels);
    constexpr sf_count_t kBlockFrames = 8192;
    std::vector<float> block(size_t(kBlockFrames) * channels);
    std::vector<int16_t>& samples = clip->samples;
    for (;;) {
        const sf_count_t got = sf_readf_float(sf.get(), block.data(), kBlockFrames);
        // A short read can mean the end or a failure, so the error state is checked before the
        // block is used.
        if (got < 0 || sf_error(sf.get()) != SF_ERR_NO_ERROR) return Fail(error, name, sf_strerror(sf.get()));
        const size_t count = size_t(got) * channels;
        // Compared by subtraction before anything is appended, so `samples` never passes the cap
        // and the difference cannot wrap below zero.
        if (count > kMaxDecodedSamples - samples.size())
            return Fail(error, name, "decodes to more than " + std::to_string(kMaxDecodedSamples) + " samples");
        for (size_t i = 0; i < count; ++i) {
            // Full scale 1.0 would become 32768, one more than int16_t holds, so it is cut to
            // 32767. NaN and infinity become silence, because clamping leaves NaN as it is.
            const float v = std::isfinite(block[i]) ? std::clamp(block[i] * 32768.0f, -32768.0f, 32767.0f) : 0.0f;
            samples.push_back(int16_t(std::lround(v)));
        }
        // A short block is the end. A file of exactly 8192 frames takes a second read, which
        // returns 0.
        if (got < kBlockFrames) break;
    }
    samples.shrink_to_fit();
    // Taken from the frames actually decoded, not from the header's claim.
    clip->length = double(clip->FrameCount()) / info.samplerate;
    return clip;
}

AudioClipPtr ResampleClip(AudioClipPtr clip, int rate, std::string* error) {
    // A clip without samples has nothing to convert and keeps its own rate; a null clip passes
    // through as null.
    if (!clip || clip->sampleRate == rate || clip->samples.empty()) return clip;
    if (rate <= 0 || clip->sampleRate <= 0 || clip->channels <= 0) return Fail(error, clip->name, "bad sample rate");
    const double ratio = double(rate) / clip->sampleRate;
    // Rounded up with one frame to spare, so the converter has room for its last frame.
    const double outFrames = std::ceil(double(clip->FrameCount()) * ratio) + 1;
    // Checked as a double before any cast or allocation, so an extreme ratio is refused while the
    // number can still be represented.
    if (!(outFrames * clip->channels <= double(kMaxDecodedSamples)))
        return Fail(error, clip->name, "decodes to more than " + std::to_string(kMaxDecodedSamples) + " samples");
    std::vector<float> in(clip->samples.size());
    src_short_to_float_array(clip->samples.data(), in.data(), int(in.size()));
    std::vector<float> out(size_t(outFrames) * size_t(clip->channels));
    SRC_DATA data{};
    data.data_in = in.data();
    data.input_frames = long(clip->FrameCount());
    data.data_out = out.data();
    data.output_frames = long(outFrames);
    data.src_ratio = ratio;
    if (int status = src_simple(&data, SRC_SINC_FASTEST, clip->channels); status != 0)
        return Fail(error, clip->name, std::string("cannot resample (") + src_strerror(status) + ")");
    auto resampled = std::make_shared<AudioClip>();
    resampled->name = clip->name;
    resampled->file = clip->file;
    resampled->channels = clip->channels;
    resampled->sampleRate = rate;
    // Sized by the frames the converter produced, which can be fewer than the room given; the
    // unused tail would otherwise add silence and length.
    resampled->samples.resize(size_t(data.output_frames_gen) * size_t(clip->channels));
    src_float_to_short_array(out.data(), resampled->samples.data(), int(resampled->samples.size()));
    resampled->length = double(resampled->FrameCount()) / rate;
    return resampled;
}

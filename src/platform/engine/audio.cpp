#include "platform/engine/audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/runtime.h"

int64_t AudioClip::FrameCount() const {
    if (!samples.empty()) return channels > 0 ? int64_t(samples.size()) / channels : 0;
    if (sampleRate <= 0 || !(length > 0)) return 0;
    return int64_t(std::llround(length * sampleRate));
}

// --- AudioMixer -------------------------------------------------------------------

AudioMixer::SourceId AudioMixer::NewSource() {
    std::lock_guard lock(mutex_);
    return nextSource_++;
}

void AudioMixer::Play(SourceId source, AudioClipPtr clip, float gain) {
    if (!clip) return;
    std::lock_guard lock(mutex_);
    voices_.push_back({source, std::move(clip), gain, 0.0});
}

void AudioMixer::Stop(SourceId source) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [source](const Voice& v) { return v.source == source; });
}

bool AudioMixer::IsPlaying(SourceId source) const {
    std::lock_guard lock(mutex_);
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
    for (const Voice& v : voices_)
        if (v.clip->sampleRate > 0)
            first = std::min(first, std::max(0.0, double(v.clip->FrameCount()) - v.position) / v.clip->sampleRate);
    return first;
}

void AudioMixer::Advance(double seconds) {
    if (!(seconds > 0)) return;
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) v.position += seconds * v.clip->sampleRate;
    std::erase_if(voices_, [](const Voice& v) { return v.position >= double(v.clip->FrameCount()); });
}

namespace {
// One channel of a clip at a fractional frame position, linearly interpolated.
float SampleAt(const AudioClip& clip, int64_t frames, double position, int channel) {
    int64_t i = int64_t(position);
    double frac = position - double(i);
    int ch = std::min(channel, clip.channels - 1);
    auto at = [&](int64_t frame) { return float(clip.samples[size_t(frame * clip.channels + ch)]) / 32768.0f; };
    float a = at(i);
    float b = i + 1 < frames ? at(i + 1) : a;
    return a + (b - a) * float(frac);
}
}  // namespace

void AudioMixer::Mix(float* out, int frames, int outRate) {
    if (!out || frames <= 0) return;
    std::fill(out, out + size_t(frames) * 2, 0.0f);
    if (outRate <= 0) return;
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        const AudioClip& clip = *v.clip;
        int64_t count = clip.FrameCount();
        double step = double(clip.sampleRate) / outRate;
        // A clip known only by its length plays silence but keeps time.
        bool audible =
            !clip.samples.empty() && clip.channels > 0 && clip.samples.size() >= size_t(count) * size_t(clip.channels);
        if (audible) {
            for (int f = 0; f < frames; ++f) {
                double pos = v.position + f * step;
                if (pos >= double(count)) break;
                out[f * 2] += SampleAt(clip, count, pos, 0) * v.gain;
                out[f * 2 + 1] += SampleAt(clip, count, pos, 1) * v.gain;
            }
        }
        v.position += frames * step;
    }
    std::erase_if(voices_, [](const Voice& v) { return v.position >= double(v.clip->FrameCount()); });
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// --- AudioSource --------------------------------------------------------------------

AudioMixer::SourceId AudioSource::Id() {
    if (id_ == 0) id_ = runtime().mixer().NewSource();
    return id_;
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
    if (!clip) return;
    runtime().mixer().Play(Id(), std::move(clip), volume * volumeScale);
}

bool AudioSource::isPlaying() const { return id_ != 0 && runtime().mixer().IsPlaying(id_); }

void AudioSource::Stop() {
    if (id_ != 0) runtime().mixer().Stop(id_);
}

void AudioSource::OnDestroy() { Stop(); }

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
        const double inBeep = t < kBeep ? t : (t >= kBeep + kGap && t < 2 * kBeep + kGap ? t - kBeep - kGap : -1);
        if (inBeep < 0) continue;
        // Short ramps at both ends keep the beeps from clicking.
        const double envelope = std::min({1.0, inBeep / kRamp, (kBeep - inBeep) / kRamp});
        clip->samples[size_t(i)] = int16_t(std::lround(0.5 * 32767 * envelope * std::sin(2 * kPi * kPitch * t)));
    }
    clip->length = 1.0;
    return clip;
}

// --- WAV ------------------------------------------------------------------------------

namespace {
uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

AudioClipPtr Fail(std::string* error, const std::string& name, const char* why) {
    if (error) *error = name + ": " + why;
    return nullptr;
}
}  // namespace

AudioClipPtr DecodeWav(const std::string& name, const std::vector<uint8_t>& bytes, std::string* error) {
    const size_t size = bytes.size();
    const uint8_t* data = bytes.data();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return Fail(error, name, "not a RIFF/WAVE file");

    bool haveFormat = false;
    int channels = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* pcm = nullptr;
    size_t pcmSize = 0;
    size_t at = 12;
    while (size - at >= 8) {
        uint32_t chunkSize = ReadU32(data + at + 4);
        const uint8_t* body = data + at + 8;
        size_t left = size - at - 8;
        if (chunkSize > left) return Fail(error, name, "chunk runs past the end of the file");
        if (std::memcmp(data + at, "fmt ", 4) == 0) {
            if (chunkSize < 16) return Fail(error, name, "format chunk too short");
            uint16_t format = ReadU16(body);
            // WAVE_FORMAT_EXTENSIBLE carries the real format in its sub-format GUID.
            if (format == 0xFFFE && chunkSize >= 40) format = ReadU16(body + 24);
            if (format != 1) return Fail(error, name, "not PCM");
            channels = ReadU16(body + 2);
            rate = ReadU32(body + 4);
            bits = ReadU16(body + 14);
            haveFormat = true;
        } else if (std::memcmp(data + at, "data", 4) == 0 && !pcm) {
            pcm = body;
            pcmSize = chunkSize;
        }
        at += 8 + size_t(chunkSize);
        if (chunkSize % 2 == 1 && at < size) ++at;  // chunks are padded to even sizes
    }
    if (!haveFormat) return Fail(error, name, "no format chunk");
    if (!pcm) return Fail(error, name, "no data chunk");
    if (channels != 1 && channels != 2) return Fail(error, name, "only mono and stereo are supported");
    if (bits != 8 && bits != 16) return Fail(error, name, "only 8 and 16 bit samples are supported");
    if (rate == 0 || rate > 384000) return Fail(error, name, "bad sample rate");

    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = int(rate);
    clip->channels = channels;
    size_t bytesPerSample = size_t(bits / 8);
    size_t frames = pcmSize / (bytesPerSample * size_t(channels));  // a torn last frame is dropped
    size_t count = frames * size_t(channels);
    clip->samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        if (bits == 8) clip->samples[i] = int16_t((int(pcm[i]) - 128) * 256);
        else clip->samples[i] = int16_t(ReadU16(pcm + i * 2));
    }
    clip->length = double(frames) / rate;
    return clip;
}

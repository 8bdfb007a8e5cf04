// Voice packs made at test time: tones written by sox (and opusenc), in
// any format, into a pack folder with its pack.json.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// `seconds` of a `hz` tone at `dbfs` peak, `rate` Hz and `channels`, into
// `file` in the format its extension names (.opus through opusenc). False
// when the tool fails.
bool MakeToneFile(const std::string& file, int rate, double seconds, double dbfs = -6, int hz = 440, int channels = 1);

// A mono 16-bit WAV file of `samples` at `rate`; its header claims
// `claimedFrames` frames (0: as many as it holds), so a test can write one
// that promises more than it has.
void WriteWavFile(const std::string& file, int rate, const std::vector<int16_t>& samples, uint32_t claimedFrames = 0);

// `dir`/pack.json with these fields and heroines.
void WritePackJson(const std::string& dir, const std::string& name, const std::vector<std::string>& heroines);

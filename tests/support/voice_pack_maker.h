// Voice packs made at test time: tones written by sox (and opusenc), in
// any format, into a pack folder with its pack.json.
#pragma once
#include <string>
#include <vector>

// `seconds` of a `hz` tone at `dbfs` peak, `rate` Hz and `channels`, into
// `file` in the format its extension names (.opus through opusenc). False
// when the tool fails.
bool MakeToneFile(const std::string& file, int rate, double seconds, double dbfs = -6, int hz = 440, int channels = 1);

// `dir`/pack.json with these fields and heroines.
void WritePackJson(const std::string& dir, const std::string& name, const std::vector<std::string>& heroines);

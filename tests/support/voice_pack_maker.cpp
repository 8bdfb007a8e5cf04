/*
 * Makes the files a voice pack consists of: tones through sox and opusenc, WAV files written byte
 * by byte, and the pack's JSON description. Each function creates the target folder first, so a
 * test can name a path in a folder that does not exist yet.
 */
#include "support/voice_pack_maker.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "support/run_app.h"

bool MakeToneFile(const std::string& file, int rate, double seconds, double dbfs, int hz, int channels) {
    const std::filesystem::path path(file);
    std::filesystem::create_directories(path.parent_path());
    const std::string folder = path.parent_path().string();
    const bool opus = file.ends_with(".opus");
    // An .opus file is made in two steps: sox writes "x.opus.wav" and opusenc turns it into
    // "x.opus". The WAV is removed whether or not the encoding worked.
    const std::string made = opus ? file + ".wav" : file;
    AppRun sox =
        RunProgram({"/usr/bin/sox", "-n", "-r", std::to_string(rate), "-c", std::to_string(channels), "-b", "16", made,
                    "synth", std::to_string(seconds), "sine", std::to_string(hz), "gain", std::to_string(dbfs)},
                   folder);
    if (sox.exitCode != 0) return false;
    if (!opus) return true;
    AppRun enc = RunProgram({"/usr/bin/opusenc", "--quiet", made, file}, folder);
    std::filesystem::remove(made);
    return enc.exitCode == 0;
}

void WriteWavFile(const std::string& file, int rate, const std::vector<int16_t>& samples, uint32_t claimedFrames) {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::string b;
    auto u32 = [&](uint32_t v) {
        // WAV numbers are little-endian, lowest byte first: 16 becomes 10 00 00 00 in hex.
        for (int i = 0; i < 4; ++i) b.push_back(char(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(char(v));
        b.push_back(char(v >> 8));
    };
    // A nonzero `claimedFrames` goes into the header in place of the real count, while the samples
    // written stay the same. With 3 samples, 0 gives 6 bytes and 1000 gives 2000.
    const uint32_t dataBytes = 2 * (claimedFrames ? claimedFrames : uint32_t(samples.size()));
    b += "RIFF";
    // The RIFF size counts what follows it: "WAVE" (4), the format chunk (8 + 16) and the data
    // chunk's header (8) make 36.
    u32(36 + dataBytes);
    b += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(uint32_t(rate));
    // Bytes per second: one channel of 2 bytes per sample.
    u32(uint32_t(rate) * 2);
    u16(2);
    u16(16);
    b += "data";
    u32(dataBytes);
    for (int16_t s : samples) u16(uint16_t(s));
    std::ofstream(file, std::ios::binary) << b;
}

void WritePackJson(const std::string& dir, const std::string& name, const std::vector<std::string>& heroines) {
    std::filesystem::create_directories(dir);
    nlohmann::json json = {{"name", name}, {"author", "テスト"}, {"licence", "CC0"}, {"heroines", heroines}};
    std::ofstream(dir + "/pack.json") << json.dump();
}

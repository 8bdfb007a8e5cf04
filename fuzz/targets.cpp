#include "fuzz/targets.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/save_data.h"
#include "character/character_template.h"
#include "platform/audio.h"
#include "platform/resources.h"
#include "platform/script.h"

namespace {

std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// A finding that is not a crash: the property broke.
void Require(bool holds) {
    if (!holds) std::abort();
}

// What is read back must write and read as the same record.
void Settings(const uint8_t* data, size_t size) {
    std::string error;
    std::optional<SaveData> loaded = SaveDataFromJson(Text(data, size), &error);
    if (!loaded) return;
    std::string written = SaveDataToJson(*loaded);
    std::optional<SaveData> again = SaveDataFromJson(written, &error);
    Require(again && *again == *loaded && SaveDataToJson(*again) == written);
    (void)loaded->GetSign();
    (void)loaded->GetBootMode();
}

void ScriptText(const uint8_t* data, size_t size) {
    std::string error;
    if (!Script::Parse(Text(data, size), &error)) Require(error.rfind("line ", 0) == 0);
}

// Small pictures only: the cap itself is what keeps a large header harmless.
void Png(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    int width = 0, height = 0;
    (void)PngSize(bytes, width, height);
    std::string error;
    PicturePtr picture = DecodePng(bytes, &error, 512);
    if (picture) Require(picture->Valid() && picture->width <= 512 && picture->height <= 512);
}

void Wav(const uint8_t* data, size_t size) {
    std::string error;
    AudioClipPtr clip = DecodeWav("fuzz", std::vector<uint8_t>(data, data + size), &error);
    if (clip) Require(clip->FrameCount() >= 0 && clip->samples.size() <= size);
}

void CharTemplate(const uint8_t* data, size_t size) {
    std::string error;
    (void)ParseCharTemplate(Text(data, size), &error);
}

constexpr FuzzTarget kTargets[] = {
    {"settings", Settings}, {"script", ScriptText}, {"png", Png}, {"wav", Wav}, {"char_template", CharTemplate},
};

}  // namespace

std::span<const FuzzTarget> FuzzTargets() { return kTargets; }

const FuzzTarget* FindFuzzTarget(const char* name) {
    for (const FuzzTarget& t : kTargets)
        if (std::strcmp(t.name, name) == 0) return &t;
    return nullptr;
}

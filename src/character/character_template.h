// The four character templates. Each is built from a data file of the asset
// build ("Prefab/Char/Char_vne.json" ...):
//
//   {"canvas":[w,h], "shadows":[PART..], "bases":[..], "faces":[..],
//    "kabuses":[..], "options":[..], "hits":[[HIT x5], [HIT x5]]}
//   PART = {"sprite":"Char/vne/base_p0_c1","x":123,"y":45}  top-left, pixels, y down
//   HIT  = {"type":"Face","rect":[x,y,w,h]}                  pixels, y down
//
// An instance is a root of the canvas size, pivot at the bottom centre, with
// a CharParts component and one child per list, drawn in list order
// (shadow, base, face, kabuse, option; the hit areas on top, invisible).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/resources.h"

class Runtime;

struct CharTemplatePart {
    std::string sprite;
    float x = 0, y = 0;
};

struct CharTemplateHit {
    std::string type;
    float x = 0, y = 0, w = 0, h = 0;
};

struct CharTemplateData {
    Vec2 canvas{640, 1280};
    std::vector<CharTemplatePart> shadows, bases, faces, kabuses, options;
    std::vector<std::vector<CharTemplateHit>> hits;
};

// Nullopt, with the reason in `error`, when the text is not a template.
std::optional<CharTemplateData> ParseCharTemplate(const std::string& jsonText, std::string* error);
// The recipe that builds an instance; sprites are looked up when it is built
// and decode their pixels only when first drawn.
TemplatePtr MakeCharTemplate(std::string name, CharTemplateData data);
// Registers "Prefab/Char/Char_vne" ... with the runtime's resources.
void RegisterCharacterTemplates(Runtime& runtime);

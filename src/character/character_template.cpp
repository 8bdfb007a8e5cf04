/*
 * Turns the JSON text of a character into checked plain data, and that data into a recipe that
 * builds her object tree. RegisterCharacterTemplates gives the resources one loader per path; a
 * loader reads the text, passes it through ParseCharTemplate and hands the result to
 * MakeCharTemplate. Parsing creates no objects, and a failure is logged and yields a null template
 * rather than a partial one. The build functions store what they create in the lists of CharParts
 * in file order, so an index means the same in the file and in the instance. Parts and hit groups
 * start inactive, so a fresh instance shows nothing until some are switched on.
 */
#include "character/character_template.h"

#include <cmath>
#include <limits>
#include <memory>

#include <nlohmann/json.hpp>

#include "character/char_manager.h"
#include "character/char_parts.h"
#include "character/char_tap.h"
#include "platform/engine/graphics.h"
#include "platform/engine/json_object.h"
#include "platform/engine/runtime.h"

namespace {
using nlohmann::json;

// A number of the file as a float; one beyond the float range (it would
// become infinite and break every later layout step) reads as 0.
float AsFloat(const json& value) {
    if (!value.is_number()) return 0.0f;
    const double v = value.get<double>();
    // The range is tested as a double, ahead of the conversion: 1e39 gives 0, while 123.5 passes
    // unchanged.
    return std::isfinite(v) && std::fabs(v) <= double(std::numeric_limits<float>::max()) ? float(v) : 0.0f;
}

// A missing key reads as 0 too, so a part without x and y sits in the top-left corner of the
// canvas.
float Number(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() ? AsFloat(*it) : 0.0f;
}

// Appends the parts of one list to out. On false, out may already hold the parts before the bad
// one, so the caller has to drop the data. A null error pointer is accepted.
bool ReadParts(const json& doc, const char* key, std::vector<CharTemplatePart>& out, std::string* error) {
    auto it = doc.find(key);
    if (it == doc.end()) return true;  // an empty list
    if (!it->is_array()) {
        if (error) *error = std::string(key) + " is not a list";
        return false;
    }
    for (const json& p : *it) {
        // The order matters: operator[] on a const json needs an object that has the key, so both
        // are tested first.
        if (!p.is_object() || !p.contains("sprite") || !p["sprite"].is_string()) {
            if (error) *error = std::string(key) + ": a part without a sprite";
            return false;
        }
        out.push_back({p["sprite"].get<std::string>(), Number(p, "x"), Number(p, "y")});
    }
    return true;
}

bool ReadHits(const json& doc, std::vector<std::vector<CharTemplateHit>>& out, std::string* error) {
    auto it = doc.find("hits");
    if (it == doc.end()) return true;
    if (!it->is_array()) {
        if (error) *error = "hits is not a list";
        return false;
    }
    for (const json& group : *it) {
        if (!group.is_array()) {
            if (error) *error = "hits: a group is not a list";
            return false;
        }
        // Added before its areas are read, so an empty group still takes its place and later
        // groups keep their index.
        std::vector<CharTemplateHit>& hits = out.emplace_back();
        for (const json& h : group) {
            // For anything but an object, end() stands for "no rect", and the next test rejects it
            // before the iterator is used.
            auto rect = h.is_object() ? h.find("rect") : h.end();
            if (rect == h.end() || !rect->is_array() || rect->size() != 4 || !h.contains("type") ||
                !h["type"].is_string()) {
                if (error) *error = "hits: an area needs a type and a rect of four numbers";
                return false;
            }
            float r[4] = {};
            for (size_t i = 0; i < 4; ++i) r[i] = AsFloat((*rect)[i]);
            // The type name is stored unchecked; BuildHits decides whether it is a known body
            // area.
            hits.push_back({h["type"].get<std::string>(), r[0], r[1], r[2], r[3]});
        }
    }
    return true;
}

// A rectangle placed by its top-left corner on the canvas (y down).
void PlaceTopLeft(GameObject& o, float x, float y) {
    o.rect.anchorMin = o.rect.anchorMax = {0, 1};
    o.rect.pivot = {0, 1};
    // The file counts y downwards and the rect upwards, so y = 45 becomes -45.
    o.rect.anchoredPosition = {x, -y};
}

GameObject& ListHolder(GameObject& root, const char* name) {
    GameObject& list = root.AddChild(name);
    // The holder spans the canvas, so the corner its children are anchored to is the canvas
    // corner.
    list.rect.Stretch();
    return list;
}

void BuildParts(GameObject& root, const char* name, const std::vector<CharTemplatePart>& parts,
                std::vector<GameObject*>& out) {
    GameObject& list = ListHolder(root, name);
    Resources& resources = root.runtime().resources();
    for (const CharTemplatePart& p : parts) {
        // The object is named after the last piece of the path: "Char/vne/base_p0_c1" gives
        // "base_p0_c1". Without a slash, rfind returns npos, npos + 1 wraps to 0 and the whole
        // name is kept.
        GameObject& part = list.AddChild(p.sprite.substr(p.sprite.rfind('/') + 1));
        PlaceTopLeft(part, p.x, p.y);
        // Stays at zero size when there is no picture; otherwise SetNativeSize replaces it.
        part.rect.sizeDelta = {0, 0};
        // A missing picture leaves an empty slot rather than a white box.
        if (SpritePtr sprite = resources.LoadSprite(p.sprite)) {
            Image& image = part.AddComponent<Image>();
            image.sprite = std::move(sprite);
            // The pictures let touches through, which leaves them to the hit areas.
            image.raycastTarget = false;
            image.SetNativeSize();
        }
        part.SetActive(false);
        // Done with or without a picture: skipping a slot would shift the index of the parts after
        // it.
        out.push_back(&part);
    }
}

// Stores the groups, not the single areas, so switching one object turns a whole set of areas on
// or off.
void BuildHits(GameObject& root, const std::vector<std::vector<CharTemplateHit>>& groups,
               std::vector<GameObject*>& out) {
    GameObject& list = ListHolder(root, "hits");
    for (size_t g = 0; g < groups.size(); ++g) {
        GameObject& group = list.AddChild("hit" + std::to_string(g));
        group.rect.Stretch();
        for (const CharTemplateHit& h : groups[g]) {
            GameObject& area = group.AddChild(h.type);
            PlaceTopLeft(area, h.x, h.y);
            area.rect.sizeDelta = {h.w, h.h};
            Image& image = area.AddComponent<Image>();
            // White with zero alpha: present for touches but not visible.
            image.color = {1, 1, 1, 0};
            image.raycastTarget = false;  // its CharTap turns it on; an unknown area stays out of the way
            if (std::optional<CharHitType> type = CharHitTypeFromName(h.type))
                area.AddComponent<CharTap>().hitType = *type;
        }
        group.SetActive(false);
        out.push_back(&group);
    }
}
}  // namespace

std::optional<CharTemplateData> ParseCharTemplate(const std::string& jsonText, std::string* error) {
    std::optional<json> parsed = ParseJsonObject(jsonText, error);
    if (!parsed) return std::nullopt;
    json& doc = *parsed;
    CharTemplateData data;
    // Without a canvas entry the default size of CharTemplateData stays.
    if (auto c = doc.find("canvas"); c != doc.end()) {
        // Written as "not greater than zero" on the converted values, so text and numbers beyond
        // the float range, which read as 0, are refused along with zero and negative sizes.
        if (!c->is_array() || c->size() != 2 || !(AsFloat((*c)[0]) > 0) || !(AsFloat((*c)[1]) > 0)) {
            if (error) *error = "canvas must be two positive numbers";
            return std::nullopt;
        }
        data.canvas = {AsFloat((*c)[0]), AsFloat((*c)[1])};
    }
    // The chain stops at the first list that fails, so error keeps the reason for that one.
    if (!ReadParts(doc, "shadows", data.shadows, error) || !ReadParts(doc, "bases", data.bases, error) ||
        !ReadParts(doc, "faces", data.faces, error) || !ReadParts(doc, "kabuses", data.kabuses, error) ||
        !ReadParts(doc, "options", data.options, error) || !ReadHits(doc, data.hits, error))
        return std::nullopt;
    return data;
}

TemplatePtr MakeCharTemplate(std::string name, CharTemplateData data) {
    auto tmpl = std::make_shared<ObjectTemplate>();
    tmpl->name = std::move(name);
    // The recipe owns the data and does not change it, so it can build any number of instances.
    tmpl->build = [data = std::move(data)](GameObject& root) {
        root.rect.anchorMin = root.rect.anchorMax = {0.5f, 0};
        root.rect.pivot = {0.5f, 0};
        root.rect.anchoredPosition = {0, 0};
        root.rect.sizeDelta = data.canvas;
        CharParts& parts = root.AddComponent<CharParts>();
        // The order of these calls sets the drawing order; moving one would put its pictures over
        // or under the wrong ones.
        BuildParts(root, "shadows", data.shadows, parts.shadows);
        BuildParts(root, "bases", data.bases, parts.bases);
        BuildParts(root, "faces", data.faces, parts.faces);
        BuildParts(root, "kabuses", data.kabuses, parts.kabuses);
        BuildParts(root, "options", data.options, parts.options);
        BuildHits(root, data.hits, parts.hits);
    };
    return tmpl;
}

void RegisterCharacterTemplates(Runtime& runtime) {
    Resources& resources = runtime.resources();
    Log& log = runtime.log();
    for (std::string_view pathView : CharManager::charPartsPath) {
        // The loader runs later, so it captures a string of its own.
        std::string path(pathView);
        // The resources and the log are captured by reference and must still exist when the loader
        // is called.
        resources.RegisterTemplate(path, [&resources, &log, path]() -> TemplatePtr {
            std::optional<std::string> text = resources.LoadText(path + ".json");
            if (!text) {
                log.Line("Character template missing: " + path + ".json");
                return nullptr;
            }
            std::string error;
            std::optional<CharTemplateData> data = ParseCharTemplate(*text, &error);
            if (!data) {
                log.Line("Character template " + path + ".json: " + error);
                return nullptr;
            }
            // The template takes the last piece of the path as its name: "Prefab/Char/Char_vne"
            // gives "Char_vne".
            return MakeCharTemplate(path.substr(path.rfind('/') + 1), std::move(*data));
        });
    }
}

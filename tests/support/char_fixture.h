// A runtime with four small in-memory character templates and one character
// object under a parent area, for the tests of loading and appearance.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "character/char_manager.h"
#include "character/char_parts.h"
#include "character/character_template.h"
#include "support/test_runtime.h"

// The four character templates without art: enough for loading to take the record.
inline void RegisterArtlessCharacters(Runtime& rt) {
    for (std::string_view path : CharManager::charPartsPath)
        rt.resources().RegisterTemplate(std::string(path), [path] {
            return std::make_shared<ObjectTemplate>(
                ObjectTemplate{std::string(path), [](GameObject& root) { root.AddComponent<CharParts>(); }});
        });
}

// Template text with the counts of the real templates: 2 shadows, 12 bases,
// 37 faces (4 groups of nine and the special face 36), 6 kabuses, 2 options,
// 2 hit groups of 5. Parts are named after their list and index.
inline std::string FakeCharTemplateJson(const std::string& key) {
    auto parts = [&](const char* list, int n) {
        std::string s = "[";
        for (int i = 0; i < n; ++i) {
            if (i) s += ",";
            s += R"({"sprite":"Char/)" + key + "/" + list + std::to_string(i) + R"(","x":)" + std::to_string(10 * i) +
                 R"(,"y":)" + std::to_string(5 * i) + "}";
        }
        return s + "]";
    };
    std::string hitGroup = R"([{"type":"Face","rect":[270,100,100,100]},{"type":"Arm","rect":[150,400,80,200]},)"
                           R"({"type":"Breast","rect":[250,350,140,100]},{"type":"Waist","rect":[240,500,160,120]},)"
                           R"({"type":"Leg","rect":[250,700,140,400]}])";
    return R"({"canvas":[640,1280],"shadows":)" + parts("shadow", 2) + R"(,"bases":)" + parts("base", 12) +
           R"(,"faces":)" + parts("face", 37) + R"(,"kabuses":)" + parts("kabuse", 6) + R"(,"options":)" +
           parts("option", 2) + R"(,"hits":[)" + hitGroup + "," + hitGroup + "]}";
}

// The index of the one shown part, -1 when none is shown, -2 when several are.
inline int ShownIndex(const std::vector<GameObject*>& list) {
    int shown = -1;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]->activeSelf()) continue;
        if (shown != -1) return -2;
        shown = int(i);
    }
    return shown;
}

// The four template data files, for RegisterCharacterTemplates to build from.
inline void RegisterFakeCharacterTexts(Runtime& rt) {
    for (const char* key : {"vne", "slm", "tlk", "yrn"})
        rt.resources().RegisterText(std::string("Prefab/Char/Char_") + key + ".json", FakeCharTemplateJson(key));
}

class CharFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterFakeCharacterTexts(t.rt);
        RegisterCharacterTemplates(t.rt);
        area = &t.rt.root().AddChild("Area");
        area->rect.Stretch();
        GameObject& display = area->AddChild("Char");
        display.rect.sizeDelta = {640, 1280};
        chara = &display.AddComponent<CharManager>();
        chara->IsAnimation = true;
        t.rt.Boot();
    }

    CharParts& Parts() { return *chara->charParts(); }

    TestRuntime t;
    GameObject* area = nullptr;
    CharManager* chara = nullptr;
};

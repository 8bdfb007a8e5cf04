// The four character templates of the asset build: their counts, and that
// every part number the selection tables can give exists.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "character/char_manager.h"
#include "character/char_parts.h"
#include "character/character_template.h"
#include "platform/services/file_storage.h"
#include "support/test_runtime.h"

namespace {
// The environment variable wins over the directory compiled in, and a variable that is set but
// empty counts as unset. With neither, the result is empty, which HasTemplates turns into a skip.
std::string AssetDir() {
    if (const char* env = std::getenv("LUMINABEL_ASSETS"); env && *env) return env;
#ifdef LUMINABEL_ASSET_DIR
    return LUMINABEL_ASSET_DIR;
#else
    return "";
#endif
}

// One absent template is enough for false, so a partly built asset directory skips the tests
// instead of failing them halfway. The check for an empty name comes first, since dir + "/" would
// otherwise point at the root of the file system.
bool HasTemplates(const std::string& dir) {
    if (dir.empty()) return false;
    FileStorage files(dir);
    for (std::string_view path : CharManager::charPartsPath)
        if (!files.Exists(dir + "/" + std::string(path) + ".json")) return false;
    return true;
}

// Each test gets its own runtime over the real asset directory, with one CharManager that the
// tests reload character by character through LoadChar. chara points into the scene held by t and
// must not outlive it.
class CharTemplateAssets : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here returns from SetUp and keeps the test body from running, so t and chara may
        // stay null.
        if (!HasTemplates(AssetDir())) GTEST_SKIP() << "no character templates under '" << AssetDir() << "'";
        t = std::make_unique<TestRuntime>(AssetDir());
        RegisterCharacterTemplates(t->rt);
        chara = &t->rt.root().AddChild("Char").AddComponent<CharManager>();
        t->rt.Boot();
    }

    std::unique_ptr<TestRuntime> t;
    CharManager* chara = nullptr;
};

TEST_F(CharTemplateAssets, EverySelectableIndexExists) {
    for (int c = 0; c < CharManager::CharMax; ++c) {
        chara->LoadChar(c, true);
        ASSERT_NE(chara->charParts(), nullptr) << CharManager::charPartsPath[size_t(c)];
        const CharParts& parts = *chara->charParts();
        SCOPED_TRACE(std::string(CharManager::charPartsPath[size_t(c)]));
        EXPECT_EQ(parts.ShadowCount(), 2);
        // There is one base picture for each pair of pose and cloth, so the count is their
        // product.
        EXPECT_EQ(parts.BaseCount(), CharManager::PoseMax * CharManager::ClothMax);
        ASSERT_EQ(parts.HitCount(), 2);
        for (GameObject* group : parts.hits) EXPECT_EQ(group->childCount(), size_t(CharHitTypeCount));

        // The option limits are the highest valid values and not counts, hence <= in those two
        // loops: a limit of 2 tries 0, 1 and 2. The other three limits are counts.
        for (int pose = 0; pose < CharManager::PoseMax; ++pose)
            for (int cloth = 0; cloth < CharManager::ClothMax; ++cloth)
                for (int facial = 0; facial < CharManager::FacialMax; ++facial)
                    for (int fo = 0; fo <= CharManager::facialOptionMax[size_t(c)]; ++fo)
                        for (int ao = 0; ao <= CharManager::addOptionMax[size_t(c)]; ++ao) {
                            int face = chara->_findFacialIdx(c, pose, cloth, facial, fo, ao);
                            int kabuse = chara->_findKabuseIdx(c, pose, cloth, facial, fo, ao);
                            int option = chara->_findOptionIdx(c, pose, cloth, facial, fo, ao);
                            std::string at = "pose " + std::to_string(pose) + " cloth " + std::to_string(cloth) +
                                             " facial " + std::to_string(facial) + " option " + std::to_string(fo);
                            // A face is needed for each combination, so -1 fails here, while
                            // kabuse and option may answer -1 for no such part.
                            EXPECT_TRUE(face >= 0 && face < parts.FaceCount()) << at << ": face " << face;
                            EXPECT_TRUE(kabuse == -1 || (kabuse >= 0 && kabuse < parts.KabuseCount()))
                                << at << ": kabuse " << kabuse;
                            EXPECT_TRUE(option == -1 || (option >= 0 && option < parts.OptionsCount()))
                                << at << ": option " << option;
                        }
    }
}

TEST_F(CharTemplateAssets, EveryPartHasItsPicture) {
    for (int c = 0; c < CharManager::CharMax; ++c) {
        chara->LoadChar(c, true);
        ASSERT_NE(chara->charParts(), nullptr);
        const CharParts& parts = *chara->charParts();
        // The hit groups are left out of this list because the check is for parts that carry an
        // Image with a sprite.
        for (const auto* list : {&parts.shadows, &parts.bases, &parts.faces, &parts.kabuses, &parts.options})
            for (GameObject* part : *list) {
                const Image* image = part->GetComponent<Image>();
                EXPECT_TRUE(image && image->sprite) << CharManager::charPartsPath[size_t(c)] << ": " << part->Path();
            }
    }
}
}  // namespace

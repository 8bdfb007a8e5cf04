// Loading a character, the parts shown for an appearance, and placement.
#include <gtest/gtest.h>

#include "character/char_anim.h"
#include "character/char_tap.h"
#include "platform/engine/animator.h"
#include "platform/engine/graphics.h"
#include "support/char_fixture.h"

namespace {
// Exercises CharManager on the small character fixture, from loading an instance out of a template
// to showing parts and placing the character. LoadChar and SetChar create or keep the instance,
// then SetPoseFacial limits the requested look, stores it in the record when asked to, and
// switches parts through CharParts. The record and the instance are separate state, so the tests
// read both: CharSetting for what is remembered and ShownIndex for what is visible, where -1 means
// that no part of a layer shows. A look needs a loaded instance first; without one SetPoseFacial
// changes nothing.
constexpr int NC = CharManager::NO_CHANGE;

// Before a first load the character number is -1 and there are no parts. A SetPoseFacial call with
// update true must then leave the whole record as it was, not store a look that nothing shows.
TEST_F(CharFixture, StartsWithoutCharacterAndIgnoresAppearance) {
    EXPECT_EQ(chara->CharNo(), -1);
    EXPECT_EQ(chara->charParts(), nullptr);
    chara->SetPoseFacial(2, 3, 4, 0, 0, true);
    EXPECT_EQ(chara->CharSetting(), (PoseFacial{-1, 0, 0, 0, 0, 0}));
}

// The chain is display object, offset, parts, instance. Follow movements shift the offset and the
// animation player sits on the parts object, so neither disturbs the position set on the display
// object itself.
TEST_F(CharFixture, BuildsTheDisplayHierarchyWithTheAnimationPlayer) {
    GameObject& display = chara->gameObject();
    GameObject* offset = display.child(0);
    ASSERT_NE(offset, nullptr);
    ASSERT_EQ(chara->offsetHolder(), offset);
    GameObject* parts = offset->child(0);
    ASSERT_EQ(chara->partsHolder(), parts);
    ASSERT_NE(chara->charAnim(), nullptr);
    EXPECT_EQ(&chara->charAnim()->gameObject(), parts);
    EXPECT_TRUE(chara->charAnim()->IsActive());  // IsAnimation is set in the fixture

    chara->LoadChar(1, false);
    ASSERT_NE(chara->charInstance(), nullptr);
    EXPECT_EQ(chara->charInstance()->parent(), parts);
    EXPECT_EQ(chara->charInstance()->name(), "Char_slm");
}

TEST_F(CharFixture, WithoutIsAnimationTheAnimationPlayerStaysOff) {
    // Nothing sets IsAnimation on this manager, unlike the fixture's own. The CharAnim component
    // still exists on the parts object but is inactive, and charAnim() returns null, so callers
    // must expect a null player.
    CharManager& other = area->AddChild("Preview").AddComponent<CharManager>();  // after Boot: Awake at once
    EXPECT_EQ(other.charAnim(), nullptr);
    ASSERT_NE(other.partsHolder(), nullptr);
    CharAnim* anim = other.partsHolder()->GetComponent<CharAnim>();
    ASSERT_NE(anim, nullptr);
    EXPECT_FALSE(anim->IsActive());
    // Play on the inactive player must not reach the Animator, whose state name therefore stays
    // empty.
    anim->Play(CharAnim::AnimeType::Jump1, 1, 0);
    EXPECT_EQ(other.partsHolder()->GetComponent<Animator>()->currentState(), "");
}

// A fresh load shows part 0 of each layer except the options, which may be empty: this look has no
// option part, hence -1.
TEST_F(CharFixture, LoadingStartsInTheFirstLook) {
    chara->LoadChar(2, false);
    EXPECT_EQ(chara->CharSetting(), (PoseFacial{2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ShownIndex(Parts().bases), 0);
    EXPECT_EQ(ShownIndex(Parts().shadows), 0);
    EXPECT_EQ(ShownIndex(Parts().faces), 0);
    EXPECT_EQ(ShownIndex(Parts().kabuses), 0);
    EXPECT_EQ(ShownIndex(Parts().options), -1);
    EXPECT_EQ(ShownIndex(Parts().hits), 0);
}

TEST_F(CharFixture, SameCharacterIsNotLoadedAgainUnlessForced) {
    chara->LoadChar(2, false);
    chara->SetPoseFacial(2, 1, 5, 0, 0, true);
    GameObject* instance = chara->charInstance();

    // An unforced load of the number already loaded is a no-op that keeps both the instance and
    // the look 2, 1, 5. The forced load below builds a new instance and resets the look to zeros,
    // so a caller who wants the old look must apply it again.
    chara->LoadChar(2, false);
    EXPECT_EQ(chara->charInstance(), instance);
    EXPECT_EQ(chara->CharSetting(), (PoseFacial{2, 2, 1, 5, 0, 0}));

    chara->LoadChar(2, true);
    EXPECT_NE(chara->charInstance(), instance);
    EXPECT_EQ(chara->CharSetting(), (PoseFacial{2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ShownIndex(Parts().bases), 0);
    // The children are counted only after a frame, so that a removal which waits for the frame has
    // been carried out.
    t.rt.Frame(0.016f);
    EXPECT_EQ(chara->partsHolder()->childCount(), 1u);  // the old instance is gone
}

// Changing only the look must not rebuild the character. Pose 2 and cloth 1 select base 2 * 4 + 1
// = 9, and pose 2 also switches the shadow and the hit areas to their second part.
TEST_F(CharFixture, SetCharWithTheLoadedCharacterKeepsTheInstance) {
    chara->SetChar({3, 0, 0, 0, 0, 0});
    GameObject* instance = chara->charInstance();
    chara->SetChar({3, 2, 1, 4, 1, 1});
    EXPECT_EQ(chara->charInstance(), instance);
    EXPECT_EQ(chara->CharSetting(), (PoseFacial{3, 2, 1, 4, 1, 1}));
    EXPECT_EQ(ShownIndex(Parts().bases), 9);
    EXPECT_EQ(ShownIndex(Parts().faces), 31);
    EXPECT_EQ(ShownIndex(Parts().shadows), 1);
    EXPECT_EQ(ShownIndex(Parts().hits), 1);
}

TEST_F(CharFixture, SetCharWithItsOwnRecordKeepsTheLook) {
    chara->SetChar({1, 2, 3, 4, 0, 0});
    // The manager is given its own record, and below itself as the source of a copy. If loading or
    // resetting cleared the record before the argument had been read, the look would end as zeros
    // instead of 2, 3, 4.
    chara->SetChar(chara->CharSetting());
    EXPECT_EQ(chara->CharSetting(), (PoseFacial{1, 2, 3, 4, 0, 0}));
    chara->CopySettings(*chara, true);
    EXPECT_EQ(chara->CharSetting(), (PoseFacial{1, 2, 3, 4, 0, 0}));
}

TEST_F(CharFixture, InvalidCharacterNumbersLoadTheFirst) {
    for (int no : {-1, 4, 99, 65535, INT_MIN}) {
        chara->UnloadChar();
        // Writes a wrong number into the record while nothing is loaded, so the 0 read afterwards
        // can only come from LoadChar correcting its argument.
        chara->SetCharNo(7);
        chara->LoadChar(no, false);
        EXPECT_EQ(chara->CharNo(), 0) << no;
        ASSERT_NE(chara->charInstance(), nullptr) << no;
        EXPECT_EQ(chara->charInstance()->name(), "Char_vne") << no;
    }
    // Only the character number is replaced by 0; the pose, cloth and facial that came with it are
    // still applied.
    chara->SetChar({-3, 1, 1, 1, 0, 0});
    EXPECT_EQ(chara->CharSetting(), (PoseFacial{0, 1, 1, 1, 0, 0}));
}

// After SetCharNo the record and the visible instance may disagree: here the record is set to 3
// while Char_slm stays on screen. Code that needs the character that is shown must look at the
// instance.
TEST_F(CharFixture, CharNoOnlyChangesTheRecord) {
    chara->LoadChar(1, false);
    GameObject* instance = chara->charInstance();
    chara->SetCharNo(3);
    EXPECT_EQ(chara->charInstance(), instance);
    EXPECT_EQ(chara->charInstance()->name(), "Char_slm");
}

// Unloading drops the instance and its parts but keeps the character number, 0 here. A later
// unforced load of that same number must still build an instance, so comparing numbers alone is
// not enough to skip a load.
TEST_F(CharFixture, UnloadForgetsTheInstance) {
    chara->LoadChar(0, false);
    chara->UnloadChar();
    EXPECT_EQ(chara->charParts(), nullptr);
    EXPECT_EQ(chara->charInstance(), nullptr);
    chara->SetPoseFacial(2, 2, 2, 0, 0, true);  // nothing to show: nothing changes
    EXPECT_EQ(chara->CharSetting(), (PoseFacial{0, 0, 0, 0, 0, 0}));
    t.rt.Frame(0.016f);
    EXPECT_EQ(chara->partsHolder()->childCount(), 0u);
    chara->LoadChar(0, false);  // loads again: there was no instance
    EXPECT_NE(chara->charInstance(), nullptr);
}

// --- SetPoseFacial -------------------------------------------------------------------------

struct PoseCase {
    const char* what;
    PoseFacial start;   // loaded and applied first
    int args[5];        // pose, cloth, facial, facialOption, addOption
    PoseFacial stored;  // the record afterwards (update true)
    int base, face, kabuse, option;
};

class CharSetPoseFacial : public CharFixture, public ::testing::WithParamInterface<PoseCase> {};

// Checks the record and the visible parts separately, because a limit applied to only one of them
// would let the two drift apart. SetChar applies the start look first, so a NO_CHANGE argument has
// a known value to fall back on.
TEST_P(CharSetPoseFacial, ShowsAndStoresTheLimitedValues) {
    const PoseCase& c = GetParam();
    chara->SetChar(c.start);
    chara->SetPoseFacial(c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], true);
    EXPECT_EQ(chara->CharSetting(), c.stored) << c.what;
    EXPECT_EQ(ShownIndex(Parts().bases), c.base) << c.what;
    EXPECT_EQ(ShownIndex(Parts().faces), c.face) << c.what;
    EXPECT_EQ(ShownIndex(Parts().kabuses), c.kabuse) << c.what;
    EXPECT_EQ(ShownIndex(Parts().options), c.option) << c.what;
}

// Each base index is pose * 4 + cloth when both are in range: changing only the cloth to 3 at pose
// 2 gives 2 * 4 + 3 = 11. Too large values come down to the highest allowed, such as pose 7 to 2,
// cloth 9 to 3 and facial 12 to 8. Options are limited per character: the first three store 0 for
// them, while the last one turns 2 into 1.
INSTANTIATE_TEST_SUITE_P(
    CharCases, CharSetPoseFacial,
    ::testing::Values(
        PoseCase{"only the cloth changes", {1, 2, 1, 5, 0, 0}, {NC, 3, NC, NC, NC}, {1, 2, 3, 5, 0, 0}, 11, 32, 5, -1},
        PoseCase{"all NO_CHANGE shows the record",
                 {3, 1, 2, 4, 1, 1},
                 {NC, NC, NC, NC, NC},
                 {3, 1, 2, 4, 1, 1},
                 6,
                 4,
                 0,
                 -1},
        PoseCase{"pose 7 becomes 2", {0, 0, 0, 0, 0, 0}, {7, 0, 0, 0, 0}, {0, 2, 0, 0, 0, 0}, 8, 9, 1, -1},
        PoseCase{"cloth 9 becomes 3", {0, 0, 0, 0, 0, 0}, {0, 9, 0, 0, 0}, {0, 0, 3, 0, 0, 0}, 3, 0, 0, -1},
        PoseCase{"facial 12 becomes 8", {0, 0, 0, 0, 0, 0}, {0, 0, 12, 0, 0}, {0, 0, 0, 8, 0, 0}, 0, 8, 0, -1},
        PoseCase{
            "65534 is an ordinary value", {0, 0, 0, 0, 0, 0}, {65534, 0, 0, 0, 0}, {0, 2, 0, 0, 0, 0}, 8, 9, 1, -1},
        PoseCase{"vione cannot take options", {0, 0, 0, 0, 0, 0}, {0, 1, 0, 1, 1}, {0, 0, 1, 0, 0, 0}, 1, 0, 0, -1},
        PoseCase{"selma cannot take options", {1, 0, 0, 0, 0, 0}, {0, 1, 0, 5, 3}, {1, 0, 1, 0, 0, 0}, 1, 0, 1, -1},
        PoseCase{"tilka cannot take options", {2, 0, 0, 0, 0, 0}, {2, 1, 0, 1, 1}, {2, 2, 1, 0, 0, 0}, 9, 19, 1, -1},
        PoseCase{"yurne takes option 1, not 2", {3, 0, 0, 0, 0, 0}, {2, 1, 4, 2, 2}, {3, 2, 1, 4, 1, 1}, 9, 31, 1, -1},
        PoseCase{"yurne prev-life without option shows an option part",
                 {3, 0, 0, 0, 0, 0},
                 {2, 1, 4, 0, 0},
                 {3, 2, 1, 4, 0, 0},
                 9,
                 13,
                 1,
                 1},
        // Values below 0 are kept as they are; the layers that may not be
        // empty fall back to their first part.
        PoseCase{"negative values are not raised",
                 {0, 0, 0, 0, 0, 0},
                 {-1, -2, -3, -1, -1},
                 {0, -1, -2, -3, -1, -1},
                 0,
                 0,
                 0,
                 -1},
        PoseCase{"extreme stored values",
                 {0, 0, 0, 0, 0, 0},
                 {INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
                 {0, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
                 0,
                 0,
                 0,
                 -1}));

TEST_F(CharFixture, WithoutUpdateTheRecordStaysAndNoChangeRestoresIt) {
    chara->SetChar({0, 0, 2, 1, 0, 0});
    // With update false the parts change but the record does not. Pose 2 with the stored cloth 2
    // shows base 2 * 4 + 2 = 10, and facial 7 at that pose shows face 9 + 7 = 16.
    chara->SetPoseFacial(2, NC, 7, NC, NC, false);  // a passing reaction
    EXPECT_EQ(chara->CharSetting(), (PoseFacial{0, 0, 2, 1, 0, 0}));
    EXPECT_EQ(ShownIndex(Parts().bases), 10);
    EXPECT_EQ(ShownIndex(Parts().faces), 16);
    EXPECT_EQ(ShownIndex(Parts().shadows), 1);
    EXPECT_EQ(ShownIndex(Parts().hits), 1);

    // NO_CHANGE reads from the record, not from what is on screen, so this call undoes the passing
    // look: base 0 * 4 + 2 = 2 and face 1 are back.
    chara->SetPoseFacial(NC, NC, NC, NC, NC, true);
    EXPECT_EQ(chara->CharSetting(), (PoseFacial{0, 0, 2, 1, 0, 0}));
    EXPECT_EQ(ShownIndex(Parts().bases), 2);
    EXPECT_EQ(ShownIndex(Parts().faces), 1);
    EXPECT_EQ(ShownIndex(Parts().shadows), 0);
    EXPECT_EQ(ShownIndex(Parts().hits), 0);
}

// The kabuse layer is the one that depends on character, pose and cloth together: character 1 with
// cloth 3 hides it at pose 0 and shows part 5 at pose 2.
TEST_F(CharFixture, KabuseHidesForSelmaInSwimsuitOutsidePose2) {
    chara->SetChar({1, 0, 3, 0, 0, 0});
    EXPECT_EQ(ShownIndex(Parts().kabuses), -1);
    chara->SetPoseFacial(2, NC, NC, NC, NC, true);
    EXPECT_EQ(ShownIndex(Parts().kabuses), 5);
}

// --- CharParts ------------------------------------------------------------------------------

TEST_F(CharFixture, ShowOneFallsBackOrHides) {
    chara->LoadChar(0, false);
    CharParts& p = Parts();
    // The return value is the index to remember, not always the one shown. Index 12 is just past
    // the 12 bases: without canHide it falls back to part 0 and returns 0, with canHide it hides
    // the whole layer and still returns 12.
    struct Case {
        int idx;
        bool canHide;
        int used, shown;
    } cases[] = {{3, false, 3, 3}, {12, false, 0, 0},  {-1, false, 0, 0},
                 {3, true, 3, 3},  {12, true, 12, -1}, {-1, true, -1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(CharParts::_showOne(p.bases, c.idx, c.canHide), c.used) << c.idx << c.canHide;
        EXPECT_EQ(ShownIndex(p.bases), c.shown) << c.idx << c.canHide;
    }
    // An empty layer has no first part to fall back to; the call must return 0 without touching an
    // element.
    std::vector<GameObject*> none;
    EXPECT_EQ(CharParts::_showOne(none, 2, false), 0);
    // Hit areas may all be hidden, so index 5 is returned as given and none shows. Shadows may
    // not, so the same index falls back to 0.
    EXPECT_EQ(p.ChangeHit(5), 5);
    EXPECT_EQ(ShownIndex(p.hits), -1);
    EXPECT_EQ(p.ChangeShadow(5), 0);
}

TEST_F(CharFixture, CountsFollowTheTemplate) {
    // The 12 bases are 3 poses of 4 cloths. The index arithmetic and the limits tested above rely
    // on these sizes.
    chara->LoadChar(0, false);
    EXPECT_EQ(Parts().ShadowCount(), 2);
    EXPECT_EQ(Parts().BaseCount(), 12);
    EXPECT_EQ(Parts().FaceCount(), 37);
    EXPECT_EQ(Parts().KabuseCount(), 6);
    EXPECT_EQ(Parts().OptionsCount(), 2);
    EXPECT_EQ(Parts().HitCount(), 2);
}

// --- templates ------------------------------------------------------------------------------

TEST_F(CharFixture, MissingTemplateLeavesTheCharacterUnloaded) {
    // Replaces the fixture's template for character 2 with a factory that yields null, so the
    // failure happens while character 1 is loaded.
    t.rt.resources().RegisterTemplate("Prefab/Char/Char_tlk", [] { return TemplatePtr{}; });
    chara->LoadChar(1, false);
    chara->LoadChar(2, false);
    // The failed load has already dropped the previous instance, so nothing is on screen although
    // the record still says 1. Because no parts remain, the SetPoseFacial below is ignored.
    EXPECT_EQ(chara->charInstance(), nullptr);
    EXPECT_EQ(chara->CharNo(), 1);  // the record keeps the last number it had
    chara->SetPoseFacial(2, 2, 2, 0, 0, true);
    EXPECT_EQ(chara->CharSetting(), (PoseFacial{1, 0, 0, 0, 0, 0}));
}

TEST(CharTemplateParse, RejectsTextThatIsNoTemplate) {
    const char* bad[] = {
        "",
        "[]",
        "{",
        R"({"canvas":[0,10]})",
        R"({"canvas":"big"})",
        R"({"bases":{}})",
        R"({"bases":[{"x":1,"y":2}]})",
        R"({"hits":[[{"type":"Face","rect":[1,2,3]}]]})",
        R"({"hits":[{"type":"Face","rect":[1,2,3,4]}]})",
        R"({"canvas":[1e39,10]})",
    };
    // Each text must give a false result and a non-empty error message. The rows cover wrong root
    // types, a canvas with one number or an infinite one, a sprite-less base, a three-number rect,
    // and a hit list that lacks its grouping level.
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(ParseCharTemplate(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    // An empty object is a valid template, so no key is required, and a caller may pass null when
    // it does not want the error text.
    EXPECT_TRUE(ParseCharTemplate("{}", nullptr));
}

// Beyond the float range a number would turn infinite and poison every layout step after it.
TEST(CharTemplateParse, NumbersBeyondTheFloatRangeReadAsZero) {
    auto data = ParseCharTemplate(
        R"({"bases":[{"sprite":"a","x":1e39,"y":-1e300}],"hits":[[{"type":"Face","rect":[1,2,3e38,4e38]}]]})", nullptr);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->bases.at(0).x, 0);
    EXPECT_EQ(data->bases.at(0).y, 0);
    // The largest float is about 3.4e38, so 3e38 is kept while 4e38 is out of range and reads as
    // 0. A canvas size out of range is treated more strictly: the test above expects the whole
    // text to be rejected.
    EXPECT_EQ(data->hits.at(0).at(0).w, 3e38f);
    EXPECT_EQ(data->hits.at(0).at(0).h, 0);
}

TEST_F(CharFixture, BrokenTemplateTextIsLoggedAndMissing) {
    TestRuntime other;
    // The broken text goes in before the templates are registered and before Boot, in a runtime of
    // its own, so the fixture's working template for this character plays no part.
    other.rt.resources().RegisterText("Prefab/Char/Char_vne.json", "{not json");
    RegisterCharacterTemplates(other.rt);
    CharManager& c = other.rt.root().AddChild("Char").AddComponent<CharManager>();
    other.rt.Boot();
    c.LoadChar(0, false);
    EXPECT_EQ(c.charInstance(), nullptr);
    EXPECT_EQ(c.CharNo(), -1);
    bool logged = false;
    for (const std::string& line : other.log.lines) logged |= line.find("Char_vne") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(CharFixture, TemplateInstanceIsPlacedOnTheCanvas) {
    Picture pic;
    pic.width = 40;
    pic.height = 20;
    pic.rgba.assign(40 * 20 * 4, 255);
    // The sprite must be registered before LoadChar, because the part takes its 40 by 20 size from
    // the picture when the instance is built. Only base3 gets one, which leaves base 4 as the
    // example of a missing picture.
    t.rt.resources().RegisterSprite("Char/vne/base3",
                                    std::make_shared<Sprite>("base3", std::make_shared<Picture>(pic)));
    chara->LoadChar(0, false);
    GameObject& root = *chara->charInstance();
    EXPECT_EQ(root.rect.sizeDelta, (Vec2{640, 1280}));
    EXPECT_EQ(root.rect.pivot, (Vec2{0.5f, 0}));

    // Part 3 of the bases sits at x 30, y 15 (y down) with its native size.
    GameObject& part = *Parts().bases[3];
    Image* image = part.GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->raycastTarget);
    EXPECT_EQ(part.rect.sizeDelta, (Vec2{40, 20}));
    // The root's pivot is its bottom centre, so its top-left corner is (-320, 1280) in its own
    // space, with y up. The template counts y downwards, which puts the part's corner at (-320 +
    // 30, 1280 - 15) = (-290, 1265).
    Affine2 toRoot;
    ASSERT_TRUE(root.LocalToWorld().Invert(toRoot));
    Vec2 topLeft = toRoot.Apply(part.LocalToWorld().Apply({0, 0}));  // the part's pivot is its top-left
    EXPECT_NEAR(topLeft.x, -320 + 30, 1e-3);
    EXPECT_NEAR(topLeft.y, 1280 - 15, 1e-3);

    // A part whose picture is missing draws nothing at all (no plain white box).
    EXPECT_EQ(Parts().bases[4]->GetComponent<Image>(), nullptr);

    // Hit areas: invisible, touchable, each a tap on its body area.
    GameObject& group = *Parts().hits[0];
    ASSERT_EQ(group.childCount(), 5u);
    const char* types[] = {"Face", "Arm", "Breast", "Waist", "Leg"};
    for (size_t i = 0; i < 5; ++i) {
        GameObject& area = *group.child(i);
        EXPECT_EQ(area.name(), types[i]);
        Image* img = area.GetComponent<Image>();
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->color.a, 0);
        EXPECT_TRUE(img->raycastTarget);
        CharTap* tap = area.GetComponent<CharTap>();
        ASSERT_NE(tap, nullptr);
        // The position in the group doubles as the CharHitType value, so the order of the names
        // above has to match the enumeration.
        EXPECT_EQ(tap->hitType, CharHitType(i));
    }
    EXPECT_EQ(group.child(0)->rect.sizeDelta, (Vec2{100, 100}));
}

// The order of the children is the drawing order, so a builder that adds the layers in another
// order changes what covers what.
TEST_F(CharFixture, DrawingOrderIsShadowBaseFaceKabuseOption) {
    chara->LoadChar(0, false);
    GameObject& root = *chara->charInstance();
    const char* order[] = {"shadows", "bases", "faces", "kabuses", "options", "hits"};
    ASSERT_EQ(root.childCount(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(root.child(i)->name(), order[i]);
}

// --- placement ------------------------------------------------------------------------------

TEST_F(CharFixture, GetPosScaleLimitsTheScale) {
    // The limits 0.5 and 3 apply only when the scale is read: setting 5 reports 3 and setting -1
    // reports 0.5, while localScale keeps 5 and -1. Code that reads localScale directly must cope
    // with values outside the range.
    const std::pair<float, float> cases[] = {{5, 3}, {0.2f, 0.5f}, {1.25f, 1.25f}, {3, 3}, {0.5f, 0.5f}, {-1, 0.5f}};
    for (auto [set, reported] : cases) {
        chara->SetPosScale({12, -34}, set);
        Vec2 pos;
        float scale = 0;
        chara->GetPosScale(pos, scale);
        EXPECT_EQ(pos, (Vec2{12, -34}));
        EXPECT_FLOAT_EQ(scale, reported) << set;
        EXPECT_FLOAT_EQ(chara->gameObject().rect.localScale.y, set);  // the object itself is not limited
    }
}

TEST_F(CharFixture, CopySettingsTakesLookAndOptionallyPlace) {
    CharManager& other = area->AddChild("Other").AddComponent<CharManager>();
    other.SetChar({3, 1, 2, 6, 1, 0});
    other.gameObject().rect.anchoredPosition = {100, 200};
    // Three different components show that the scale is copied as a whole vector and not rebuilt
    // from x alone.
    other.gameObject().rect.localScale = {1.5f, 1.4f, 1.3f};

    chara->SetPosScale({-5, -6}, 0.8f);
    chara->CopySettings(other, false);
    EXPECT_EQ(chara->CharSetting(), other.CharSetting());
    EXPECT_EQ(chara->gameObject().rect.anchoredPosition, (Vec2{-5, -6}));

    chara->CopySettings(other, true);
    EXPECT_EQ(chara->gameObject().rect.anchoredPosition, (Vec2{100, 200}));
    EXPECT_EQ(chara->gameObject().rect.localScale, (Vec3{1.5f, 1.4f, 1.3f}));
    EXPECT_NE(chara->charInstance(), other.charInstance());
}

TEST_F(CharFixture, MovePosScaleEasesToTheTarget) {
    chara->SetPosScale({0, 0}, 1);
    TweenPtr move = chara->MovePosScale({301.5f, -40.25f}, 2, 0.5f);
    ASSERT_TRUE(move);
    t.rt.Frame(0.016f);
    t.rt.Frame(0.25f);
    // With 0.25 of the 0.5 seconds gone, OutSine stands at sin(45°), about 0.71, which is roughly
    // 213 of 301.5. A linear move would be near 150.
    Vec2 half = chara->gameObject().rect.anchoredPosition;
    EXPECT_GT(half.x, 150);  // OutSine is past half way at half time
    EXPECT_LT(half.x, 301.5f);
    // Twenty frames of 0.05 add a full second, well past the end, so the values below must be the
    // exact target and not an overshoot.
    for (int i = 0; i < 20; ++i) t.rt.Frame(0.05f);
    EXPECT_TRUE(move->IsComplete());
    EXPECT_FLOAT_EQ(chara->gameObject().rect.anchoredPosition.x, 301.5f);  // no snapping to whole units
    EXPECT_FLOAT_EQ(chara->gameObject().rect.anchoredPosition.y, -40.25f);
    EXPECT_FLOAT_EQ(chara->gameObject().rect.localScale.z, 2);
}
}  // namespace

/*
 * Builds the fortune screen as a hidden tree and stores pointers to its changing parts in one
 * OmikujiManager on the screen object. BuildOmikujiScreen adds that manager first, as the helpers
 * write their objects into it. The order of the calls is also the stacking order: backgrounds,
 * drawing scene, result, wipe, corner buttons. Backgrounds and cats come in three moods sharing
 * one place, with the normal one active at first.
 */
#include "scene/omikuji_screen.h"

#include <string>

#include "fortune/omikuji_buttons.h"
#include "fortune/omikuji_manager.h"
#include "platform/engine/runtime.h"
#include "platform/engine/translation.h"
#include "scene/scene_parts.h"

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kInk{0.33f, 0.22f, 0.55f, 1};  // deep violet of the card's texts
// Pink captions and the titles' violet outline, deep enough to read (AA).
constexpr Color kCaption{0.60f, 0.09f, 0.33f, 1};
constexpr Color kOutline = kTitleOutline;

// Sets no layer: the recursive call in BuildOmikujiScreen gives these objects theirs.
GameObject& Place(GameObject& parent, const char* name, Vec2 pos, Vec2 size) {
    GameObject& o = parent.AddChild(name);
    o.rect.anchoredPosition = pos;
    o.rect.sizeDelta = size;
    return o;
}

// For pictures that are only looked at: they take no taps, and the sprite keeps its proportions
// inside `size`.
Image& Slot(Runtime& rt, GameObject& parent, const char* name, const std::string& path, Vec2 pos, Vec2 size) {
    Image& image = AddPicture(rt, Place(parent, name, pos, size), path);
    image.raycastTarget = false;
    image.preserveAspect = true;
    return image;
}

// The box grows with the font: size 96 gets a height of 144.
Text& Title(GameObject& parent, const char* name, const char* content, Vec2 pos, int fontSize) {
    Text& t = AddLabel(parent, name, content, pos, {960, float(fontSize) * 1.5f}, fontSize, kWhite);
    t.outlineColor = kOutline;
    t.outlineWidth = 6;
    return t;
}

GameObject& Backgrounds(Runtime& rt, GameObject& screen, OmikujiManager& m) {
    auto bg = [&](const char* name, const char* path) {
        GameObject& o = Backdrop(screen, name, Layer::Screen);
        AddPicture(rt, o, path).raycastTarget = true;  // the screen takes the taps meant for the clock below
        return &o;
    };
    m.BGNormalObj = bg("BGNormalObj", "UI/Omikuji/bg_normal");
    m.BGJoyObj = bg("BGJoyObj", "UI/Omikuji/bg_joy");
    m.BGSadObj = bg("BGSadObj", "UI/Omikuji/bg_sad");
    m.BGJoyObj->SetActive(false);
    m.BGSadObj->SetActive(false);
    return *m.BGNormalObj;
}

void DrawingScene(Runtime& rt, GameObject& screen, OmikujiManager& m) {
    GameObject& unsei = FullScreen(screen, "UnseiObj", Layer::Screen);
    Title(unsei, "Title", TrNoop("おみくじ"), {0, 700}, 96);
    Slot(rt, unsei, "Box", "UI/Omikuji/unsei", {0, 40}, {820, 920});
    Title(unsei, "Caption", TrNoop("今日の運勢を占っています…"), {0, -560}, 52);
    m.UnseiObj = &unsei;
}

// Two rows of five at the same places, the full stars over the empty ones. The manager gets just
// the full row, so the empty one stays as its backing.
void Stars(Runtime& rt, GameObject& result, OmikujiManager& m) {
    GameObject& base = Place(result, "StarsBase", {0, 610}, {780, 150});
    GameObject& stars = Place(result, "StarsObj", {0, 610}, {780, 150});
    for (int i = 0; i < 5; ++i) {
        std::string name = "Star" + std::to_string(i);
        // Centres the row on its middle star: x runs -300, -150, 0, 150, 300, which leaves 14
        // between stars 136 wide.
        Vec2 pos{float(i - 2) * 150, 0};
        Slot(rt, base, name.c_str(), "UI/Omikuji/star_empty", pos, {136, 136});
        Slot(rt, stars, name.c_str(), "UI/Omikuji/star", pos, {136, 136});
    }
    m.StarsObj = &stars;
}

// Places count from the card's centre and are tightly packed: the saying spans 140 down to -160,
// between the sign picture's lower edge at 155 and the lucky caption's top at -200. A taller box
// needs its neighbours moved.
void ResultCard(Runtime& rt, GameObject& result, OmikujiManager& m) {
    GameObject& card = Place(result, "Card", {0, 40}, {960, 900});
    AddPicture(rt, card, "UI/Omikuji/panel").raycastTarget = false;
    m.SignImage = &Slot(rt, card, "SignImage", "", {-290, 270}, {230, 230});
    AddLabel(card, "SignCaption", TrNoop("あなたの星座"), {110, 330}, {520, 70}, 42, kCaption);
    m.SignText = &AddLabel(card, "SignText", "", {110, 240}, {520, 110}, 84, kInk);
    m.FlavorText = &AddLabel(card, "FlavorText", "", {0, -10}, {880, 300}, 58, kInk);
    m.FlavorText->lineSpacing = 1.15f;
    AddLabel(card, "LuckyCaption", TrNoop("ラッキーアイテム"), {0, -235}, {800, 70}, 44, kCaption);
    m.LuckyItemText = &AddLabel(card, "LuckyItemText", "", {0, -320}, {860, 100}, 66, kInk);
}

// The two figures stand edge to edge: 300 wide at x 40 and 340, their slots meet at 190.
void Companions(Runtime& rt, GameObject& result, OmikujiManager& m) {
    auto cat = [&](const char* name, const char* path) {
        return &Slot(rt, result, name, path, {-340, -700}, {340, 340}).gameObject();
    };
    m.CatNormalObj = cat("CatNormalObj", "UI/Omikuji/cat_normal");
    m.CatJoyObj = cat("CatJoyObj", "UI/Omikuji/cat_joy");
    m.CatSadObj = cat("CatSadObj", "UI/Omikuji/cat_sad");
    m.CatJoyObj->SetActive(false);
    m.CatSadObj->SetActive(false);
    m.SDChar1 = &Slot(rt, result, "SDChar1", "", {40, -690}, {300, 394});
    m.SDChar2 = &Slot(rt, result, "SDChar2", "", {340, -690}, {300, 394});
}

// Fits the top corners only: y is always 40 down, while the anchor's side picks the inward x, 40
// for {0, 1} and -40 for {1, 1}. Uses AddPicture, as Slot would turn off the taps.
template<class Button>
GameObject& CornerButton(Runtime& rt, GameObject& screen, const char* name, const char* path, Vec2 anchor) {
    GameObject& o = Pinned(screen, name, anchor, {anchor.x > 0.5f ? -40.f : 40.f, -40}, {170, 170});
    o.layer = Layer::UI;  // never in a shared picture
    AddPicture(rt, o, path);
    o.AddComponent<Button>();
    o.SetActive(false);
    return o;
}

}  // namespace

GameObject& BuildOmikujiScreen(Runtime& rt, GameObject& canvas) {
    GameObject& screen = FullScreen(canvas, "OmikujiObj", Layer::Screen);
    OmikujiManager& m = screen.AddComponent<OmikujiManager>();
    Backgrounds(rt, screen, m);
    DrawingScene(rt, screen, m);

    GameObject& result = FullScreen(screen, "ResultObj", Layer::Screen);
    Title(result, "Title", TrNoop("今日の運勢"), {0, 790}, 84);
    Stars(rt, result, m);
    ResultCard(rt, result, m);
    Companions(rt, result, m);
    result.SetActive(false);
    m.ResultObj = &result;

    // Grows from the middle of the drawing scene over everything and brightens to white.
    Image& wipe = Slot(rt, screen, "WipeImage", "UI/Omikuji/wipe", {0, 40}, {100, 100});
    wipe.preserveAspect = false;
    wipe.color = {1, 1, 1, 0};
    // Scale and alpha both start at zero, so the wipe shows only once both are raised.
    wipe.gameObject().rect.localScale = {0, 0, 1};
    m.WipeImage = &wipe;

    // Must run before the corner buttons are added, or it would move them from Layer::UI to
    // Layer::Screen.
    screen.SetLayerRecursive(Layer::Screen);
    m.BackArrowObj = &CornerButton<BackFromOmikujiButton>(rt, screen, "BackArrowObj", "UI/Omikuji/btn_back", {0, 1});
    m.ShareObj = &CornerButton<OmikujiUploadButton>(rt, screen, "ShareObj", "UI/Omikuji/btn_share", {1, 1});
    screen.SetActive(false);
    return screen;
}

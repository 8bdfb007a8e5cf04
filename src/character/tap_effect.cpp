/*
 * Spawns a short burst where a press lands and lets it run by itself. TapEffect::Update places an
 * instance of its template at the press point and books its destruction; the template's build
 * function creates the pictures and starts their tweens, so nothing has to drive them afterwards.
 */
#include "character/tap_effect.h"

#include <cmath>
#include <numbers>

#include "platform/engine/graphics.h"
#include "platform/engine/runtime.h"

void TapEffect::Update() {
    Runtime& rt = runtime();
    if (!effect || !rt.input().primaryDown()) return;
    Vec2 local;
    // A press that cannot be mapped onto this object makes no effect.
    if (!gameObject().ScreenPointToLocal(rt.input().primaryPosition(), local)) return;
    GameObject* instance = rt.Instantiate(*effect, gameObject());
    if (!instance) return;
    instance->rect.anchoredPosition = local;
    instance->rect.localEulerAngles = {};
    // The instance goes after deleteTime, which has to be longer than the slowest tween
    // (kStarTime, 0.5 s here) or the burst is cut off.
    rt.Destroy(*instance, deleteTime);
}

namespace {
constexpr float kRingTime = 0.45f;
constexpr float kStarTime = 0.5f;
constexpr int kStars = 6;
constexpr float kStarFlight = 120;  // pixels from the press point

Image& EffectImage(GameObject& o, const char* sprite, Vec2 size) {
    o.rect.sizeDelta = size;
    Image& image = o.AddComponent<Image>();
    image.sprite = o.runtime().resources().LoadSprite(sprite);
    image.raycastTarget = false;  // never in the way of the touch that made it
    // Without a sprite the image is made invisible, and the callers then skip its fade.
    if (!image.sprite) image.color.a = 0;
    return image;
}
}  // namespace

TemplatePtr MakeTapEffectTemplate() {
    auto tmpl = std::make_shared<ObjectTemplate>();
    tmpl->name = "TapEffectObj";
    tmpl->build = [](GameObject& root) {
        TweenSystem& tweens = root.runtime().tweens();
        root.rect.sizeDelta = {0, 0};

        GameObject& ring = root.AddChild("ring");
        Image& ringImage = EffectImage(ring, "Effect/tap_ring", {192, 192});
        ring.rect.localScale = {0.35f, 0.35f, 1};
        tweens.ScaleTo(ring, {1.1f, 1.1f, 1}, kRingTime)->SetEase(Ease::OutCubic);
        if (ringImage.sprite) tweens.Fade(ringImage, 0, kRingTime)->SetEase(Ease::InQuad);

        for (int i = 0; i < kStars; ++i) {
            GameObject& star = root.AddChild("star" + std::to_string(i));
            Image& starImage = EffectImage(star, "Effect/tap_star", {56, 56});
            // The half step puts the stars at 30, 90, 150 degrees and so on; even ones fly 120
            // pixels, odd ones 84.
            float angle = (float(i) + 0.5f) * 2 * std::numbers::pi_v<float> / kStars;
            // Alternate near and far twinkles so the burst does not look stamped.
            float reach = kStarFlight * (i % 2 ? 0.7f : 1.0f);
            star.rect.localScale = {0.9f, 0.9f, 1};
            tweens.MoveTo(star, {std::cos(angle) * reach, std::sin(angle) * reach}, kStarTime)->SetEase(Ease::OutCubic);
            tweens.ScaleTo(star, {0.3f, 0.3f, 1}, kStarTime)->SetEase(Ease::InQuad);
            tweens.RotateTo(star, {0, 0, i % 2 ? 90.0f : -90.0f}, kStarTime);
            if (starImage.sprite) tweens.Fade(starImage, 0, kStarTime)->SetEase(Ease::InQuad);
        }
    };
    return tmpl;
}

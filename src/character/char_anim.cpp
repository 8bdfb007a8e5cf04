/*
 * Turns a motion type into an animator state name and starts that state, at once or after a delay.
 * Activate has to find an Animator first; until then Play does nothing.
 */
#include "character/char_anim.h"

#include <array>
#include <string>

#include "platform/engine/animator.h"
#include "platform/engine/runtime.h"
#include "util/guarded_access.h"

namespace {
// Indexed by the enumerator's value, so a new type needs its name at the same position here.
constexpr std::array<std::string_view, CharAnim::AnimeTypeCount> kAnimeTypeNames{
    "None",       "Jump1",     "Jump1_0",     "Jump1_1",     "Jump1_2",    "Jump1_3",      "Jump1_4",      "Jump1_5",
    "RightJump1", "LeftJump2", "LeftJump2_0", "LeftJump2_1", "RightJump2", "RightJump2_0", "RightJump2_1", "Scale1",
    "Scale1_0",   "Scale1_1",  "Scale1_2",    "Scale1_3",    "Scale1_4",   "Scale2",       "Scale2_0",     "Scale2_1",
    "Scale2_2",   "Scale2_3",  "Scale2_4",    "Scale2_5",    "Scale3",     "Scale3_0",     "Scale4",       "Scale4_0",
    "Shake1",     "Shake1_0",  "Shake1_1",    "Shake1_2",    "Shake1_3",   "Shake2",       "Shake2_0",     "Shake2_1",
    "Shake2_2",   "Swing1",    "Swing1_0",    "Swing1_1",    "Swing1_2",   "Swing1_3",
};
// Checks the count only: Swing1_3 is 45, and 45 + 1 is 46. Two names in the wrong order would
// still compile.
static_assert(static_cast<int>(CharAnim::AnimeType::Swing1_3) + 1 == CharAnim::AnimeTypeCount);
}  // namespace

std::string_view CharAnim::AnimeTypeName(AnimeType type) {
    return ArrayExtension::SafeGet(kAnimeTypeNames, static_cast<int>(type), std::string_view{});
}

void CharAnim::Activate() {
    Animator* animator = GetComponent<Animator>();
    if (!animator) return;
    animator->enabled = true;
    animator_ = animator;
    isActive_ = true;
}

void CharAnim::Play(AnimeType type, float speed, float delay) {
    // None needs its own test because its table entry is not empty. These conditions are checked
    // when Play is called, not again when a delay ends.
    if (type == AnimeType::None || !isActive_ || !animator_) return;
    std::string state(AnimeTypeName(type));
    if (state.empty()) return;
    // Copied to a local so that the delayed call captures the animator itself and not this.
    Animator* animator = animator_;
    auto start = [animator, speed, state] {
        animator->speed = speed;
        animator->Play(state);
    };
    if (delay <= 0) {
        start();
        return;
    }
    // Real time, so a slowed or paused game clock does not hold the reaction back.
    // The call is linked to this object and dies with it (and with the animator).
    runtime().tweens().DelayedCall(delay, start)->SetRealTime().SetLink(gameObject());
}

// Plays the short whole-body motions of a character (jumps, scalings,
// shakes, swings). The motions themselves are data on the Animator of the
// same object (see char_motions.h); this class only picks one by name.
#pragma once
#include <string_view>

#include "platform/engine/object.h"

class Animator;

class CharAnim : public Component {
public:
    // Each name is, letter for letter, the name of the animator state it selects.
    // clang-format off: one family a row
    enum class AnimeType {
        None,
        Jump1,
        Jump1_0,
        Jump1_1,
        Jump1_2,
        Jump1_3,
        Jump1_4,
        Jump1_5,
        RightJump1,
        LeftJump2,
        LeftJump2_0,
        LeftJump2_1,
        RightJump2,
        RightJump2_0,
        RightJump2_1,
        Scale1,
        Scale1_0,
        Scale1_1,
        Scale1_2,
        Scale1_3,
        Scale1_4,
        Scale2,
        Scale2_0,
        Scale2_1,
        Scale2_2,
        Scale2_3,
        Scale2_4,
        Scale2_5,
        Scale3,
        Scale3_0,
        Scale4,
        Scale4_0,
        Shake1,
        Shake1_0,
        Shake1_1,
        Shake1_2,
        Shake1_3,
        Shake2,
        Shake2_0,
        Shake2_1,
        Shake2_2,
        Swing1,
        Swing1_0,
        Swing1_1,
        Swing1_2,
        Swing1_3,
    };
    // clang-format on
    static constexpr int AnimeTypeCount = 46;
    // The state name of `type`; empty for a value outside the enumeration.
    static std::string_view AnimeTypeName(AnimeType type);

    // Takes the Animator of this object and enables it; without one nothing changes.
    void Activate();
    bool IsActive() const { return isActive_; }
    void SetIsActive(bool active) { isActive_ = active; }

    // `speed` is a playback-rate factor; `delay` waits that many real-time
    // seconds first. A later switch simply replaces the running state.
    void Play(AnimeType type, float speed, float delay);

private:
    bool isActive_ = false;
    Animator* animator_ = nullptr;
};

// The motion library of the characters: one animator state per animation
// preset name (CharAnim::AnimeType other than None). Each motion is a short
// whole-body move of the parts holder relative to its rest pose, written as
// a row of parameters and expanded into keyframes here.
#pragma once
#include <string_view>

#include "platform/engine/animator.h"
#include "platform/engine/tween.h"

enum class CharMotionKind {
    Jump,      // hops straight up
    SideJump,  // a hop to the side and one back
    LeanJump,  // like SideJump, leaning into the hop
    Pulse,     // uniform scale pulses
    Squash,    // squash and stretch, keeping the volume
    Stretch,   // vertical stretch only
    Widen,     // horizontal widening, like a breath
    Shake,     // fast sideways shake that dies down
    Tremble,   // fast vertical tremble
    Swing,     // slow rocking about the feet
};

struct CharMotion {
    std::string_view name;
    CharMotionKind kind;
    float amplitude;  // pixels, scale fraction or degrees, by kind
    float duration;   // seconds of one cycle at speed 1
    int count;        // cycles
    float decay;      // amplitude factor from one cycle to the next
    Ease ease;        // easing of the outgoing half of a cycle
    float side = 0;   // sideways distance of the jumps, pixels (negative: left)
};

// The 45 motions, in the order of CharAnim::AnimeType (None excluded).
const CharMotion* CharMotionTable(int& count);
AnimState ExpandMotion(const CharMotion& motion);
// Built once and shared by every character's animator.
AnimStates CharMotionStates();

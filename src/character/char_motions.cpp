/*
 * Expands a table of named short moves into keyframed animator states. CharMotionStates runs every
 * row through ExpandMotion once and hands out the shared result; ExpandMotion chooses by kind
 * which properties move, and OneSided, TwoSided and SideJump write the keys. Tracks start and end
 * at rest, 0 for position and rotation and 1 for scale, so a motion played to its end leaves no
 * displacement behind.
 */
#include "character/char_motions.h"

#include <algorithm>
#include <array>
#include <memory>

#include "character/char_anim.h"

namespace {
using K = CharMotionKind;

// Distances are template pixels (a character is about 1100 of them tall);
// the touch reaction plays Jump1 at speed 3, so it stays small and crisp.
constexpr std::array<CharMotion, 45> kMotions{{
    {"Jump1", K::Jump, 60, 0.5f, 1, 1, Ease::OutQuad},
    {"Jump1_0", K::Jump, 40, 0.35f, 2, 0.8f, Ease::OutQuad},
    {"Jump1_1", K::Jump, 90, 0.6f, 1, 1, Ease::OutCubic},
    {"Jump1_2", K::Jump, 30, 0.25f, 3, 0.9f, Ease::OutQuad},
    {"Jump1_3", K::Jump, 120, 0.8f, 1, 1, Ease::OutCubic},
    {"Jump1_4", K::Jump, 50, 0.4f, 4, 0.85f, Ease::OutSine},
    {"Jump1_5", K::Jump, 70, 0.45f, 2, 0.5f, Ease::OutQuad},
    {"RightJump1", K::SideJump, 50, 0.5f, 1, 1, Ease::OutQuad, 80},
    {"LeftJump2", K::LeanJump, 60, 0.55f, 1, 1, Ease::OutQuad, -100},
    {"LeftJump2_0", K::LeanJump, 40, 0.4f, 1, 1, Ease::OutQuad, -60},
    {"LeftJump2_1", K::LeanJump, 80, 0.7f, 1, 1, Ease::OutCubic, -140},
    {"RightJump2", K::LeanJump, 60, 0.55f, 1, 1, Ease::OutQuad, 100},
    {"RightJump2_0", K::LeanJump, 40, 0.4f, 1, 1, Ease::OutQuad, 60},
    {"RightJump2_1", K::LeanJump, 80, 0.7f, 1, 1, Ease::OutCubic, 140},
    {"Scale1", K::Pulse, 0.08f, 0.4f, 1, 1, Ease::OutQuad},
    {"Scale1_0", K::Pulse, 0.05f, 0.3f, 2, 1, Ease::OutQuad},
    {"Scale1_1", K::Pulse, 0.12f, 0.5f, 1, 1, Ease::OutBack},
    {"Scale1_2", K::Pulse, 0.06f, 0.25f, 3, 0.8f, Ease::OutQuad},
    {"Scale1_3", K::Pulse, 0.15f, 0.7f, 1, 1, Ease::OutCubic},
    {"Scale1_4", K::Pulse, 0.04f, 0.2f, 4, 1, Ease::OutSine},
    {"Scale2", K::Squash, 0.10f, 0.45f, 1, 1, Ease::OutQuad},
    {"Scale2_0", K::Squash, 0.06f, 0.3f, 2, 0.8f, Ease::OutQuad},
    {"Scale2_1", K::Squash, 0.14f, 0.6f, 1, 1, Ease::OutBack},
    {"Scale2_2", K::Squash, 0.08f, 0.35f, 3, 0.7f, Ease::OutQuad},
    {"Scale2_3", K::Squash, 0.18f, 0.8f, 1, 1, Ease::OutCubic},
    {"Scale2_4", K::Squash, 0.12f, 0.5f, 2, 0.6f, Ease::InOutSine},
    {"Scale2_5", K::Squash, 0.05f, 0.25f, 4, 0.9f, Ease::OutSine},
    {"Scale3", K::Stretch, 0.10f, 0.5f, 1, 1, Ease::OutQuad},
    {"Scale3_0", K::Stretch, 0.06f, 0.3f, 2, 0.8f, Ease::OutSine},
    {"Scale4", K::Widen, 0.08f, 0.8f, 1, 1, Ease::InOutSine},
    {"Scale4_0", K::Widen, 0.05f, 0.5f, 2, 1, Ease::InOutSine},
    {"Shake1", K::Shake, 20, 0.12f, 4, 0.75f, Ease::OutSine},
    {"Shake1_0", K::Shake, 12, 0.1f, 3, 0.7f, Ease::OutSine},
    {"Shake1_1", K::Shake, 30, 0.16f, 4, 0.7f, Ease::OutSine},
    {"Shake1_2", K::Shake, 8, 0.08f, 6, 0.85f, Ease::OutSine},
    {"Shake1_3", K::Shake, 40, 0.2f, 3, 0.6f, Ease::OutQuad},
    {"Shake2", K::Tremble, 10, 0.1f, 4, 0.8f, Ease::OutSine},
    {"Shake2_0", K::Tremble, 6, 0.08f, 5, 0.85f, Ease::OutSine},
    {"Shake2_1", K::Tremble, 16, 0.14f, 3, 0.7f, Ease::OutSine},
    {"Shake2_2", K::Tremble, 4, 0.06f, 8, 0.9f, Ease::OutSine},
    {"Swing1", K::Swing, 4, 0.8f, 1, 1, Ease::InOutSine},
    {"Swing1_0", K::Swing, 3, 0.6f, 2, 0.7f, Ease::InOutSine},
    {"Swing1_1", K::Swing, 6, 1.0f, 1, 1, Ease::InOutSine},
    {"Swing1_2", K::Swing, 2.5f, 0.5f, 3, 0.8f, Ease::InOutSine},
    {"Swing1_3", K::Swing, 8, 1.2f, 2, 0.5f, Ease::InOutSine},
}};

AnimTrack Track(AnimProperty property, float rest) { return {property, {{0, rest, Ease::Linear}}}; }

// Callers add keys in rising time. The ease belongs to the stretch that ends at the key: on a peak
// key it shapes the way out.
void AddAnimKey(AnimTrack& track, float time, float value, Ease ease) { track.keys.push_back({time, value, ease}); }

// Out to rest + amplitude and back, once per cycle.
AnimTrack OneSided(AnimProperty property, const CharMotion& m, float rest, float amplitude, Ease back) {
    // Jump1_0 (amplitude 40, duration 0.35, two cycles, decay 0.8) peaks at 40 after 0.1575 s,
    // rests at 0.35, peaks at 32 after 0.5075 and rests at 0.7. The way out takes 45% of a cycle,
    // a little less than the way back.
    AnimTrack track = Track(property, rest);
    float a = amplitude;
    for (int i = 0; i < m.count; ++i) {
        float t0 = m.duration * float(i);
        AddAnimKey(track, t0 + m.duration * 0.45f, rest + a, m.ease);
        AddAnimKey(track, t0 + m.duration, rest, back);
        a *= m.decay;
    }
    return track;
}

// To +amplitude, through -amplitude and back to rest, once per cycle.
AnimTrack TwoSided(AnimProperty property, const CharMotion& m, float rest, float amplitude) {
    // Shake1 (amplitude 20, duration 0.12, decay 0.75) reaches 20 at 0.03 s, -20 at 0.09 and rest
    // at 0.12; the second cycle swings to 15 and -15. A negative amplitude starts the cycle on the
    // other side.
    AnimTrack track = Track(property, rest);
    float a = amplitude;
    for (int i = 0; i < m.count; ++i) {
        float t0 = m.duration * float(i);
        AddAnimKey(track, t0 + m.duration * 0.25f, rest + a, m.ease);
        // The crossing covers twice the distance of the outer legs, so it gets half the cycle
        // against a quarter for each of them.
        AddAnimKey(track, t0 + m.duration * 0.75f, rest - a, Ease::InOutSine);
        AddAnimKey(track, t0 + m.duration, rest, m.ease);
        a *= m.decay;
    }
    return track;
}

// Here duration is one hop, and count and decay play no part. RightJump1 (50 high, 80 to the side,
// 0.5 s) lands at x 80 after 0.5 s, then hops back 30 high and is home at 1 s.
void SideJump(AnimState& s, const CharMotion& m, bool lean) {
    // Two hops: out to the side, then home again.
    AnimTrack y = Track(AnimProperty::PosY, 0);
    AnimTrack x = Track(AnimProperty::PosX, 0);
    float d = m.duration;
    AddAnimKey(y, d * 0.45f, m.amplitude, m.ease);
    AddAnimKey(y, d, 0, Ease::InQuad);
    AddAnimKey(y, d * 1.45f, m.amplitude * 0.6f, m.ease);
    AddAnimKey(y, d * 2, 0, Ease::InQuad);
    AddAnimKey(x, d, m.side, Ease::InOutSine);
    // Repeats the value to hold x for a fifth of a hop; without this key the slide home would
    // begin at the moment of landing.
    AddAnimKey(x, d * 1.2f, m.side, Ease::Linear);
    AddAnimKey(x, d * 2, 0, Ease::InOutSine);
    s.tracks.push_back(std::move(y));
    s.tracks.push_back(std::move(x));
    if (lean) {
        // Rotation is counter-clockwise positive: lean the top towards the hop.
        float deg = m.side > 0 ? -5.0f : 5.0f;
        AnimTrack r = Track(AnimProperty::RotZ, 0);
        AddAnimKey(r, d * 0.5f, deg, Ease::OutQuad);
        // The second hop goes the other way, so the lean changes sign at half the angle: a jump to
        // the right leans -5 degrees, then 2.5.
        AddAnimKey(r, d * 1.2f, -deg * 0.5f, Ease::InOutSine);
        AddAnimKey(r, d * 2, 0, Ease::InOutSine);
        s.tracks.push_back(std::move(r));
    }
}
}  // namespace

const CharMotion* CharMotionTable(int& count) {
    count = int(kMotions.size());
    return kMotions.data();
}

AnimState ExpandMotion(const CharMotion& m) {
    AnimState s;
    s.name = std::string(m.name);
    s.loop = false;
    // A count below 1 still gives the state one cycle of length, while the one-sided and two-sided
    // tracks then just hold their rest value.
    int cycles = std::max(m.count, 1);
    s.length = m.duration * float(cycles);
    switch (m.kind) {
    case K::Jump: {
        // Both tracks take their timing from the same row, so the stretch peaks with the hop: the
        // 60 pixels of Jump1 give a vertical scale of 1.04.
        s.tracks.push_back(OneSided(AnimProperty::PosY, m, 0, m.amplitude, Ease::InQuad));
        // A slight stretch in the air reads as lift.
        s.tracks.push_back(OneSided(AnimProperty::ScaleY, m, 1, m.amplitude / 1500.0f, Ease::InQuad));
        break;
    }
    case K::SideJump:
    case K::LeanJump:
        SideJump(s, m, m.kind == K::LeanJump);
        // Replaces the length taken from count: the keys run to twice the duration, and a single
        // cycle would end before the hop home.
        s.length = m.duration * 2;
        break;
    case K::Pulse:
        s.tracks.push_back(OneSided(AnimProperty::ScaleX, m, 1, m.amplitude, Ease::InOutSine));
        s.tracks.push_back(OneSided(AnimProperty::ScaleY, m, 1, m.amplitude, Ease::InOutSine));
        break;
    case K::Squash:
        // Taller and thinner, then shorter and wider, so the volume seems kept.
        s.tracks.push_back(TwoSided(AnimProperty::ScaleY, m, 1, m.amplitude));
        // The minus sign sets width against height: Scale2 (0.10) reaches height 1.10 with width
        // 0.94, then height 0.90 with width 1.06.
        s.tracks.push_back(TwoSided(AnimProperty::ScaleX, m, 1, -m.amplitude * 0.6f));
        break;
    case K::Stretch: s.tracks.push_back(OneSided(AnimProperty::ScaleY, m, 1, m.amplitude, Ease::InOutSine)); break;
    case K::Widen: s.tracks.push_back(OneSided(AnimProperty::ScaleX, m, 1, m.amplitude, Ease::InOutSine)); break;
    case K::Shake: s.tracks.push_back(TwoSided(AnimProperty::PosX, m, 0, m.amplitude)); break;
    case K::Tremble: s.tracks.push_back(TwoSided(AnimProperty::PosY, m, 0, m.amplitude)); break;
    case K::Swing: s.tracks.push_back(TwoSided(AnimProperty::RotZ, m, 0, m.amplitude)); break;
    }
    return s;
}

AnimStates CharMotionStates() {
    // Expanded at the first call and kept for the rest of the program; later calls return a handle
    // to the same list, in table order.
    static const AnimStates states = [] {
        auto list = std::make_shared<std::vector<AnimState>>();
        for (const CharMotion& m : kMotions) list->push_back(ExpandMotion(m));
        return AnimStates(std::move(list));
    }();
    return states;
}

// The part sets of one character template instance. Each list holds the
// alternatives for one layer; at most one part of a list is shown at a time.
// The template builder fills the lists; nothing here changes them.
#pragma once
#include <vector>

#include "platform/engine/object.h"

class CharParts : public Component {
public:
    std::vector<GameObject*> shadows;  // 0: poses 0 and 1, 1: pose 2
    std::vector<GameObject*> bases;    // pose * ClothMax + cloth
    std::vector<GameObject*> faces;    // groups of nine expressions, then special faces
    std::vector<GameObject*> kabuses;  // overlays over face or body
    std::vector<GameObject*> options;
    std::vector<GameObject*> hits;  // groups of hit areas: 0 for poses 0 and 1, 1 for pose 2

    int ShadowCount() const { return int(shadows.size()); }
    int BaseCount() const { return int(bases.size()); }
    int FaceCount() const { return int(faces.size()); }
    int KabuseCount() const { return int(kabuses.size()); }
    int OptionsCount() const { return int(options.size()); }
    int HitCount() const { return int(hits.size()); }

    // Layers that must always show something fall back to part 0.
    int ChangeShadow(int idx) { return _showOne(shadows, idx, false); }
    int ChangeBase(int idx) { return _showOne(bases, idx, false); }
    int ChangeFace(int idx) { return _showOne(faces, idx, false); }
    // Layers that may be empty: an invalid index (such as -1) hides them all.
    int ChangeKabuse(int idx) { return _showOne(kabuses, idx, true); }
    int ChangeOption(int idx) { return _showOne(options, idx, true); }
    int ChangeHit(int idx) { return _showOne(hits, idx, true); }

    // Shows exactly part `idx` of `objs` and returns the index used.
    static int _showOne(const std::vector<GameObject*>& objs, int idx, bool bCanHide);
};

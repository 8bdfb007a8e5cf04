// Animation controller: named states, each a set of keyframed tracks on the
// object's own rectangle, relative to its rest pose. Switching is immediate
// (cross-fade of length 0); a delayed switch runs on real time.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/tween.h"

enum class AnimProperty { PosX, PosY, ScaleX, ScaleY, RotZ };

struct AnimKey {
    float time;                   // seconds from the state's start
    float value;                  // offset (PosX/PosY/RotZ in pixels/degrees) or factor (ScaleX/ScaleY)
    Ease ease = Ease::InOutSine;  // easing of the segment that ends at this key
};

struct AnimTrack {
    AnimProperty property;
    std::vector<AnimKey> keys;  // sorted by time
    float Sample(float t) const;
};

struct AnimState {
    std::string name;
    float length = 1;  // seconds at speed 1
    bool loop = false;
    std::vector<AnimTrack> tracks;
};
using AnimStates = std::shared_ptr<const std::vector<AnimState>>;

class Animator : public Component {
public:
    AnimStates states;
    float speed = 1;

    // Switches to the state at once, from its beginning. Unknown names stop on the rest pose.
    void Play(const std::string& stateName);
    // Same after `delay` seconds of real time.
    void PlayDelayed(const std::string& stateName, float delay);
    const std::string& currentState() const { return current_; }
    float stateTime() const { return time_; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    const AnimState* Find(const std::string& name) const;
    void Apply();
    std::string current_;
    float time_ = 0;
    Vec2 restPosition_;
    Vec3 restScale_{1, 1, 1};
    Vec3 restRotation_;
};

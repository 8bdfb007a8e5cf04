// CharManager, the touch part: drag and pinch, following by finger and by
// tilt, the ease-back into the rest limits, and the tap reaction. One
// Update per displayed frame; the follow and spring constants are per frame.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/app_manager.h"
#include "character/acceleration_manager.h"
#include "character/char_anim.h"
#include "character/char_manager.h"
#include "platform/engine/runtime.h"
#include "settings/setting_menu_manager.h"
#include "sound/alarm_voice_manager.h"
#include "sound/voice_manager.h"
#include "util/guarded_access.h"
#include "util/my_math.h"

using ArrayExtension::IsAccess;

namespace {
// Screen distance between two fingers that counts as one whole unit of scale: moving them 50
// pixels further apart adds 0.25.
constexpr float kPinchPixelsPerScale = 200;
constexpr float kPinchGuard = 0.001f;
constexpr float kBoundSeconds = 1;
constexpr float kTiltTrigger = 0.09f;  // squared length of LowPassValue: 0.3
// Negative, so she sways against the sign of the measured value: 0.5 gives a target of -400, and
// the limit of 1000 is reached at a length of 1.25.
constexpr float kTiltGain = -800;
constexpr float kTiltDecay = 0.75f;  // per frame while the gate is closed
constexpr float kTiltMax = 1000;
constexpr float kFingerSpeedDecay = 0.75f;
constexpr float kFingerSpeedShare = 1.0f / 3;
constexpr float kFingerMax = 500;
constexpr float kSmoothTime = 0.2f;
constexpr float kSpringStiffness = 0.081f;
constexpr float kSpringDamping = 0.8f;
constexpr float kSpringRest = 5;  // the spring back ends this close to the centre
// Length below which the tilt follow treats both its target and her offset as zero.
constexpr float kStill = 2;
constexpr float kLeanPerUnit = -0.03f;  // degrees of lean per unit of sideways offset
// Degrees, reached at a sideways offset of 400 units.
constexpr float kLeanMax = 12;          // the tilt follow ends below this offset and target

// Shortens a vector without turning it: (600, 800) limited to 500 becomes (300, 400). A zero
// vector returns at the first test, so the division below cannot meet a zero length.
Vec2 LimitLength(Vec2 v, float maxLength) {
    float sq = v.SqrLength();
    if (sq <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(sq));
}
}  // namespace

// --- frame step ------------------------------------------------------------------------

void CharManager::Update() {
    if (IsDraggable) {
        // A false result ends the whole frame here: neither the press entry is cleared nor the
        // ease-back advanced.
        if (!_dragAndPinch()) return;
    } else if (IsFollow) {
        _follow();
    }
    // A press counts for one Update. It is dropped in drag mode too, so it cannot start a sway
    // after dragging is switched off.
    bFollowStartEntry = false;
    if (boundTime > 0) _easeBack();
    // A sway or an ease-back moves her every frame until it is over.
    if (bFollowing || boundTime > 0) runtime().RequestFrame();
}

// Gives the point in the parent's space, where finger movement and anchoredPosition can be
// combined. Without a parent, or when the conversion fails, the result is the zero point.
Vec2 CharManager::_toParentLocal(Vec2 canvasPoint) const {
    GameObject* parent = gameObject().parent();
    Vec2 local;
    if (!parent || !parent->ScreenPointToLocal(canvasPoint, local)) return {};
    return local;
}

Vec2 CharManager::_offset() const {
    // Reading does not fetch the refs, unlike _setOffset: until they are cached the offset counts
    // as zero.
    GameObject* offset = refsCached_ ? refs_.offset : nullptr;
    return offset ? offset->rect.anchoredPosition : Vec2{};
}

void CharManager::_setOffset(Vec2 offset) {
    GameObject* holder = Refs().offset;
    if (!holder) return;
    holder->rect.anchoredPosition = offset;
    // She leans into a sideways sway, turning about her feet, so the figure
    // does not just slide.
    holder->rect.localEulerAngles.z = std::clamp(offset.x * kLeanPerUnit, -kLeanMax, kLeanMax);
}

// --- drag and pinch ----------------------------------------------------------------------

bool CharManager::_dragAndPinch() {
    // True lets Update carry on to the ease-back, which runs after bDragStart has been cleared.
    if (!bDragStart) return true;
    const std::vector<Touch>& touches = runtime().input().touches();
    RectTransform& rect = gameObject().rect;
    if (touches.size() == 1) {
        const Touch& touch = touches[0];
        // A finger left over from a pinch takes her from where she is, as a new press does.
        if (touch.phase == TouchPhase::Began || touch.fingerId != dragFinger) {
            // Keeps the gap between finger and figure, so she does not jump to the finger. Grabbed
            // at 100 while she stands at 30, the gap is 70; a move to 120 puts her at 50, before
            // clipping.
            dragStartPos = _toParentLocal(touch.position) - rect.anchoredPosition;
            dragFinger = touch.fingerId;
        } else if (touch.phase == TouchPhase::Moved) {
            Vec2 to = _toParentLocal(touch.position) - dragStartPos;
            Vec3 p = _clipPos({to.x, to.y, 0});
            rect.anchoredPosition = {p.x, p.y};
        }
    } else if (touches.size() >= 2) {
        const Touch& a = touches[0];
        const Touch& b = touches[1];
        dragFinger = -1;
        if (b.phase == TouchPhase::Began) {
            dist0 = oldDist = (a.position - b.position).Length();
        } else if (a.phase == TouchPhase::Moved && b.phase == TouchPhase::Moved) {
            // The scale changes in frames where both fingers moved. If one rests, oldDist stays as
            // it is, and the missed change is applied in the next frame that qualifies.
            float d = (a.position - b.position).Length();
            dist1 = d;
            if (d < kPinchGuard || dist0 < kPinchGuard) return false;
            // Uses the change since the last applied distance, not since the start: from 300 to
            // 340 pixels the scale grows by 0.2.
            float scale = rect.localScale.x + (d - oldDist) / kPinchPixelsPerScale;
            scale = std::max(std::min(scale, maxRate), minRate);
            oldDist = d;
            rect.localScale = {scale, scale, scale};
        }
    } else {
        // The last finger is up. Update sees the new boundTime in this same frame and takes the
        // first ease-back step at once.
        boundTime = kBoundSeconds;
        bDragStart = false;
        dragFinger = -1;
        runtime().trace().Event(
            "drag", {{"pos", {rect.anchoredPosition.x, rect.anchoredPosition.y}}, {"scale", rect.localScale.x}});
    }
    return true;
}

// Limits a position to a range symmetric about zero, whose half-widths depend on the current
// scale.
Vec3 CharManager::_clipPos(Vec3 pos) const {
    const Vec3& scale = gameObject().rect.localScale;
    float wx = MyMath::Ratio(scale.x, minRate, maxRate, minX, maxX);
    float wy = MyMath::Ratio(scale.y, minRate, maxRate, minY, maxY);
    // MinMax, not std::clamp: an odd scale may turn the limits around.
    return {MyMath::MinMax(pos.x, -wx, wx), MyMath::MinMax(pos.y, -wy, wy), pos.z};
}

// Pulls her back into the rest limits within one second. The weight t rises from 0 to 1 and is
// applied to the position already moved, so the pull strengthens: with 0.75 seconds left a quarter
// of the remaining overshoot goes, and the last step has t = 1 and lands on the limit.
void CharManager::_easeBack() {
    RectTransform& rect = gameObject().rect;
    Vec3 scale = rect.localScale;
    boundTime = std::max(boundTime - runtime().time().deltaTime, 0.0f);
    float t = std::clamp(kBoundSeconds - boundTime, 0.0f, 1.0f);
    // The rest limits are the drag limits at this scale less boundX and boundY. A position already
    // inside them is left alone.
    float bx = MyMath::Ratio(scale.x, minRate, maxRate, minX, maxX) - boundX;
    float by = MyMath::Ratio(scale.y, minRate, maxRate, minY, maxY) - boundY;
    Vec2& p = rect.anchoredPosition;
    if (p.x < -bx) p.x = Lerp(p.x, -bx, t);
    if (p.x > bx) p.x = Lerp(p.x, bx, t);
    if (p.y < -by) p.y = Lerp(p.y, -by, t);
    if (p.y > by) p.y = Lerp(p.y, by, t);
}

// --- following -------------------------------------------------------------------------------

bool CharManager::_followGate() const {
    // Without an AppManager no mode change can be running, so the gate depends on the settings
    // menu alone.
    bool fading = AppManager::Instance && !AppManager::Instance->CanModeChange();
    return !SettingMenuManager::IsOpen() && !fading;
}

void CharManager::_follow() {
    // The gate is needed to start a sway, but closing it later does not cut one off: both follow
    // functions then bring her back to the centre.
    if (_followGate() && !bFollowing) {
        bool tilt = !AppManager::SaveData.AccDisable &&
                    AccelerationManager::LowPassValue().SqrLength() > kTiltTrigger && AppManager::Instance &&
                    AppManager::Instance->CurMode() == AppMode::Game;
        if (bFollowStartEntry || tilt) {
            bFollowing = true;
            // A press wins when finger and tilt would both start. The mode then holds until
            // _endFollow, so a press during a tilt sway does not switch it.
            followMode = bFollowStartEntry ? 0 : 1;
            followNowPos = followBeforePos = followBackTarget = followTarget = {};
            followSpeed = followVel = followVelocity = {};
            runtime().trace().Event("follow", {{"state", "start"}, {"mode", followMode == 0 ? "finger" : "tilt"}});
            // Starting to sway by tilt gets the same reaction as a tap on the arm.
            if (followMode == 1) OnCharTap(CharHitType::Arm);
        }
    }
    if (!bFollowing) return;
    bool gate = _followGate();
    if (followMode == 1) {
        _tiltFollow(gate);
    } else {
        _fingerFollow(gate);
    }
}

void CharManager::_tiltFollow(bool gate) {
    if (gate) {
        Vec3 v = AccelerationManager::Value();
        followTarget = Vec2{v.x, v.y} * kTiltGain;
    } else {
        // With the gate closed the target fades instead of dropping to zero, 1000, 750, 562.5 and
        // so on, so she glides home.
        followTarget = followTarget * kTiltDecay;
    }
    followTarget = LimitLength(followTarget, kTiltMax);
    Vec2 offset = _offset();
    // Both must be small: a target near zero alone would end the sway while she is still far out,
    // and _endFollow would snap her to the centre.
    if (followTarget.SqrLength() > kStill * kStill || offset.SqrLength() > kStill * kStill) {
        _setOffset(SmoothDamp(offset, followTarget, followVelocity, kSmoothTime, runtime().time().deltaTime));
    } else {
        _endFollow();
    }
}

void CharManager::_fingerFollow(bool gate) {
    const Input& input = runtime().input();
    bool held = false;
    if (bFollowStartEntry) {
        followStartPos = _toParentLocal(input.primaryPosition());
        held = gate;
        // A new press during the spring back takes her from where she is,
        // rather than jerking by the old finger way or snapping to an old spring state.
        followNowPos = followBeforePos = followSpeed = {};
        followBackTarget = followVel = followVelocity = {};
        // The target begins at her present offset, so the first SmoothDamp has nowhere to pull
        // her.
        followTarget = _offset();
    } else if (input.primaryHeld()) {
        followNowPos = _toParentLocal(input.primaryPosition()) - followStartPos;
        held = gate;
    }
    if (held) {
        // A running average that keeps moving after the finger stops. At a steady 30 units per
        // frame the speed goes 10, 17.5 and on towards 40; unless the limit cuts in, the target
        // covers four thirds of the finger's way.
        followSpeed = followSpeed * kFingerSpeedDecay + (followNowPos - followBeforePos) * kFingerSpeedShare;
        followTarget = LimitLength(followTarget + followSpeed, kFingerMax);
        _setOffset(SmoothDamp(_offset(), followTarget, followVelocity, kSmoothTime, runtime().time().deltaTime));
        followBeforePos = followNowPos;
        return;
    }
    // Spring back to the centre.
    if (followBackTarget.SqrLength() < 1e-10f) followBackTarget = _offset();
    if (followBackTarget.SqrLength() > kSpringRest * kSpringRest) {
        // From 100 at rest: the velocity becomes -8.1 * 0.8 = -6.48 and the position 93.52, then
        // -11.24 and 82.28. The first position found within kSpringRest ends it, whatever the
        // velocity.
        followVel = (followVel + (Vec2{} - followBackTarget) * kSpringStiffness) * kSpringDamping;
        followBackTarget = followBackTarget + followVel;
        _setOffset(followBackTarget);
    } else {
        _endFollow();
    }
}

void CharManager::_endFollow() {
    // A zero offset straightens the lean as well.
    _setOffset({});
    bFollowing = false;
    runtime().trace().Event("follow", {{"state", "end"}});
}

// --- tap reaction ------------------------------------------------------------------------------

void CharManager::OnCharTap(CharHitType hitType) {
    // A tap during any voice is dropped, so reactions do not overlap while one is speaking.
    if (VoiceManager::IsPlaying() || AlarmVoiceManager::IsPlaying()) return;
    int area = static_cast<int>(hitType);
    char number[16];
    // Voice numbers start at 1 and have at least two digits: area 0 becomes "01".
    std::snprintf(number, sizeof number, "%02d", area + 1);
    // Started before the routine, whose wait lasts as long as a voice is playing. Without an entry
    // in hitPoseData the tap has just the voice.
    VoiceManager::PlayAudiosAndTouchGuard("Voice/" + GetCharPreFix() + "_touch_" + number, AppManager::VoiceVol(),
                                          false);
    if (IsAccess(hitPoseData, charSetting.character, area))
        StartRoutine(_reaction(hitType, hitPoseData[size_t(charSetting.character)][size_t(area)]));
}

// The entry is passed by value, so the routine owns its copy across the wait.
Routine CharManager::_reaction(CharHitType hitType, HitFacialData entry) {
    bool jumps = hitType == CharHitType::Breast || hitType == CharHitType::Waist || hitType == CharHitType::Leg;
    if (IsAnimation && jumps && charAnim_)
        charAnim_->Play(defaultJumpAnime.anime, defaultJumpAnime.speed, defaultJumpAnime.delay);
    // A reference, not a copy: if the settings change while she speaks, the final call applies the
    // new ones.
    const PoseFacial& s = charSetting;
    reacting_ = true;
    SetPoseFacial(entry.pose, s.cloth, entry.facial, s.facialOption, s.addOption, false);
    co_await WaitUntil{[] { return !VoiceManager::IsPlaying(); }};
    reacting_ = false;
    SetPoseFacial(s.pose, s.cloth, s.facial, s.facialOption, s.addOption, true);
}

void CharManager::OnDisable() {
    // Hidden mid-reaction (the routine stops with it): the stored look comes back.
    if (!reacting_) return;
    // The stopped routine no longer clears the flag itself; left set, it would make the next
    // disable restore the look again.
    reacting_ = false;
    SetPoseFacial(charSetting.pose, charSetting.cloth, charSetting.facial, charSetting.facialOption,
                  charSetting.addOption, true);
}

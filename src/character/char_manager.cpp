/*
 * Turns an appearance record into the parts on the screen. SetChar has LoadChar replace the
 * template instance under the parts holder; SetPoseFacial then limits the values, looks them up in
 * the selection tables and switches the layers of CharParts. charSetting is the shared state:
 * texts, option limits and table searches go by its character number. Refs finds or builds the
 * holders on first use, so loading does not depend on Awake having run.
 */
#include "character/char_manager.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "character/char_anim.h"
#include "character/char_motions.h"
#include "character/char_parts.h"
#include "platform/engine/animator.h"
#include "platform/engine/runtime.h"
#include "rules/alarm_notification.h"
#include "util/guarded_access.h"

using ArrayExtension::IsAccess;
using ArrayExtension::SafeGet;

namespace {
// Stored settings can hold any int; index arithmetic on them must not overflow.
int ToIndex(long long value) { return value < INT_MIN || value > INT_MAX ? -1 : int(value); }

// Has to run before the upper limit: with pose 1 stored, NO_CHANGE gives 1, whereas limiting 65535
// first would give pose 2.
int Keep(int value, int current) { return value == CharManager::NO_CHANGE ? current : value; }

constexpr std::string_view kDefaultGobi = "です";  // untranslated: a Japanese sentence ending
}  // namespace

// --- catalogue look-ups ------------------------------------------------------------

std::string CharManager::GetCharPreFix() const {
    return std::string(SafeGet(charPreFix, charSetting.character, std::string_view{}));
}

std::string CharManager::GetCharName() const {
    return Tr(SafeGet(charName, charSetting.character, std::string_view{}));
}

std::string CharManager::GetJihouComment() const {
    // Read once, so all the time fields agree even when the minute turns. At 7:05 the minute fills
    // in as "5"; only the clock text pads it.
    DateTime now = runtime().clock().Now();
    char clock[16];
    std::snprintf(clock, sizeof clock, "%d:%02d", now.hour, now.minute);
    // {3} is her sentence ending; {4} the time as "7:05".
    return FillIn(Tr("ただ今、{1}時{2}分{3}。"), {std::to_string(now.hour), std::to_string(now.minute),
                                                  SafeGet(charGobi, charSetting.character, kDefaultGobi), clock});
}

std::string CharManager::GetAlarmVoice(int voiceNo) const {
    return std::string(SafeGet(charAlarmVoice, charSetting.character, voiceNo, std::string_view{}));
}

std::string CharManager::GetAlarmImage() const {
    return std::string(SafeGet(charAlarmImage, charSetting.character, std::string_view{}));
}

std::string CharManager::GetAlarmSubTitle() const {
    return AlarmSubTitleWith(SafeGet(charGobi, charSetting.character, kDefaultGobi));
}

// --- display hierarchy -------------------------------------------------------------

void CharManager::Awake() {
    // Runs before the search below, because building the parts holder is what adds CharAnim, and
    // also without IsAnimation so that the holders exist.
    Refs();
    if (!IsAnimation) return;
    charAnim_ = gameObject().GetComponentInChildren<CharAnim>();
    if (charAnim_) charAnim_->Activate();
}

// Holders are found by position, not by name: a scene that builds its own must keep each as the
// first child, and gets no Animator or CharAnim added here. The parent is stored at the first
// call, so later reparenting does not show in refs_.
const CharManager::DisplayRefs& CharManager::Refs() {
    if (refsCached_) return refs_;
    GameObject& display = gameObject();
    GameObject* offset = display.child(0);
    if (!offset) {
        offset = &display.AddChild("Offset");
        offset->rect.Stretch();
        offset->rect.pivot = {0.5f, 0};  // a sway leans about the feet
    }
    GameObject* parts = offset->child(0);
    if (!parts) {
        parts = &offset->AddChild("Parts");
        parts->rect.Stretch();
        // Scale pulses and swings turn about the feet.
        parts->rect.pivot = {0.5f, 0};
        Animator& animator = parts->AddComponent<Animator>();
        // Without a state playing it does nothing, so it can stay enabled.
        animator.states = CharMotionStates();
        parts->AddComponent<CharAnim>();
    }
    refs_ = {&display, display.parent(), offset, parts};
    refsCached_ = true;
    return refs_;
}

// --- templates ------------------------------------------------------------------------

// Built once per runtime by its resources, which keep it.
TemplatePtr CharManager::_template(int no) {
    if (!IsAccess(charPartsPath, no)) return nullptr;
    return runtime().resources().LoadTemplate(std::string(charPartsPath[size_t(no)]));
}

// --- loading ------------------------------------------------------------------------------

void CharManager::LoadChar(int no, bool bForce) {
    if (!IsAccess(charPartsPath, no)) no = 0;
    // The instance is tested too, since the number alone does not prove that anything is loaded:
    // SetCharNo sets it without loading, and UnloadChar leaves it in place.
    if (!bForce && no == charSetting.character && instance_) return;
    // A failure from here on leaves no character loaded while the record keeps its former number;
    // a later call for that number then tries again.
    UnloadChar();
    TemplatePtr tmpl = _template(no);
    if (!tmpl) return;
    GameObject* instance = runtime().Instantiate(*tmpl, *Refs().parts);
    if (!instance) return;
    CharParts* parts = instance->GetComponent<CharParts>();
    if (!parts) {
        runtime().log().Line("Character template without parts: " + std::string(charPartsPath[size_t(no)]));
        runtime().Destroy(*instance);
        return;
    }
    instance_ = instance;
    charParts_ = parts;
    charSetting.character = no;
    // Comes last, because it does nothing without charParts_ and takes the option limits from the
    // new number. It also resets the stored look to zeros.
    SetPoseFacial(0, 0, 0, 0, 0, true);
}

void CharManager::UnloadChar() {
    if (instance_) {
        // Destroying waits for the end of the frame; hide it now so it neither
        // shows nor takes touches alongside its successor.
        instance_->SetActive(false);
        runtime().Destroy(*instance_);
    }
    instance_ = nullptr;
    charParts_ = nullptr;
}

void CharManager::SetChar(const PoseFacial& s) {
    PoseFacial copy = s;  // `s` may be this character's own record, which loading resets
    LoadChar(copy.character, false);
    SetPoseFacial(copy.pose, copy.cloth, copy.facial, copy.facialOption, copy.addOption, true);
}

void CharManager::SetPoseFacial(int pose, int cloth, int facial, int facialOption, int addOption, bool bUpdateSetting) {
    if (!charParts_) return;
    int character = charSetting.character;
    pose = std::min(Keep(pose, charSetting.pose), PoseMax - 1);
    cloth = std::min(Keep(cloth, charSetting.cloth), ClothMax - 1);
    facial = std::min(Keep(facial, charSetting.facial), FacialMax - 1);
    facialOption = std::min(Keep(facialOption, charSetting.facialOption), SafeGet(facialOptionMax, character, 0));
    addOption = std::min(Keep(addOption, charSetting.addOption), SafeGet(addOptionMax, character, 0));

    // Cloths run within a pose: pose 2 with cloth 3 gives 2 * 4 + 3 = 11, the highest index.
    charParts_->ChangeBase(ToIndex(static_cast<long long>(pose) * ClothMax + cloth));
    charParts_->ChangeShadow(pose > 1 ? 1 : 0);
    charParts_->ChangeHit(pose > 1 ? 1 : 0);
    charParts_->ChangeFace(_findFacialIdx(character, pose, cloth, facial, facialOption, addOption));
    charParts_->ChangeKabuse(_findKabuseIdx(character, pose, cloth, facial, facialOption, addOption));
    charParts_->ChangeOption(_findOptionIdx(character, pose, cloth, facial, facialOption, addOption));

    // The parts have changed by now but the record has not, so a later call with NO_CHANGE goes
    // back to the stored value, not the one on show.
    if (!bUpdateSetting) return;
    charSetting.pose = pose;
    charSetting.cloth = cloth;
    charSetting.facial = facial;
    charSetting.facialOption = facialOption;
    charSetting.addOption = addOption;
}

// --- selection tables -------------------------------------------------------------------

int CharManager::_findFacialIdx(int character, int pose, int cloth, int facial, int facialOption, int addOption) const {
    // facial goes in twice, as a selector and as the place within a group of nine: a matching
    // multiple row with idx 2 and facial 4 gives 2 * 9 + 4 = 22.
    return _findIdx(facialSelectData, FacialMax, facial, character, pose, cloth, facial, facialOption, addOption);
}

int CharManager::_findKabuseIdx(int character, int pose, int cloth, int facial, int facialOption, int addOption) const {
    return _findIdx(kabuseSelectData, 1, 0, character, pose, cloth, facial, facialOption, addOption);
}

int CharManager::_findOptionIdx(int character, int pose, int cloth, int facial, int facialOption, int addOption) const {
    return _findIdx(optionSelectData, 1, 0, character, pose, cloth, facial, facialOption, addOption);
}

int CharManager::_findIdx(const std::vector<FacialIdxData>& table, int multiple, int offset, int character, int pose,
                          int cloth, int facial, int facialOption, int addOption) {
    // The first match wins, so narrow rows have to stand before broad ones.
    for (const FacialIdxData& row : table) {
        if (!row.Matches(character, pose, cloth, facial, facialOption, addOption)) continue;
        if (!row.bMultiple) return row.idx;
        return ToIndex(static_cast<long long>(row.idx) * multiple + offset);
    }
    // Index 0 is a real part: an overlay or option layer stays empty only if a matching row gives
    // an index outside its list, such as -1.
    return 0;
}

// --- placement ----------------------------------------------------------------------------

void CharManager::CopySettings(const CharManager& from, bool bPosMove) {
    SetChar(from.CharSetting());
    if (!bPosMove) return;
    gameObject().rect.anchoredPosition = from.gameObject().rect.anchoredPosition;
    gameObject().rect.localScale = from.gameObject().rect.localScale;
}

void CharManager::SetPosScale(Vec2 pos, float scale) {
    gameObject().rect.anchoredPosition = pos;
    gameObject().rect.localScale = {scale, scale, scale};
}

GameObject* CharManager::_shownFaceArea() const {
    if (!charParts_) return nullptr;
    for (GameObject* group : charParts_->hits)
        if (group && group->activeSelf())
            if (GameObject* face = group->Find("Face")) return face;
    return nullptr;
}

bool CharManager::FrameFace(float share) {
    GameObject* face = _shownFaceArea();
    GameObject* parent = gameObject().parent();
    Affine2 toSelf;
    if (!face || !parent || !gameObject().LocalToWorld().Invert(toSelf)) return false;
    // The face area in her own units, wherever and however large she stands now.
    Affine2 m = toSelf * face->LocalToWorld();
    Rect area = face->LocalRect();
    Vec2 centre = m.Apply(area.Center());
    float height = std::fabs(m.d) * area.h;
    float room = parent->Size().y * share;
    // Written as negated comparisons so that NaN fails as well as zero; nothing has been moved
    // yet.
    if (!(height > 0) || !(room > 0)) return false;
    float scale = room / height;
    // Scaling carries the face centre to centre * scale, and the position cancels that. With
    // height 200, centre y 900 and room 500, the scale is 2.5 and y is -2250.
    SetPosScale({-centre.x * scale, -centre.y * scale}, scale);
    return true;
}

void CharManager::GetPosScale(Vec2& pos, float& scale) const {
    pos = gameObject().rect.anchoredPosition;
    // Only the answer is limited; the object keeps its own scale. With the default maxRate a scale
    // of 4 reads as 3.
    scale = std::max(std::min(gameObject().rect.localScale.x, maxRate), minRate);
}

TweenPtr CharManager::MovePosScale(Vec2 pos, float scale, float time) {
    TweenSystem& tweens = runtime().tweens();
    TweenPtr move = tweens.MoveTo(gameObject(), pos, time);
    move->SetEase(Ease::OutSine);
    // Same time and easing as the move, so position and scale advance in step. The returned tween
    // covers the position alone.
    tweens.ScaleTo(gameObject(), {scale, scale, scale}, time)->SetEase(Ease::OutSine);
    return move;
}

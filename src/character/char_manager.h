// One character on the screen: the catalogue of the four heroines, loading
// of a character template under the display object, the mapping from an
// appearance record to the parts shown, and placement and scale.
//
// Display hierarchy (built in Awake when the scene did not build it):
//   display object (this component; moved and scaled as a whole)
//     offset holder "Offset"      the follow offset of the touch handling (and its lean)
//       parts holder "Parts"      Animator + CharAnim; the template instance lives here
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "character/char_catalogue.h"
#include "character/pose_facial.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/resources.h"
#include "platform/engine/routine.h"
#include "platform/engine/translation.h"
#include "platform/engine/tween.h"
#include "rules/heroines.h"

class CharAnim;
class CharParts;

class CharManager : public Component {
public:
    // --- catalogue ---------------------------------------------------------
    static constexpr int CharVione = 0;
    static constexpr int CharSelma = 1;
    static constexpr int CharTilka = 2;
    static constexpr int CharYurne = 3;
    static constexpr int CharMax = 4;

    static constexpr int Pose1A = 0;
    static constexpr int Pose1B = 1;
    static constexpr int Pose2 = 2;
    static constexpr int PoseMax = 3;
    static constexpr int ClothUniform = 0;
    static constexpr int ClothPrevLife = 1;
    static constexpr int ClothPlain = 2;
    static constexpr int ClothSwimsuit = 3;
    static constexpr int ClothMax = 4;
    static constexpr int FacialMax = 9;  // also the size of a face group
    static constexpr int OptionMax = 2;
    // In an appearance argument: keep the current value.
    static constexpr int NO_CHANGE = 65535;

    static constexpr std::array<std::string_view, CharMax> charPartsPath{
        "Prefab/Char/Char_vne", "Prefab/Char/Char_slm", "Prefab/Char/Char_tlk", "Prefab/Char/Char_yrn"};
    // Voice folder and file prefix: "Voice/" + prefix + "_" + name.
    static constexpr std::array<std::string_view, CharMax> charPreFix{"Char_vne/vne", "Char_slm/slm", "Char_tlk/tlk",
                                                                      "Char_yrn/yrn"};
    static_assert(CharMax == kHeroineCount);
    static constexpr std::array<std::string_view, CharMax> charName = kHeroineNames;
    // Sentence endings of the clock's texts.
    static constexpr std::array<std::string_view, CharMax> charGobi = kHeroineGobi;
    static constexpr std::array<std::array<std::string_view, 6>, CharMax> charAlarmVoice = kHeroineAlarmVoices;
    static constexpr std::array<std::string_view, CharMax> charAlarmImage = kHeroineLargeIcons;
    // Highest allowed facialOption / addOption; only Yurne has options.
    static constexpr std::array<int, CharMax> facialOptionMax{0, 0, 0, 1};
    static constexpr std::array<int, CharMax> addOptionMax{0, 0, 0, 1};

    // Per object, the same for every character object.
    HitFacialData defaultJumpAnime = MakeDefaultJumpAnime();
    std::vector<std::vector<HitFacialData>> hitPoseData = MakeHitPoseData();  // [character][CharHitType]
    std::vector<FacialIdxData> facialSelectData = MakeFacialSelectData();
    std::vector<FacialIdxData> kabuseSelectData = MakeKabuseSelectData();
    std::vector<FacialIdxData> optionSelectData = MakeOptionSelectData();

    // The look-ups use the current record's character. Every one of them
    // answers an empty string (or the "です" ending) for a number outside
    // 0-3, e.g. after a template failed to load or from an edited file.
    std::string GetCharPreFix() const;
    std::string GetCharName() const;
    std::string GetJihouComment() const;           // "ただ今、7時5分だぞ。"
    std::string GetAlarmVoice(int voiceNo) const;  // "vne_alarm_03" for 2
    std::string GetAlarmImage() const;
    std::string GetAlarmSubTitle() const;  // "時間だぞ～"

    // --- scene settings ----------------------------------------------------
    bool IsDraggable = false;  // moved with one finger, scaled with two
    bool IsAnimation = false;  // touch reactions may jump
    bool IsFollow = false;     // the offset holder sways after a finger or the tilt
    float minRate = 0.5f;
    float maxRate = 3;
    // Half-extents of the drag limits at scale 0 and at scale maxRate - minRate,
    // linear in between and beyond; the rest limits are narrower by boundX/Y.
    float minX = 300, maxX = 1300;
    float minY = 700, maxY = 2800;
    float boundX = 100, boundY = 200;

    // --- touch, drag and follow (positions in the parent area's units) ------
    bool bDragStart = false;
    Vec2 dragStartPos;    // finger point minus position at the start of the drag
    int dragFinger = -1;  // the finger dragStartPos was taken from; -1: none yet
    float dist0 = 0;      // finger distance when the second finger came down
    float dist1 = 0;
    float oldDist = 0;
    float boundTime = 0;  // seconds left of the ease-back
    bool bFollowStartEntry = false;
    bool bFollowing = false;
    int followMode = 0;  // 0: finger, 1: tilt
    Vec2 followStartPos;
    Vec2 followNowPos;
    Vec2 followBeforePos;
    Vec2 followTarget;
    Vec2 followBackTarget;
    Vec2 followVelocity;  // velocity state of the smoothing towards followTarget
    Vec2 followSpeed;
    Vec2 followVel;  // velocity of the spring back

    void OnCharTouch() { bDragStart = true; }
    void OnCharDown(CharHitType) { bFollowStartEntry = true; }
    void FollowStartEntry() { bFollowStartEntry = true; }
    // Says the area's touch voice and shows its reaction until the voice ends;
    // nothing at all while a voice or an alarm voice plays.
    void OnCharTap(CharHitType hitType);
    // Limited to the drag limits of the current scale; depth passes unchanged.
    Vec3 _clipPos(Vec3 pos) const;

    // --- appearance --------------------------------------------------------
    // The current appearance; no character is loaded while `character` is -1.
    PoseFacial& CharSetting() { return charSetting; }
    const PoseFacial& CharSetting() const { return charSetting; }
    int CharNo() const { return charSetting.character; }
    void SetCharNo(int no) { charSetting.character = no; }  // loads nothing

    // Loads character `no` (an invalid number loads 0) in its first look;
    // the character already loaded again changes nothing unless forced.
    void LoadChar(int no, bool bForce);
    void UnloadChar();
    // Loads the record's character and applies all its fields; the record is copied.
    void SetChar(const PoseFacial& s);
    // NO_CHANGE keeps a value; values are limited from above. With
    // bUpdateSetting false the record keeps its values (a passing reaction).
    void SetPoseFacial(int pose, int cloth, int facial, int facialOption, int addOption, bool bUpdateSetting);

    int _findFacialIdx(int character, int pose, int cloth, int facial, int facialOption, int addOption) const;
    int _findKabuseIdx(int character, int pose, int cloth, int facial, int facialOption, int addOption) const;
    int _findOptionIdx(int character, int pose, int cloth, int facial, int facialOption, int addOption) const;
    // First matching row: idx * multiple + offset (bMultiple) or idx; no match: 0.
    static int _findIdx(const std::vector<FacialIdxData>& table, int multiple, int offset, int character, int pose,
                        int cloth, int facial, int facialOption, int addOption);

    void CopySettings(const CharManager& from, bool bPosMove);
    // Position in the parent's layout units and a uniform scale.
    void SetPosScale(Vec2 pos, float scale);
    // Position, and the horizontal scale limited to [minRate, maxRate].
    void GetPosScale(Vec2& pos, float& scale) const;
    // Eases position and scale over `time` seconds; returns the position tween.
    TweenPtr MovePosScale(Vec2 pos, float scale, float time);
    // Places her so that her face (the face hit area of her pose) is centred
    // on her parent and `share` of its height; false, and unmoved, without one.
    bool FrameFace(float share);

    CharParts* charParts() const { return charParts_; }
    CharAnim* charAnim() const { return charAnim_; }
    GameObject* charInstance() const { return instance_; }
    GameObject* offsetHolder() { return Refs().offset; }
    GameObject* partsHolder() { return Refs().parts; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    struct DisplayRefs {
        GameObject* display = nullptr;
        GameObject* parent = nullptr;
        GameObject* offset = nullptr;
        GameObject* parts = nullptr;
    };
    const DisplayRefs& Refs();
    bool _dragAndPinch();  // false: the pinch guard ends the frame
    void _easeBack();
    void _follow();
    void _tiltFollow(bool gate);
    void _fingerFollow(bool gate);
    void _endFollow();
    bool _followGate() const;
    Vec2 _toParentLocal(Vec2 canvasPoint) const;
    Vec2 _offset() const;
    void _setOffset(Vec2 offset);
    Routine _reaction(CharHitType hitType, HitFacialData entry);

    TemplatePtr _template(int no);
    GameObject* _shownFaceArea() const;

    PoseFacial charSetting{-1, 0, 0, 0, 0, 0};
    CharParts* charParts_ = nullptr;
    CharAnim* charAnim_ = nullptr;
    GameObject* instance_ = nullptr;
    DisplayRefs refs_;
    bool refsCached_ = false;
    bool reacting_ = false;  // a reaction shows; the stored look comes back when it ends
};

// The daily fortune: one draw per calendar day (stars, saying, lucky item,
// with the zodiac sign of the birthday), kept in the settings record, and the
// short sequence that shows it on the fortune screen.
#pragma once
#include <array>
#include <functional>
#include <string>

#include "platform/engine/graphics.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/tween.h"

class OmikujiManager : public Component {
public:
    enum class State { Wait = 0, Start = 1, Result = 2 };

    static inline OmikujiManager* Instance = nullptr;

    static const std::array<const char*, 12> SignTexts;    // in the order of SaveData::Sign
    static const std::array<const char*, 51> FlavorTexts;  // grouped by tone, see the .cpp
    static const std::array<const char*, 40> LuckyItems;

    // --- set by the scene ---------------------------------------------------
    GameObject* UnseiObj = nullptr;   // the drawing scene
    GameObject* ResultObj = nullptr;  // the result panel
    GameObject* StarsObj = nullptr;   // five star images as children 0-4
    GameObject* CatJoyObj = nullptr;
    GameObject* CatNormalObj = nullptr;
    GameObject* CatSadObj = nullptr;
    GameObject* BGJoyObj = nullptr;
    GameObject* BGNormalObj = nullptr;
    GameObject* BGSadObj = nullptr;
    GameObject* BackArrowObj = nullptr;
    GameObject* ShareObj = nullptr;
    Image* SDChar1 = nullptr;
    Image* SDChar2 = nullptr;
    Image* WipeImage = nullptr;
    Image* SignImage = nullptr;
    Text* SignText = nullptr;
    Text* FlavorText = nullptr;
    Text* LuckyItemText = nullptr;

    State state = State::Wait;

    void StartOmikuji();
    void StopOmikuji() { state = State::Wait; }
    bool IsResult() const { return state == State::Result; }
    // A result on show says it again in the current language.
    void RetranslateResult();
    // "Voice/" + the active character's prefix + "_" + name, with the touch guard.
    void PlayVoice(const std::string& name, std::function<void()> onFinish);
    void PlaySE(const std::string& name);

    // Draws today's result unless one is stored for today.
    void _lottery();
    virtual int _getRand(int max);  // 0 .. max-1 from the shared generator
    // "今日の運勢は★3。 … ラッキーアイテムは…。"
    std::string GetOmikujiComment() const;
    void _setBGImage(int star);
    void _setCatImage(int star);

    void Awake() override;
    void OnDestroy() override;

private:
    Routine _omikujiCol();
    void _showResult();
    void _showResultWords();

    TweenPtr wipeOut_;  // the wipe clearing off the result
};

// The sign's name as the enumeration spells it ("Leo").
const char* SignName(int sign);

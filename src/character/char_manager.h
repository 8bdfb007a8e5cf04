// One character on the screen: her appearance record, loading, placement
// and scale. The art itself is attached by the character loader.
#pragma once
#include <array>
#include <string_view>

#include "app/save_data.h"
#include "platform/math.h"
#include "platform/object.h"

class CharManager : public Component {
public:
    // In an appearance argument: keep the current value.
    static constexpr int NO_CHANGE = 65535;
    static constexpr int CharMax = 4;
    // Resource paths of the character templates, by character number.
    static constexpr std::array<std::string_view, CharMax> charPartsPath = {
        "Prefab/Char/Char_vne", "Prefab/Char/Char_slm", "Prefab/Char/Char_tlk", "Prefab/Char/Char_yrn"};

    float minRate = 0.5f;
    float maxRate = 3;

    // The current appearance; no character is loaded while `character` is -1.
    PoseFacial& CharSetting() { return charSetting; }
    const PoseFacial& CharSetting() const { return charSetting; }
    int CharNo() const { return charSetting.character; }
    void SetCharNo(int no) { charSetting.character = no; }

    // Loads character `no` (an invalid number loads 0) with every appearance
    // field reset; the same character again changes nothing unless forced.
    void LoadChar(int no, bool bForce);
    // Loads the record's character and applies all its fields; the record is copied.
    void SetChar(const PoseFacial& s);
    void SetPoseFacial(int pose, int cloth, int facial, int facialOption, int addOption, bool bUpdateSetting);
    void CopySettings(const CharManager& from, bool bPosMove);
    void SetPosScale(Vec2 pos, float scale);
    // Position, and the horizontal scale limited to [minRate, maxRate].
    void GetPosScale(Vec2& pos, float& scale) const;

private:
    PoseFacial charSetting{-1, 0, 0, 0, 0, 0};
};

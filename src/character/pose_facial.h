// The appearance of one character: which character, and her pose, cloth,
// face, face option and added option. The settings record keeps two of them
// (the clock's and the photo's character); CharManager applies them.
#pragma once

struct PoseFacial {
    int character = 0;
    int pose = 0;
    int cloth = 0;
    int facial = 0;
    int facialOption = 0;
    int addOption = 0;

    PoseFacial() = default;
    PoseFacial(const PoseFacial& from) = default;
    PoseFacial(int character, int pose, int cloth, int facial, int facialOption, int addOption)
        : character(character),
          pose(pose),
          cloth(cloth),
          facial(facial),
          facialOption(facialOption),
          addOption(addOption) {}
    PoseFacial& operator=(const PoseFacial& from) = default;

    friend bool operator==(const PoseFacial&, const PoseFacial&) = default;
};

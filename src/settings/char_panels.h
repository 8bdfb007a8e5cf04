// The character customisation sequence: character, cloth, option, pose and
// face panels over the preview, then the confirmation. Each tile shows a
// small copy of the preview character as she would look with its choice.
#pragma once
#include <vector>

#include "app/save_data.h"
#include "character/char_manager.h"
#include "settings/confirm_panel.h"
#include "ui/panel_base.h"

// One choice panel: which field of the look it edits and how its buttons map to values.
class CharChoicePanel : public PanelBase {
public:
    static constexpr int NC = CharManager::NO_CHANGE;

    std::vector<CharManager*> chars;  // per selection button, the tile's small character (may be null)
    // Set by the scene: each tile shows her face close up, framed on it
    // whatever her character and pose; else the tiles keep the scene's framing.
    bool FaceTiles = false;
    static constexpr float FACE_SHARE = 0.62f;  // of a tile's height

    void OnInit() override;
    void In(float moveTime, int from) override;
    void Out(float moveTime, int to) override;
    void OnChildBtnClick(int num) override;

protected:
    // The button that shows `look`'s value of this panel's field.
    virtual int _numOf(const PoseFacial& look) const = 0;
    // `look` with the choice of button `num`.
    virtual PoseFacial _withChoice(PoseFacial look, int num) const = 0;
    // Makes button `num`'s choice on the preview character.
    virtual void _choose(CharManager& preview, int num) const = 0;
    // Where the preview goes when the panel comes in; by default it stays.
    virtual void _frame(float moveTime) { (void)moveTime; }

private:
    void _unloadTiles();
    TweenPtr outSlide;
};

class CharaPanel : public CharChoicePanel {
public:
    void In(float moveTime, int from) override;
    void Out(float moveTime, int to) override;

protected:
    int _numOf(const PoseFacial& look) const override { return look.character; }
    // Another character starts in her first look; the shown one keeps hers.
    PoseFacial _withChoice(PoseFacial look, int num) const override;
    void _choose(CharManager& preview, int num) const override { preview.LoadChar(num, false); }
};

class ClothPanel : public CharChoicePanel {
protected:
    int _numOf(const PoseFacial& look) const override { return look.cloth; }
    PoseFacial _withChoice(PoseFacial look, int num) const override;
    void _choose(CharManager& preview, int num) const override { preview.SetPoseFacial(NC, num, NC, NC, NC, true); }
};

class OptionPanel : public CharChoicePanel {
protected:
    int _numOf(const PoseFacial& look) const override { return look.facialOption; }
    PoseFacial _withChoice(PoseFacial look, int num) const override;
    void _choose(CharManager& preview, int num) const override { preview.SetPoseFacial(NC, NC, NC, num, NC, true); }
};

class PosePanel : public CharChoicePanel {
public:
    // Button 0 is pose 0; button 1 stands for every other pose and sets pose 2.
    static int _poseToNum(int pose) { return pose == 0 ? 0 : 1; }
    static int _numToPose(int num) { return num == 0 ? 0 : 2; }

protected:
    int _numOf(const PoseFacial& look) const override { return _poseToNum(look.pose); }
    PoseFacial _withChoice(PoseFacial look, int num) const override;
    void _choose(CharManager& preview, int num) const override {
        preview.SetPoseFacial(_numToPose(num), NC, NC, NC, NC, true);
    }
    void _frame(float moveTime) override;
};

class FacePanel : public CharChoicePanel {
protected:
    int _numOf(const PoseFacial& look) const override { return look.facial; }
    PoseFacial _withChoice(PoseFacial look, int num) const override;
    void _choose(CharManager& preview, int num) const override { preview.SetPoseFacial(NC, NC, num, NC, NC, true); }
    void _frame(float moveTime) override;
};

// The confirmation: the preview at the clock character's place under a yes/no box.
class CharDialog : public ConfirmPanel {
public:
    void In(float moveTime, int from) override;
    void _onAnswer(int answer, float moveTime);
};

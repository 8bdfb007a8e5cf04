/*
 * Runs the character choice panels and their confirmation. Each panel reads the preview
 * character's look, marks the matching button and dresses every tile in that look with one field
 * changed; a click applies the choice to the preview itself. The next panel starts from that look,
 * so choices add up along the sequence. The clock's character changes only when the confirmation
 * copies the preview's settings.
 */
#include "settings/char_panels.h"

#include "app/app_manager.h"
#include "clock/date_manager.h"
#include "settings/char_preview.h"
#include "settings/setting_menu_manager.h"

namespace {
using Panel = SettingMenuManager::Panel;
}  // namespace

// --- the choice panels ----------------------------------------------------------------------

void CharChoicePanel::OnInit() {
    SetStartPos();
    chars.clear();
    for (PanelSelectBtn* button : Selects) {
        GameObject* tile = button ? button->gameObject().parent() : nullptr;
        // A missing button or tile still adds a null entry, so an index in `chars` stays equal to
        // the button number.
        chars.push_back(tile ? tile->GetComponentInChildren<CharManager>() : nullptr);
    }
    gameObject().SetActive(false);
}

void CharChoicePanel::In(float moveTime, int from) {
    (void)from;
    if (outSlide) outSlide->Kill();  // back before the tiles were freed: they stay
    CharManager* preview = CharPreview::Char();
    PoseFacial look = preview ? preview->CharSetting() : PoseFacial{};
    _btnSelect(_numOf(look));
    for (size_t i = 0; i < chars.size(); ++i) {
        if (!chars[i]) continue;
        chars[i]->SetChar(_withChoice(look, int(i)));
        if (FaceTiles) chars[i]->FrameFace(FACE_SHARE);
    }
    InToLeft(moveTime);
    _frame(moveTime);
}

void CharChoicePanel::Out(float moveTime, int to) {
    (void)to;
    outSlide = OutToLeft(moveTime);
    // The small characters are unloaded after the slide so that they stay visible while the panel
    // moves; without a slide they go at once.
    if (outSlide) outSlide->OnComplete([this] { _unloadTiles(); });
    else _unloadTiles();
}

void CharChoicePanel::_unloadTiles() {
    for (CharManager* c : chars)
        if (c) c->UnloadChar();
}

void CharChoicePanel::OnChildBtnClick(int num) {
    int idx = _btnSelect(num);
    if (CharManager* preview = CharPreview::Char()) _choose(*preview, idx);
}

void CharaPanel::In(float moveTime, int from) {
    // The preview is shown first because the base method reads its character.
    if (from == int(Panel::TopPanel)) CharPreview::Show(moveTime);
    CharChoicePanel::In(moveTime, from);
}

void CharaPanel::Out(float moveTime, int to) {
    if (to == int(Panel::TopPanel)) CharPreview::Hide(moveTime);
    CharChoicePanel::Out(moveTime, to);
}

// With character 2 shown, tile 2 keeps the full look, while tile 1 gets character 1 with every
// other field at 0.
PoseFacial CharaPanel::_withChoice(PoseFacial look, int num) const {
    if (look.character == num) return look;
    return PoseFacial{num, 0, 0, 0, 0, 0};
}

PoseFacial ClothPanel::_withChoice(PoseFacial look, int num) const {
    look.cloth = num;
    return look;
}

PoseFacial OptionPanel::_withChoice(PoseFacial look, int num) const {
    look.facialOption = num;
    return look;
}

PoseFacial PosePanel::_withChoice(PoseFacial look, int num) const {
    // Button 1 yields pose 2, so its tile shows pose 2 even when the look holds another nonzero
    // pose.
    look.pose = _numToPose(num);
    return look;
}

void PosePanel::_frame(float moveTime) { CharPreview::MoveShowFullBody(moveTime); }

PoseFacial FacePanel::_withChoice(PoseFacial look, int num) const {
    look.facial = num;
    return look;
}

void FacePanel::_frame(float moveTime) { CharPreview::MoveShowFace(moveTime); }

// --- CharDialog -------------------------------------------------------------------------------

void CharDialog::In(float moveTime, int from) {
    (void)from;
    CharPreview::MoveDefault(moveTime);
    _ask(moveTime, [this, moveTime](int answer) { _onAnswer(answer, moveTime); });
}

void CharDialog::_onAnswer(int answer, float moveTime) {
    if (answer != 1) {
        // A refusal leads back to the face panel, with the preview still showing the choices.
        SettingMenuManager::Appear(Panel::FacePanel);
        return;
    }
    CharManager* preview = CharPreview::Char();
    // The copy comes before the save, and the alarm and notifications are renewed after both.
    if (CharManager* clock = AppManager::GameChar(); clock && preview) clock->CopySettings(*preview, false);
    AppManager::SettingsSave();
    if (DateManager* dm = DateManager::Instance) {
        dm->ResetAlarm();
        dm->ApplyNotification();
    }
    SettingMenuManager::Appear(Panel::TopPanel);
    CharPreview::Hide(moveTime);
}

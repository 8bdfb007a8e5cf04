/*
 * Draws one fortune per calendar day, keeps it in the settings record and plays the sequence that
 * reveals it. StartOmikuji settles the draw first, then starts a coroutine that shows the drawing
 * scene, waits, and switches to the result panel. The two halves meet only in
 * AppManager::SaveData: _lottery writes the numbers there, and the display code and
 * GetOmikujiComment read them back. Texts are kept as indices and translated when shown, so a
 * change of language needs no new draw, just the words filled in again.
 */
#include "fortune/omikuji_manager.h"

#include <cstdio>

#include "app/app_manager.h"
#include "character/char_manager.h"
#include "platform/engine/runtime.h"
#include "platform/engine/translated_text.h"
#include "platform/engine/translation.h"
#include "sound/se_manager.h"
#include "sound/voice_manager.h"
#include "util/guarded_access.h"

namespace {

using ArrayExtension::SafeGet;

// Must outlast the wipe's tweens: the fade ends at 0.5 + 2.5 = 3.0 s and the growth at 1.5 + 1.5 =
// 3.0 s, which leaves 0.2 s at the peak before the result replaces the scene.
constexpr float kSequenceSeconds = 3.2f;
// The wipe brightens the drawing scene to a glow, never to a screen of plain
// white (which a window that draws only what changes would show as one
// white frame held for its last 0.2 s), and the result comes out of the glow.
constexpr float kWipePeakAlpha = 0.85f;
constexpr float kWipeOutSeconds = 0.3f;

// Small figures of the fortune screen by character number, as SDChar1 / SDChar2.
constexpr const char* kFigureAtlas = "SDAtlas/SD";
constexpr std::array<std::array<const char*, 2>, 4> kFigures = {{
    {"mini_vne", "mini_vne_01"},
    {"mini_slm_01", "mini_slm"},
    {"mini_tlk_01", "mini_tlk"},
    {"mini_yrn", "mini_yrn_01"},
}};
constexpr const char* kSignSheet = "UI/Omikuji/fortune_sign";

// Indexed by the sign's number, so the order has to agree with SaveData::Sign and with SignTexts.
constexpr std::array<const char*, 12> kSignNames = {"Aries",       "Taurus",    "Gemini",   "Cancer",
                                                    "Leo",         "Virgo",     "Libra",    "Scorpio",
                                                    "Sagittarius", "Capricorn", "Aquarius", "Pisces"};

// How a fortune level draws its saying: r from [0, n), moved by `offset` when r >= 11.
struct FlavorDraw {
    int n, offset;
};
// One row per Fortune value, 0 to 4. Row 0 draws r from 0-18, and 11-18 become 43-50; row 1
// reaches 35-42, row 2 27-50, row 3 19-26 and row 4 11-26. The highest index, 34 + 16 = 50 or 18 +
// 32 = 50, is the last of the 51 sayings, so rows and FlavorTexts have to be changed together.
constexpr std::array<FlavorDraw, 5> kFlavorDraws = {{{19, 32}, {19, 24}, {35, 16}, {19, 8}, {27, 0}}};
// Sayings 0-10 are shared by the five levels. Adding one moves the groups behind it, and then each
// n and the group comments in FlavorTexts need new numbers too.
constexpr int kCommonFlavors = 11;

// Joyful for 4, sad for 0, normal for 1-3; any other value leaves the trio alone.
void SetMood(int star, GameObject* joy, GameObject* normal, GameObject* sad) {
    if (star < 0 || star > 4) return;
    SetShown(joy, star == 4);
    SetShown(normal, star >= 1 && star <= 3);
    SetShown(sad, star == 0);
}

void SetSprite(Image* image, SpritePtr sprite) {
    if (!image) return;
    // The parameter is spent after the move, so the next line tests the image's own pointer
    // instead.
    image->sprite = std::move(sprite);
    image->color.a = image->sprite ? 1.f : 0.f;  // a missing picture leaves the slot empty
}

}  // namespace

namespace {

// A saying's lines as one: Japanese lines join as they are, English ones with a space.
std::string JoinLines(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n') {
            out.push_back(text[i]);
            continue;
        }
        // In UTF-8 each byte of a Japanese character is 0x80 or above, so one byte on either side
        // tells the scripts apart. "Good\nday" becomes "Good day", while a break next to a
        // Japanese character just vanishes. Looking at `out` rather than `text` keeps "a\n\nb" to
        // a single space, and a break at the start or end adds none.
        const bool asciiBefore = !out.empty() && uint8_t(out.back()) < 0x80 && out.back() != ' ';
        const bool asciiAfter = i + 1 < text.size() && uint8_t(text[i + 1]) < 0x80;
        if (asciiBefore && asciiAfter) out.push_back(' ');
    }
    return out;
}

}  // namespace

const char* SignName(int sign) { return SafeGet(kSignNames, sign, "Aries"); }

// --- tables -----------------------------------------------------------------------------------

const std::array<const char*, 12> OmikujiManager::SignTexts = {
    TrNoop("おひつじ"), TrNoop("おうし"), TrNoop("ふたご"), TrNoop("かに"), TrNoop("しし"),     TrNoop("おとめ"),
    TrNoop("てんびん"), TrNoop("さそり"), TrNoop("いて"),   TrNoop("やぎ"), TrNoop("みずがめ"), TrNoop("うお"),
};

// The position is what gets saved as FlavorNo, and the bands are reached through kFlavorDraws.
// Moving an entry changes the saying of a fortune already stored for today.
const std::array<const char*, 51> OmikujiManager::FlavorTexts = {
    // 0-10: light themed sayings, any level
    TrNoop("朝ごはんをしっかり食べると\nいいことがあるかも。"),
    TrNoop("窓を開けて\n深呼吸してみよう。"),
    TrNoop("お気に入りの曲を聴くと\n気分が上がりそう。"),
    TrNoop("今日はふと\n空を見上げてみて。"),
    TrNoop("温かい飲み物で\nほっと一息つこう。"),
    TrNoop("いつもと違う道を\n歩いてみるのもいいかも。"),
    TrNoop("机の上を片付けると\n頭もすっきりするよ。"),
    TrNoop("誰かに「ありがとう」を\n伝えてみよう。"),
    TrNoop("早めにお風呂に入って\nゆっくり休もう。"),
    TrNoop("小さなおやつが\n元気をくれる日。"),
    TrNoop("好きな色の服を着て\n出かけてみよう。"),
    // 11-18: the most favourable, 5 stars
    TrNoop("何をやってもうまくいく\n最高の一日！"),
    TrNoop("願いごとが叶う予感。\n思い切って動いてみて！"),
    TrNoop("新しいことを始めるなら\n今日がいちばん！"),
    TrNoop("嬉しい知らせが\n届きそう。"),
    TrNoop("あなたの笑顔が\nみんなを幸せにする日。"),
    TrNoop("努力が実を結ぶとき。\n自信を持って進もう！"),
    TrNoop("素敵な出会いが\n待っているよ。"),
    TrNoop("運気は絶好調！\n大きな一歩を踏み出そう。"),
    // 19-26: favourable, 4 and 5 stars
    TrNoop("いい流れに乗れそう。\n気になることに挑戦してみて。"),
    TrNoop("周りの人が\n力を貸してくれる日。"),
    TrNoop("ちょっとした幸運が\n重なりそう。"),
    TrNoop("勘が冴える一日。\n直感を信じてみよう。"),
    TrNoop("頑張った分だけ\nちゃんと返ってくるよ。"),
    TrNoop("人と話すと\nいいアイデアが浮かびそう。"),
    TrNoop("探していたものが\n見つかるかも。"),
    TrNoop("明るい気持ちが\n幸運を呼び込むよ。"),
    // 27-34: neutral advice, 3 stars
    TrNoop("いつも通りが一番。\nマイペースでいこう。"),
    TrNoop("焦らずひとつずつ\n片付けていこう。"),
    TrNoop("今日は準備の日。\n計画を立ててみて。"),
    TrNoop("無理をせず\n自分のペースを大切に。"),
    TrNoop("身の回りを整えると\n運気が落ち着くよ。"),
    TrNoop("人の話を\nよく聞くと吉。"),
    TrNoop("小さな目標を決めて\nこつこつ進もう。"),
    TrNoop("迷ったときは\n初心に帰ってみよう。"),
    // 35-42: mild cautions, 2 and 3 stars
    TrNoop("うっかり忘れ物に\n気をつけて。"),
    TrNoop("いつもより少しだけ\n慎重にいこう。"),
    TrNoop("夜更かしは\nほどほどにね。"),
    TrNoop("言葉づかいに\nちょっと気を配ってみて。"),
    TrNoop("予定は余裕を持って\n立てておこう。"),
    TrNoop("急ぎの用事ほど\n落ち着いて取りかかって。"),
    TrNoop("お財布のひもは\n少し固めに。"),
    TrNoop("疲れたら\n早めに休むのが吉。"),
    // 43-50: cautions, 1 and 3 stars
    TrNoop("今日は無理をしないで。\nゆっくり過ごそう。"),
    TrNoop("思わぬ失敗に注意。\n確認を忘れずに。"),
    TrNoop("足元に気をつけて\n歩こう。"),
    TrNoop("焦りは禁物。\n深呼吸してから動こう。"),
    TrNoop("大事な決断は\n明日に回すのがよさそう。"),
    TrNoop("人との約束は\nしっかり確かめて。"),
    TrNoop("体調管理を\nいつもより丁寧にね。"),
    TrNoop("うまくいかなくても大丈夫。\n明日はきっといい日。"),
};

const std::array<const char*, 40> OmikujiManager::LuckyItems = {
    TrNoop("ハンカチ"),
    TrNoop("手鏡"),
    TrNoop("赤いリボン"),
    TrNoop("チョコレート"),
    TrNoop("万年筆"),
    TrNoop("マグカップ"),
    TrNoop("四つ葉のクローバー"),
    TrNoop("星のキーホルダー"),
    TrNoop("白いスニーカー"),
    TrNoop("イヤホン"),
    TrNoop("シャボン玉"),
    TrNoop("方眼ノート"),
    TrNoop("青いペン"),
    TrNoop("ヘアピン"),
    TrNoop("メロンパン"),
    TrNoop("折りたたみ傘"),
    TrNoop("金平糖"),
    TrNoop("ぬいぐるみ"),
    TrNoop("腕時計"),
    TrNoop("しおり"),
    TrNoop("ミルクティー"),
    TrNoop("観葉植物"),
    TrNoop("香水"),
    TrNoop("マフラー"),
    TrNoop("ガラスのビー玉"),
    TrNoop("いちごのお菓子"),
    TrNoop("写真立て"),
    TrNoop("レモン"),
    TrNoop("キャンドル"),
    TrNoop("絆創膏"),
    TrNoop("スケッチブック"),
    TrNoop("麦わら帽子"),
    TrNoop("手袋"),
    TrNoop("オルゴール"),
    TrNoop("リップクリーム"),
    TrNoop("方位磁石"),
    TrNoop("ハーブティー"),
    TrNoop("猫のシール"),
    TrNoop("色鉛筆"),
    TrNoop("水筒"),
};

// --- engine steps ---------------------------------------------------------------------------

void OmikujiManager::Awake() {
    Instance = this;
    runtime().random().Seed(uint32_t(runtime().clock().Now().millisecond));
}

void OmikujiManager::OnDestroy() {
    // A newer manager may have registered itself before this one goes; its entry must stay.
    if (Instance == this) Instance = nullptr;
}

// --- the draw ---------------------------------------------------------------------------------

int OmikujiManager::_getRand(int max) { return runtime().random().Range(0, max); }

void OmikujiManager::_lottery() {
    ::SaveData& save = AppManager::SaveData;
    int day = runtime().clock().Now().DateNumber();
    // Just equality counts: a second call on the same day changes nothing, while any other date,
    // even an earlier one after the clock was set back, draws anew.
    if (day == save.LotteryDay) return;
    save.LotteryDay = day;
    // Copied along with the draw, so a birthday edited later the same day does not reach these two
    // fields until the next one.
    save.BirthMonth = save.DateSettings.BirthMon;
    save.BirthDay = save.DateSettings.BirthDay;
    // 0 to 4, shown to the user as 1 to 5 stars. The order of the three draws matters for a fixed
    // seed: swapping them gives other results.
    save.Fortune = _getRand(5);
    save.LuckyNo = _getRand(int(LuckyItems.size()));
    FlavorDraw draw = SafeGet(kFlavorDraws, save.Fortune, kFlavorDraws[0]);
    int r = _getRand(draw.n);
    // With Fortune 2 (n 35, offset 16), r = 7 stays the shared saying 7, while r = 20 becomes 36.
    save.FlavorNo = r >= kCommonFlavors ? r + draw.offset : r;
    // Saved once the whole record is filled, since the day stored with it blocks another draw
    // until the date changes.
    AppManager::SettingsSave();
    char line[160];
    std::snprintf(line, sizeof line, "Omikuji: Day=%d, sign=%s, fortune=%d, flavor=%d, lucky=%d", day,
                  SignName(int(save.GetSign())), save.Fortune, save.FlavorNo, save.LuckyNo);
    runtime().log().Line(line);
}

std::string OmikujiManager::GetOmikujiComment() const {
    const ::SaveData& save = AppManager::SaveData;
    // Reads the stored fortune without drawing, so _lottery has to have run for the text to be
    // today's.
    const std::string flavor = JoinLines(Tr(SafeGet(FlavorTexts, save.FlavorNo, "")));
    return FillIn(Tr("今日の運勢は★{1}。 {2} ラッキーアイテムは{3}。"),
                  {std::to_string(save.Fortune + 1), flavor, Tr(SafeGet(LuckyItems, save.LuckyNo, ""))});
}

// --- sounds -----------------------------------------------------------------------------------

void OmikujiManager::PlayVoice(const std::string& name, std::function<void()> onFinish) {
    std::string prefix = AppManager::ActiveChar ? AppManager::ActiveChar->GetCharPreFix() : std::string();
    VoiceManager::PlayAudiosAndTouchGuard("Voice/" + prefix + "_" + name, AppManager::UranaiVol(), false,
                                          std::move(onFinish));
}

void OmikujiManager::PlaySE(const std::string& name) {
    SeManager::PlayAudios("SE/" + name, AppManager::UranaiVol(), false);
}

// --- presentation -----------------------------------------------------------------------------

void OmikujiManager::_setBGImage(int star) { SetMood(star, BGJoyObj, BGNormalObj, BGSadObj); }
void OmikujiManager::_setCatImage(int star) { SetMood(star, CatJoyObj, CatNormalObj, CatSadObj); }

void OmikujiManager::StartOmikuji() {
    _lottery();
    // A second start replaces the running sequence; two of them would both switch the panels and
    // write `state`.
    StopAllRoutines();
    StartRoutine(_omikujiCol());
}

Routine OmikujiManager::_omikujiCol() {
    state = State::Start;
    SetShown(UnseiObj, true);
    SetShown(ResultObj, false);
    SetShown(BackArrowObj, false);
    SetShown(ShareObj, false);
    // On a quick replay the last wipe may still be clearing. Left alive, it would fade against the
    // new one and its completion would shrink the image to nothing in mid-sequence.
    if (wipeOut_) wipeOut_->Kill();
    wipeOut_ = nullptr;
    if (WipeImage) {
        WipeImage->gameObject().rect.localScale = {0, 0, 1};
        WipeImage->color = {1, 1, 1, 0};
    }
    // 2 falls in the normal range, so the drawing scene shows neither the new result's mood nor
    // the last one's.
    _setBGImage(2);
    PlayVoice("luck_start", nullptr);
    PlaySE("se_luck_start");
    if (WipeImage) {
        TweenSystem& tweens = runtime().tweens();
        tweens.Fade(*WipeImage, kWipePeakAlpha, 2.5f)->SetEase(Ease::InCubic).SetDelay(0.5f);
        tweens.ScaleTo(WipeImage->gameObject(), {40, 40, 40}, 1.5f)->SetEase(Ease::InCubic).SetDelay(1.5f);
    }
    co_await WaitSeconds{kSequenceSeconds};

    state = State::Result;
    SetShown(UnseiObj, false);
    SetShown(ResultObj, true);
    SetShown(BackArrowObj, true);
    SetShown(ShareObj, true);
    if (WipeImage) {
        Image& wipe = *WipeImage;
        // Not awaited: the result is filled in right below, in the same step, while the glow still
        // covers it. The handle is kept so that a replay can end the fade early.
        wipeOut_ = runtime().tweens().Fade(wipe, 0, kWipeOutSeconds);
        wipeOut_->SetEase(Ease::OutQuad).SetLink(wipe.gameObject()).OnComplete([&wipe] {
            wipe.gameObject().rect.localScale = {0, 0, 1};  // out of the drawing once clear
        });
    }
    _showResult();
}

void OmikujiManager::RetranslateResult() {
    // Before the result is up there is nothing to redo, as _showResult fetches the words in
    // whatever language is set by then.
    if (IsResult()) _showResultWords();
}

// The sign's badge and the card's texts, in the current language.
void OmikujiManager::_showResultWords() {
    const ::SaveData& save = AppManager::SaveData;
    const int sign = int(save.GetSign());
    // The badge sheet is itself translated and so is loaded again on each call. A sign without a
    // picture gives an empty sprite, which SetSprite turns into a transparent slot.
    SetSprite(SignImage, SafeGet(LoadTranslatedSpriteSheet(runtime().resources(), kSignSheet), sign, SpritePtr{}));
    if (SignText) SignText->text = FillIn(Tr("{1}座"), {Tr(SafeGet(SignTexts, sign, ""))});
    if (FlavorText) FlavorText->text = Tr(SafeGet(FlavorTexts, save.FlavorNo, ""));
    if (LuckyItemText) LuckyItemText->text = Tr(SafeGet(LuckyItems, save.LuckyNo, ""));
}

void OmikujiManager::_showResult() {
    const ::SaveData& save = AppManager::SaveData;
    const int fortune = save.Fortune;
    _setBGImage(fortune);
    _setCatImage(fortune);

    Resources& res = runtime().resources();
    // Without an active character the number is -1, the range check fails and both figures keep
    // the sprites they had.
    int charNo = AppManager::ActiveChar ? AppManager::ActiveChar->CharNo() : -1;
    if (ArrayExtension::IsAccess(kFigures, charNo)) {
        SetSprite(SDChar1, res.LoadFromSheet(kFigureAtlas, kFigures[size_t(charNo)][0]));
        SetSprite(SDChar2, res.LoadFromSheet(kFigureAtlas, kFigures[size_t(charNo)][1]));
    }
    _showResultWords();

    // Fortune 2 shows children 0, 1 and 2 and hides the rest, which also clears stars left from an
    // earlier result.
    if (StarsObj)
        for (size_t i = 0; i < StarsObj->childCount(); ++i) SetShown(StarsObj->child(i), int(i) < fortune + 1);

    // The sound names count stars from 1, the stored value from 0: fortune 1-3 is the sound for 2
    // to 4 stars.
    if (fortune == 0) PlaySE("se_luck_1");
    else if (fortune >= 1 && fortune <= 3) PlaySE("se_luck_2_4");
    else if (fortune == 4) PlaySE("se_luck_5");
    char voice[32];
    std::snprintf(voice, sizeof voice, "luck_%02d", fortune + 1);
    PlayVoice(voice, nullptr);
}

// Choosing a picture of the user's own over the real main scene: the
// desktop's chooser first, the app's own paged list of the pictures folder
// when there is none or it does not answer; and photo mode's hint that
// leads there while no picture is kept.
#include "camera/picture_chooser_panel.h"

#include <filesystem>
#include <string>
#include <vector>

#include "app/app_manager.h"
#include "app/photo_hint.h"
#include "camera/camera_manager.h"
#include "camera/picture_import.h"
#include "platform/engine/resources.h"
#include "support/box_layout.h"
#include "support/menu_fixture.h"
#include "support/pictures.h"
#include "ui/dialog.h"

namespace {

constexpr const char* kList = "PictureChooser";
constexpr const char* kButton = "SettingMenu/BGPanel/Sheet/ChoosePhoto";

class PictureChooserTest : public MenuFixture {
protected:
    explicit PictureChooserTest(bool withChooser = false) : MenuFixture("", withChooser) {}

    PictureChooserPanel& List() { return *PictureChooserPanel::Instance; }
    std::string Pictures() const { return t.folder.path + "/Pictures"; }
    // A picture file in the pictures folder (or its album), written a second after the one before.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes, bool album = false) {
        std::string folder = Pictures() + (album ? "/Luminabel" : "");
        std::filesystem::create_directories(folder);
        std::string path = folder + "/" + name;
        WriteBytes(path, bytes);
        MakeOlder(path, 1000 - written_++);
        return path;
    }
    std::string WritePng(const std::string& name, bool album = false) {
        return Write(name, EncodePngRgb(Quarters(320, 240)), album);
    }
    void AskFromTheBackgroundPanel() {
        Tap("SettingMenu/TopPanel/Frame/ScreenPage/BGBtn");
        Run(0.4f);
        Tap(kButton);
        Run(0.4f);
    }
    bool ListShown() { return Obj(kList).activeInHierarchy() && List().Group->alpha == 1; }
    GameObject& Tile(int i) { return Obj(std::string(kList) + "/Frame/Tile" + std::to_string(i)); }
    std::vector<nlohmann::json> PictureEvents() const { return t.trace.FieldsOf("picture"); }
    int ShownTiles() {
        int n = 0;
        for (int i = 0; i < PictureChooserPanel::kPageSize; ++i) n += Tile(i).activeSelf();
        return n;
    }

private:
    int written_ = 0;
};

class DesktopChooserTest : public PictureChooserTest {
protected:
    DesktopChooserTest() : PictureChooserTest(true) {}
};

// Thumbnails are read off the frame loop one at a time; a read that comes
// back after the list closed changes nothing, and the reopened list reads afresh.
TEST_F(PictureChooserTest, ThumbnailsAreReadOffTheFrameLoopOneAtATime) {
    for (int i = 0; i < 3; ++i) WritePng("p" + std::to_string(i) + ".png");
    t.pictures.held = true;
    AskFromTheBackgroundPanel();
    ASSERT_TRUE(ListShown());
    Run(0.5f);
    ASSERT_EQ(t.pictures.asked.size(), 1u);  // the frames go on; the next waits for this one
    EXPECT_EQ(t.pictures.readsOnTheLoop, 0);
    t.pictures.Deliver();
    Run(0.1f);
    EXPECT_TRUE(Tile(0).GetComponentInChildren<Image>(true));
    EXPECT_TRUE(List().Tiles[0].thumb->sprite);
    ASSERT_EQ(t.pictures.asked.size(), 1u);
    EXPECT_FALSE(List().Tiles[1].thumb->sprite);

    List().Close();
    Run(0.5f);
    t.pictures.Deliver();  // comes back to a closed list
    Run(0.1f);
    EXPECT_FALSE(List().Tiles[1].thumb->sprite);
    List().Open();
    for (int i = 0; i < 10 && !List().Tiles[2].thumb->sprite; ++i) {
        Run(0.1f);
        t.pictures.Deliver();
    }
    Run(0.1f);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(List().Tiles[size_t(i)].thumb->sprite) << i;
    EXPECT_EQ(t.pictures.readsOnTheLoop, 0);
}

// More pictures than the list holds: it says how many older ones it leaves out.
TEST_F(PictureChooserTest, TheListSaysHowManyOlderPicturesItLeavesOut) {
    std::filesystem::create_directories(Pictures());
    for (int i = 0; i < 503; ++i) WriteBytes(Pictures() + "/p" + std::to_string(i) + ".png", {'x'});
    AskFromTheBackgroundPanel();
    ASSERT_TRUE(ListShown());
    Text* older = Obj(std::string(kList) + "/Frame/Older").GetComponent<Text>();
    ASSERT_TRUE(older);
    EXPECT_TRUE(older->gameObject().activeSelf());
    EXPECT_EQ(older->text, PictureChooserPanel::OlderText(3, 500));
    EXPECT_NE(older->text.find("3 枚"), std::string::npos) << older->text;
}

TEST_F(PictureChooserTest, WithoutADesktopChooserTheButtonOpensTheAppsOwnList) {
    AskFromTheBackgroundPanel();
    EXPECT_TRUE(ListShown());
    EXPECT_TRUE(SettingMenuManager::IsOpen());  // the list lies over the settings
}

// The desktop's answer: a chosen file opens as camera mode's still,
// Cancelled changes nothing, Unavailable falls back to the app's own list.
TEST_F(DesktopChooserTest, TheDesktopsAnswerDecidesWhatFollows) {
    struct AnswerCase {
        ChooserAnswer answer;
        bool list;
        bool camera;
    };
    const std::string photo = WritePng("chosen.png");
    for (AnswerCase c :
         {AnswerCase{ChooserAnswer::Cancelled, false, false}, AnswerCase{ChooserAnswer::Unavailable, true, false},
          AnswerCase{ChooserAnswer::Chosen, false, true}}) {
        SCOPED_TRACE(ChooserAnswerName(c.answer));
        if (!SettingMenuManager::IsOpen()) {
            menu->Open();
            Run(0.5f);
        }
        AskFromTheBackgroundPanel();
        ASSERT_EQ(t.chooser.titles.size(), 1u);
        EXPECT_EQ(t.chooser.titles.back(), PictureChooserPanel::TITLE);
        EXPECT_FALSE(Obj(kList).activeSelf());  // nothing until the desktop answers
        t.chooser.titles.clear();
        int saves = Saves();
        t.chooser.Answer(c.answer, c.answer == ChooserAnswer::Chosen ? photo : "");
        Run(2);
        EXPECT_EQ(ListShown(), c.list);
        EXPECT_EQ(AppManager::Instance->CurMode() == AppMode::Camera, c.camera);
        EXPECT_EQ(PictureEvents().size(), c.camera ? 1u : 0u);
        EXPECT_EQ(SettingMenuManager::IsOpen(), !c.camera);
        EXPECT_EQ(Saves(), saves);
        if (c.list) {
            rt.input().PressKey(Key::Escape);
            Run(0.4f);
            menu->AppearPanel(SettingMenuManager::Panel::TopPanel);
            Run(0.4f);
        } else if (!c.camera) {
            menu->AppearPanel(SettingMenuManager::Panel::TopPanel);
            Run(0.4f);
        }
    }
    ASSERT_FALSE(PictureEvents().empty());
    EXPECT_EQ(PictureEvents()[0]["file"], photo);
    EXPECT_TRUE(CameraManager::Instance->IsStill());
}

TEST_F(PictureChooserTest, ThirteenPicturesMakeTwoPagesTurnedByTheButtonsAndTheArrows) {
    for (int i = 0; i < 13; ++i) WritePng("p" + std::to_string(i) + ".png", i % 2 == 1);
    AskFromTheBackgroundPanel();
    const std::string page = std::string(kList) + "/Frame/Page";
    EXPECT_EQ(List().FileCount(), 13);
    EXPECT_EQ(List().PageCount(), 2);
    EXPECT_EQ(ShownTiles(), 9);
    EXPECT_EQ(Obj(page).GetComponent<Text>()->text, "1 / 2");
    EXPECT_FALSE(Obj(std::string(kList) + "/Frame/Prev").activeSelf());
    Tap(std::string(kList) + "/Frame/Next");
    Run(0.4f);
    EXPECT_EQ(List().Page(), 1);
    EXPECT_EQ(ShownTiles(), 4);
    EXPECT_EQ(Obj(page).GetComponent<Text>()->text, "2 / 2");
    EXPECT_FALSE(Obj(std::string(kList) + "/Frame/Next").activeSelf());
    rt.input().PressKey(Key::Right);  // past the last page: stays
    Run(0.1f);
    EXPECT_EQ(List().Page(), 1);
    rt.input().PressKey(Key::Left);
    Run(0.4f);
    EXPECT_EQ(List().Page(), 0);
    EXPECT_EQ(ShownTiles(), 9);
    Tap(std::string(kList) + "/Frame/Next");
    Run(0.4f);
    Tap(std::string(kList) + "/Frame/Prev");
    Run(0.4f);
    EXPECT_EQ(List().Page(), 0);
}

// Thumbnails are read for the page shown only, one a frame, and a page seen
// before shows its own again at once.
TEST_F(PictureChooserTest, ThumbnailsAreReadForThePageShownAndKept) {
    for (int i = 0; i < 10; ++i) WritePng("p" + std::to_string(i) + ".png");
    Tap("SettingMenu/TopPanel/Frame/ScreenPage/BGBtn");
    Run(0.4f);
    Tap(kButton);  // its frame reads the first thumbnail
    auto thumbs = [this] {
        int n = 0;
        for (int i = 0; i < PictureChooserPanel::kPageSize; ++i)
            n += Tile(i).activeSelf() && Tile(i).Find("Thumb")->GetComponent<Image>()->sprite != nullptr;
        return n;
    };
    EXPECT_LE(thumbs(), 1);
    Run(3 * TestRuntime::kFrame);
    EXPECT_LE(thumbs(), 4);
    Run(0.4f);
    EXPECT_EQ(thumbs(), 9);
    Image& first = *Tile(0).Find("Thumb")->GetComponent<Image>();
    SpritePtr firstSprite = first.sprite;
    Vec2 fitted = first.gameObject().rect.sizeDelta;  // 320 x 240 within the tile, shape kept
    EXPECT_FLOAT_EQ(fitted.x, 266);
    EXPECT_NEAR(fitted.y, 199.5f, 1);
    List().Step(1);
    EXPECT_EQ(thumbs(), 0);  // page 2's one picture is not read yet
    Run(0.1f);
    EXPECT_EQ(thumbs(), 1);
    List().Step(-1);
    EXPECT_EQ(thumbs(), 9);
    EXPECT_EQ(first.sprite, firstSprite);
}

// A broken file's tile says so over its name; picked, its reason shows in a
// box over the list, which stays for another pick.
TEST_F(PictureChooserTest, AFileThatCannotBeReadShowsAMarkedTileAndItsReasonWhenPicked) {
    std::string good = WritePng("good.png");
    std::string broken = Write("broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
    AskFromTheBackgroundPanel();
    ASSERT_EQ(ShownTiles(), 2);
    int brokenTile = -1;
    for (int i = 0; i < 2; ++i)
        if (Tile(i).Find("Note")->activeSelf()) brokenTile = i;
    ASSERT_NE(brokenTile, -1);
    EXPECT_EQ(Tile(brokenTile).Find("Note")->GetComponent<Text>()->text, "開けない画像\nbroken.png");
    EXPECT_EQ(Tile(brokenTile).Find("Thumb")->GetComponent<Image>()->color.a, 0);
    EXPECT_FALSE(Tile(1 - brokenTile).Find("Note")->activeSelf());
    Tap(Tile(brokenTile));
    Run(0.5f);
    EXPECT_TRUE(ListShown());
    Dialog* box = rt.root().GetComponentInChildren<Dialog>(false);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->MessageText->text.rfind("この画像は開けません:\n", 0), 0u) << box->MessageText->text;
    ASSERT_EQ(PictureEvents().size(), 1u);
    EXPECT_EQ(PictureEvents()[0]["file"], broken);
    // The box takes the tap over the list, and the list is there for the next pick.
    Tap(*box->Select1);
    Run(0.5f);
    EXPECT_EQ(rt.root().GetComponentInChildren<Dialog>(false), nullptr);
    EXPECT_TRUE(ListShown());
    Tap(Tile(1 - brokenTile));
    Run(2);
    EXPECT_FALSE(Obj(kList).activeSelf());
    EXPECT_EQ(AppManager::Instance->CurMode(), AppMode::Camera);
    ASSERT_EQ(PictureEvents().size(), 2u);
    EXPECT_EQ(PictureEvents()[1]["file"], good);
}

// A long name is cut in its middle, so its start and its kind stay in the tile.
TEST_F(PictureChooserTest, ABrokenTilesLongNameIsShortenedToTheTile) {
    Write("IMG_20270104_213000_a_very_long_name_from_a_phone.jpg", {0xFF, 0xD8, 0xFF, 1, 2});
    AskFromTheBackgroundPanel();
    ASSERT_EQ(ShownTiles(), 1);
    Text& note = *Tile(0).Find("Note")->GetComponent<Text>();
    ASSERT_TRUE(note.gameObject().activeSelf());
    const std::string name = note.text.substr(note.text.find('\n') + 1);
    EXPECT_EQ(name.rfind("IMG_", 0), 0u) << name;
    EXPECT_NE(name.find("…"), std::string::npos) << name;
    EXPECT_TRUE(name.ends_with(".jpg")) << name;
    EXPECT_LE(note.PreferredWidth(), note.gameObject().rect.sizeDelta.x);
    EXPECT_LE(note.PreferredHeight(), note.gameObject().rect.sizeDelta.y);
}

TEST_F(PictureChooserTest, APickedTileOpensItsPictureAsTheCamerasStill) {
    WritePng("old.png");
    std::string newest = WritePng("new.png", true);
    AskFromTheBackgroundPanel();
    Tap(Tile(0));  // newest first
    Run(2);
    EXPECT_FALSE(Obj(kList).activeSelf());
    EXPECT_FALSE(SettingMenuManager::IsOpen());
    EXPECT_EQ(AppManager::Instance->CurMode(), AppMode::Camera);
    EXPECT_TRUE(CameraManager::Instance->IsStill());
    ASSERT_EQ(PictureEvents().size(), 1u);
    EXPECT_EQ(PictureEvents()[0]["file"], newest);
}

TEST_F(PictureChooserTest, AnEmptyFolderSaysWhereToPutPictures) {
    AskFromTheBackgroundPanel();
    GameObject& empty = Obj(std::string(kList) + "/Frame/Empty");
    EXPECT_TRUE(empty.activeSelf());
    EXPECT_EQ(empty.GetComponent<Text>()->text, PictureChooserPanel::EMPTY_MESSAGE);
    EXPECT_EQ(ShownTiles(), 0);
    for (const char* hidden : {"Page", "Prev", "Next"})
        EXPECT_FALSE(Obj(std::string(kList) + "/Frame/" + hidden).activeSelf()) << hidden;
    WritePng("later.png");  // a picture put there shows at the next opening
    rt.input().PressKey(Key::Escape);
    Run(0.4f);
    Tap(kButton);
    Run(0.4f);
    EXPECT_FALSE(empty.activeSelf());
    EXPECT_EQ(ShownTiles(), 1);
}

// Escape and 閉じる close the list and leave the settings where they were;
// Tab visits only the list while it shows.
TEST_F(PictureChooserTest, EscapeAndCloseLeaveTheSettingsAsTheyWere) {
    for (int i = 0; i < 12; ++i) WritePng("p" + std::to_string(i) + ".png");
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "escape" : "close");
        if (menu->ActivePanel() != int(SettingMenuManager::Panel::BGPanel)) AskFromTheBackgroundPanel();
        else Tap(kButton), Run(0.4f);
        ASSERT_TRUE(ListShown());
        for (Component* c : rt.focus().Reachable())
            EXPECT_EQ(c->gameObject().Path().rfind("PictureChooser/", 0), 0u) << c->gameObject().Path();
        EXPECT_EQ(rt.focus().Reachable().size(), size_t(PictureChooserPanel::kPageSize + 2));  // tiles, next, close
        if (escape) rt.input().PressKey(Key::Escape);
        else Tap(std::string(kList) + "/Frame/CloseBtn");
        Run(0.4f);
        EXPECT_FALSE(Obj(kList).activeSelf());
        EXPECT_TRUE(SettingMenuManager::IsOpen());
        EXPECT_EQ(menu->ActivePanel(), int(SettingMenuManager::Panel::BGPanel));
    }
    EXPECT_EQ(AppManager::Instance->CurMode(), AppMode::Game);
}

TEST_F(PictureChooserTest, TheKeyboardAloneChoosesAPicture) {
    std::string only = WritePng("only.png");
    AskFromTheBackgroundPanel();
    rt.input().PressKey(Key::Tab);
    Run(0.1f);
    EXPECT_EQ(rt.focus().Current(), Tile(0).GetComponent<PictureChooserButtons>());
    rt.input().PressKey(Key::Return);
    Run(2);
    ASSERT_EQ(PictureEvents().size(), 1u);
    EXPECT_EQ(PictureEvents()[0]["file"], only);
}

// Space on 次へ turns to the last page, where 次へ goes: the focus moves on
// to 前へ, so Space turns back.
TEST_F(PictureChooserTest, TheFocusStaysOnAPageButtonAsTheyComeAndGo) {
    for (int i = 0; i < 10; ++i) WritePng("p" + std::to_string(i) + ".png");
    AskFromTheBackgroundPanel();
    Component* next = Obj(std::string(kList) + "/Frame/Next").GetComponent<PictureChooserButtons>();
    Component* prev = Obj(std::string(kList) + "/Frame/Prev").GetComponent<PictureChooserButtons>();
    rt.input().PressKey(Key::BackTab);  // from the end: 閉じる, then 次へ
    rt.input().PressKey(Key::BackTab);
    Run(0.1f);
    ASSERT_EQ(rt.focus().Current(), next);
    rt.input().PressKey(Key::Space);
    Run(0.4f);
    EXPECT_EQ(List().Page(), 1);
    EXPECT_EQ(rt.focus().Current(), prev);
    EXPECT_TRUE(rt.focus().IsReachable(*prev));
    rt.input().PressKey(Key::Space);
    Run(0.4f);
    EXPECT_EQ(List().Page(), 0);
    EXPECT_EQ(rt.focus().Current(), next);
}

// A file dropped on the window while the list shows opens as any drop does,
// with the list out of its way; a closed list lets go of its thumbnails.
TEST_F(PictureChooserTest, ADropWhileTheListShowsClosesItAndOpensTheDroppedPicture) {
    WritePng("listed.png");
    std::string dropped = Write("dropped.png", EncodePngRgb(Quarters(200, 300)));
    std::filesystem::rename(dropped, t.folder.path + "/dropped.png");
    dropped = t.folder.path + "/dropped.png";
    AskFromTheBackgroundPanel();
    ASSERT_TRUE(ListShown());
    rt.input().DropFile(dropped);
    Run(2);
    EXPECT_FALSE(Obj(kList).activeSelf());
    EXPECT_EQ(AppManager::Instance->CurMode(), AppMode::Camera);
    ASSERT_EQ(PictureEvents().size(), 1u);
    EXPECT_EQ(PictureEvents()[0]["file"], dropped);
    EXPECT_EQ(Tile(0).Find("Thumb")->GetComponent<Image>()->sprite, nullptr);
}

// --- photo mode's hint ----------------------------------------------------------------------

class PhotoHintTest : public PictureChooserTest {
protected:
    void SetUp() override {
        PictureChooserTest::SetUp();
        menu->Close();
        Run(0.5f);
    }
    GameObject& Hint() { return Obj("UIFadeGroup/PhotoHint/Button"); }
    void ToPhoto() {
        AppManager::Instance->SetMode(AppMode::Photo);
        Run(0.1f);
    }
};

TEST_F(PhotoHintTest, ShowsOnlyInPhotoModeWhileNoPictureIsKept) {
    EXPECT_FALSE(Hint().activeInHierarchy());  // the clock
    ToPhoto();
    EXPECT_TRUE(Hint().activeInHierarchy());
    AppManager::SaveData.PhotoScale = 1;  // a picture kept
    Run(0.1f);
    EXPECT_FALSE(Hint().activeInHierarchy());
    AppManager::Instance->ClearPhotoBG();  // deleted again
    Run(0.1f);
    EXPECT_TRUE(Hint().activeInHierarchy());
    AppManager::Instance->SetMode(AppMode::Game);
    Run(0.1f);
    EXPECT_FALSE(Hint().activeInHierarchy());
}

TEST_F(PhotoHintTest, NamesThePointerAndAPressOpensTheList) {
    ToPhoto();
    Text& label = *Obj("UIFadeGroup/PhotoHint/Button/Label").GetComponent<Text>();
    EXPECT_EQ(label.text, PhotoHint::TEXT_TOUCH);
    rt.input().SetPointerIsMouse(true);
    Run(0.1f);
    EXPECT_EQ(label.text, PhotoHint::TEXT_MOUSE);
    Tap(Hint());
    Run(0.4f);
    EXPECT_TRUE(ListShown());
    EXPECT_EQ(AppManager::Instance->CurMode(), AppMode::Photo);
}

// Opened from photo mode, the list asks for frames only while it reads its
// page; once the page is whole it waits for the user.
TEST_F(PhotoHintTest, AWholePageCostsNoFrames) {
    for (int i = 0; i < 4; ++i) WritePng("p" + std::to_string(i) + ".png");
    ToPhoto();
    Tap(Hint());
    EXPECT_EQ(rt.NextTimedWork(), 0);  // reading, and the fade
    Run(1);
    ASSERT_TRUE(ListShown());
    EXPECT_GT(rt.NextTimedWork(), 0.1);
}

// The hint lies clear of the switch, the share button and every small figure
// photo mode may show (the figures' sizes from the built atlas).
TEST_F(PhotoHintTest, CoversNeitherHerNorTheControls) {
    ToPhoto();
    Rect hint = CanvasRect(Hint());
    for (const char* control : {"UIFadeGroup/SwitchBtn", "UIFadeGroup/ShareBtn"})
        EXPECT_FALSE(Overlaps(hint, CanvasRect(Obj(control)))) << control;
    EXPECT_GE(hint.x, 0);
    EXPECT_LE(hint.x + hint.w, 1080);
    Resources assets(LUMINABEL_ASSET_DIR);
    auto figures = assets.LoadSpriteSheet("SDAtlas/SD");
    if (figures.empty()) GTEST_SKIP() << "assets not built";
    for (const SpritePtr& sprite : figures) {
        if (!sprite) continue;
        Vec2 size = sprite->size();
        Rect figure{540 - size.x / 2, 960 - size.y / 2, size.x, size.y};  // centred, as photo mode shows it
        EXPECT_FALSE(Overlaps(hint, figure)) << sprite->name();
    }
}

// Every text these screens show fits its rectangle.
TEST_F(PhotoHintTest, EveryTextFitsItsPlace) {
    struct TextCase {
        const char* path;
        const char* text;
    };
    const TextCase cases[] = {
        {"UIFadeGroup/PhotoHint/Button/Label", PhotoHint::TEXT_TOUCH},
        {"UIFadeGroup/PhotoHint/Button/Label", PhotoHint::TEXT_MOUSE},
        {"PictureChooser/Frame/Empty", PictureChooserPanel::EMPTY_MESSAGE},
        {"PictureChooser/Frame/Tile0/Note", PictureChooserPanel::BROKEN_TILE},
        {"PictureChooser/Frame/Title", PictureChooserPanel::TITLE},
        {"SettingMenu/BGPanel/Sheet/ChoosePhoto/Label", PictureChooserPanel::TITLE},
        {"PictureChooser/Frame/Page", "99 / 99"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        Text& text = *Obj(c.path).GetComponent<Text>();
        text.text = c.text;
        Vec2 place = text.gameObject().rect.sizeDelta;
        EXPECT_LE(text.PreferredWidth(), place.x);
        EXPECT_LE(text.PreferredHeight(), place.y);
    }
}

}  // namespace

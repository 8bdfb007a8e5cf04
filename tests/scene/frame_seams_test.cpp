// Nine-sliced frames of the real screens drawn at several window sizes: where
// two slices meet, no row or column of pixels may stand out from its
// neighbours (a gap showing what lies beneath, or a doubled translucent
// line). Each frame is drawn over what lies beneath it, without what lies on
// top, so only the frame's own pixels are judged.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/font_library.h"
#include "platform/render/image_mesh.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/visible_tree.h"
#include "platform/services/share_sheet.h"
#include "support/menu_fixture.h"
#include "ui/dialog.h"

namespace {

using Panel = SettingMenuManager::Panel;

// A window size in pixels, passed to LinesOf to scale canvas units to the target.
struct Size {
    int w, h;
};
// 601 x 1069 is not exactly 9:16 and has odd sides, so its two axes scale a 9:16 canvas by
// slightly different fractions and slice edges tend to fall between pixels, where a gap or an
// overlap shows.
constexpr Size kSeamSizes[] = {{1080, 1920}, {540, 960}, {720, 1280}, {601, 1069}};

// Off by more than this (summed over r, g and b) from both neighbours, which
// are close to each other: a line that is not in the picture.
constexpr int kStandsOut = 9;

// A tightly packed copy of the render target, four bytes a pixel, row 0 at the top. Diff sums the
// differences of red, green and blue, from 0 to 765, and ignores alpha. It checks no bounds, so
// callers keep both points inside w and h.
struct Pixels {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    int Diff(int x0, int y0, int x1, int y1) const {
        const uint8_t* a = &rgba[(size_t(y0) * w + x0) * 4];
        const uint8_t* b = &rgba[(size_t(y1) * w + x1) * 4];
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    }
};

// The target pixel lines (x, then y) where a sliced image's pieces meet.
struct SliceLines {
    // Only the inner lines stay in the sets, since a frame's outer edge is meant to differ from
    // its surroundings. The four bounds are in target pixels with y growing downwards, so top is
    // less than bottom.
    std::set<float> xs, ys;
    float left, right, top, bottom;
};

// Builds the image's mesh and scales its points to the target; their distinct x and y values are
// the slice edges. Returns nothing for an empty mesh, or for an image that is rotated, skewed,
// mirrored or of zero scale, because its edges would not be plain rows and columns in this order.
std::optional<SliceLines> LinesOf(const VisibleItem& item, Size size, Vec2 canvas) {
    const Affine2& m = item.world;
    if (std::fabs(m.b) > 1e-6f || std::fabs(m.c) > 1e-6f || m.a <= 0 || m.d <= 0) return std::nullopt;
    std::vector<MeshPoint> mesh;
    BuildImageMesh(*item.image, item.local, mesh);
    if (mesh.empty()) return std::nullopt;
    float sx = float(size.w) / canvas.x, sy = float(size.h) / canvas.y;
    SliceLines lines{{}, {}, INFINITY, -INFINITY, INFINITY, -INFINITY};
    for (const MeshPoint& p : mesh) {
        Vec2 w = m.Apply(p.position);
        // Canvas y grows upwards and pixel rows count downwards, hence the flip. On a 1080 x 1920
        // canvas drawn at 540 x 960, the point (200, 1720) lands on x 100, y 100.
        float x = w.x * sx, y = (canvas.y - w.y) * sy;
        lines.xs.insert(x);
        lines.ys.insert(y);
        lines.left = std::min(lines.left, x);
        lines.right = std::max(lines.right, x);
        lines.top = std::min(lines.top, y);
        lines.bottom = std::max(lines.bottom, y);
    }
    // Erasing by exact float value works because each bound is a copy of a value inserted above.
    lines.xs.erase(lines.left);
    lines.xs.erase(lines.right);
    lines.ys.erase(lines.top);
    lines.ys.erase(lines.bottom);
    return lines;
}

// Rows near `y` (columns near `x` when `vertical`) of which most pixels
// between `from` and `to` stand out from the pixels on either side.
std::vector<int> LinesStandingOut(const Pixels& p, float at, float from, float to, float lo, float hi, bool vertical) {
    std::vector<int> found;
    // Three pixels are dropped at each end to keep the frame's own ends out of the count. A span
    // from 10 to 110 is judged over pixels 13 to 106; with fewer than 8 left there is too little
    // to judge.
    int a = std::max(int(std::ceil(from)) + 3, 0), b = std::min(int(std::floor(to)) - 3, vertical ? p.h : p.w);
    if (b - a < 8) return found;
    int centre = int(std::lround(at));
    for (int line = centre - 2; line <= centre + 1; ++line) {
        // Both neighbours must lie inside the frame as well as the target: next to the frame's
        // edge the comparison would be with what is outside it, and beyond the target Diff would
        // read past the buffer.
        if (line - 1 < std::ceil(lo) || line + 1 >= std::floor(hi) || line - 1 < 0 ||
            line + 1 >= (vertical ? p.w : p.h))
            continue;
        int out = 0;
        for (int i = a; i < b; ++i) {
            auto d = [&](int l0, int l1) { return vertical ? p.Diff(l0, i, l1, i) : p.Diff(i, l0, i, l1); };
            if (d(line, line - 1) > kStandsOut && d(line, line + 1) > kStandsOut &&
                d(line - 1, line + 1) <= kStandsOut / 2)
                ++out;
        }
        // More than half is needed: of 94 pixels judged, 48 make a line and 47 do not.
        if (out * 2 > b - a) found.push_back(line);
    }
    return found;
}

// Declared ahead because Screen's function takes the fixture, while the fixture needs the complete
// Screen as its parameter type.
class FrameSeamsTest;
struct Screen {
    const char* name;
    std::function<void(FrameSeamsTest&)> open;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in Screen's namespace;
// without it a parameter would be printed as raw bytes.
void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

// Each screen gets a fresh fixture, so one screen's opening steps can't affect another's.
class FrameSeamsTest : public MenuFixture, public ::testing::WithParamInterface<Screen> {
protected:
    FrameSeamsTest() : MenuFixture(LUMINABEL_ASSET_DIR) {}
    // Every seam of every upright sliced image on screen, at each size.
    std::vector<std::string> Seams() {
        std::vector<VisibleItem> items;
        CollectVisible(rt.root(), kAllLayers, items);
        const Vec2 canvas = rt.referenceResolution();
        std::vector<std::string> seams;
        int frames = 0;
        // The visible items are collected once, in canvas units, and only the scaling changes from
        // size to size.
        for (Size size : kSeamSizes) {
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size.w, size.h, 32, SDL_PIXELFORMAT_RGBA32);
            SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
            EXPECT_TRUE(renderer);
            if (!renderer) {
                if (surface) SDL_FreeSurface(surface);
                return {"no renderer"};
            }
            {
                // The inner block ends the SceneRenderer's life before the SDL renderer it draws
                // with is destroyed.
                SceneRenderer scene(renderer, fonts);
                const SDL_Rect all{0, 0, size.w, size.h};
                Pixels p{size.w, size.h, std::vector<uint8_t>(size_t(size.w) * size.h * 4)};
                for (size_t k = 0; k < items.size(); ++k) {
                    const VisibleItem& item = items[k];
                    if (!item.image || !item.image->sliced || !item.image->sprite) continue;
                    std::optional<SliceLines> lines = LinesOf(item, size, canvas);
                    if (!lines) continue;
                    ++frames;
                    // Relies on the items being in drawing order: everything up to and including
                    // item k is what lies beneath the frame, plus the frame itself.
                    std::vector<VisibleItem> upTo(items.begin(), items.begin() + long(k) + 1);
                    SDL_Rect area = scene.Bounds(item, all, canvas);
                    scene.Draw(upTo, all, canvas, &area);
                    // RGBA32 names the byte order, so Diff finds red first on any machine. The
                    // whole target is read, which lets pixel lines be used as indices without an
                    // offset.
                    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, p.rgba.data(), size.w * 4);
                    auto report = [&](const char* what, int line) {
                        std::ostringstream s;
                        s << size.w << "x" << size.h << " " << item.object->Path() << ": " << what << " " << line;
                        seams.push_back(s.str());
                    };
                    for (float y : lines->ys)
                        for (int row :
                             LinesStandingOut(p, y, lines->left, lines->right, lines->top, lines->bottom, false))
                            report("row", row);
                    for (float x : lines->xs)
                        for (int col :
                             LinesStandingOut(p, x, lines->top, lines->bottom, lines->left, lines->right, true))
                            report("column", col);
                }
            }
            SDL_DestroyRenderer(renderer);
            SDL_FreeSurface(surface);
        }
        // Without this, a screen that failed to open or lost its sliced images would pass with
        // nothing judged.
        EXPECT_GT(frames, 0) << "no sliced frame on this screen";
        return seams;
    }
    FontLibrary fonts;

public:
    // The screens' lambdas run outside the class, so the steps they call have to be public.
    void Settle(float seconds) { Run(seconds); }
    void ShowPanel(Panel panel) {
        menu->AppearPanel(panel);
        Settle(1);
    }
    void Page(const char* tab) {
        Tap(std::string("SettingMenu/TopPanel/Frame/") + tab);
        Settle(0.5f);
    }
    // Opens either kind of message box over the settings' top panel. A failed assertion here
    // returns from Box alone; the test is marked failed, but its body goes on to Seams.
    void Box(bool twoButtons) {
        ASSERT_TRUE(DialogManager::Instance);
        GameObject& top = Obj("SettingMenu/TopPanel");
        if (twoButtons)
            DialogManager::Instance->CreateYesNo(top, {0, -400}, "撮影した写真を削除します。\nよろしいですか？",
                                                 [](bool) {});
        else
            DialogManager::Instance->Create(top, {0, -400}, "アラームが鳴る時刻になると\n通知でお知らせします。",
                                            "はい", {}, TextAnchor::MiddleCenter, 40, 150);
        Settle(1);
    }
    // The pickers are on the clock page, so that tab is shown first. `row` is the object's name in
    // the path, such as "Alarm" or "Birthday".
    void Picker(const char* row) {
        Page("ClockTab");
        Tap(std::string("SettingMenu/TopPanel/Frame/ClockPage/") + row + "/Picker");
        Settle(1);
    }
    void ShareSheet() {
        sheet.emplace(std::vector<ShareTarget>{{"テキストをコピー", "Clipboard", "", nullptr},
                                               {"画像を保存", "Gallery", "", nullptr},
                                               {"キャンセル", "", "", nullptr}});
        sheet->Attach(&rt);
        sheet->Open({{}, "ルミナベル", "ただ今、7時5分だぞ。", ""}, [](ShareStatus, const std::string&) {});
        Settle(1);
    }
    // Held by the fixture because the sheet must still exist when Seams draws, after ShareSheet
    // has returned. It is empty for the other screens.
    std::optional<ModalShareSheet> sheet;
};

// The seams are gathered into one message, so a single run names each line found with its window
// size and object.
TEST_P(FrameSeamsTest, SlicesMeetWithoutALine) {
    ASSERT_TRUE(fonts.ok()) << fonts.error();
    GetParam().open(*this);
    std::vector<std::string> seams = Seams();
    std::string list;
    for (const std::string& s : seams) list += "\n  " + s;
    EXPECT_TRUE(seams.empty()) << seams.size() << " lines where slices meet:" << list;
}

// The names become the end of the test's name, as in
// Screens/FrameSeamsTest.SlicesMeetWithoutALine/YesNoBox, so they must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Screens, FrameSeamsTest,
    ::testing::Values(Screen{"YesNoBox", [](FrameSeamsTest& f) { f.Box(true); }},
                      Screen{"OneButtonBox", [](FrameSeamsTest& f) { f.Box(false); }},
                      Screen{"TimePicker", [](FrameSeamsTest& f) { f.Picker("Alarm"); }},
                      Screen{"DayPicker", [](FrameSeamsTest& f) { f.Picker("Birthday"); }},
                      Screen{"ScreenPage", [](FrameSeamsTest& f) { f.Page("ScreenTab"); }},
                      Screen{"ClockPage", [](FrameSeamsTest& f) { f.Page("ClockTab"); }},
                      Screen{"AppPage", [](FrameSeamsTest& f) { f.Page("AppTab"); }},
                      Screen{"BGPanel", [](FrameSeamsTest& f) { f.ShowPanel(Panel::BGPanel); }},
                      Screen{"CharaPanel", [](FrameSeamsTest& f) { f.ShowPanel(Panel::CharaPanel); }},
                      Screen{"ClothPanel", [](FrameSeamsTest& f) { f.ShowPanel(Panel::ClothPanel); }},
                      Screen{"OptionPanel", [](FrameSeamsTest& f) { f.ShowPanel(Panel::OptionPanel); }},
                      Screen{"PosePanel", [](FrameSeamsTest& f) { f.ShowPanel(Panel::PosePanel); }},
                      Screen{"FacePanel", [](FrameSeamsTest& f) { f.ShowPanel(Panel::FacePanel); }},
                      Screen{"ShareSheet", [](FrameSeamsTest& f) { f.ShareSheet(); }}),
    [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

}  // namespace

// What each of a window's buffers gets copied and damaged when it goes out:
// only its stale part, whichever buffers the compositor holds meanwhile.
#include <gtest/gtest.h>

#include <vector>

#include "platform/desktop/buffer_damage.h"

namespace {

// One step: the frame changed in `changed`, then buffer `send` (-1: a new
// one) went out, copied `copy` and damaged `damage`.
struct Step {
    SDL_Rect changed;
    // Buffers are numbered from 0 in the order they were added.
    int send;
    SDL_Rect copy, damage;
};

struct DamageCase {
    const char* name;
    std::vector<Step> steps;
};

constexpr SDL_Rect kWhole{0, 0, 540, 960};
constexpr SDL_Rect kDigits{400, 150, 80, 60};
constexpr SDL_Rect kHand{100, 500, 40, 40};
constexpr SDL_Rect kNone{0, 0, 0, 0};
constexpr int kNew = -1;

// Empty rectangles count as equal wherever they lie, since their position means nothing.
bool Same(const SDL_Rect& a, const SDL_Rect& b) {
    if (SDL_RectEmpty(&a) && SDL_RectEmpty(&b)) return true;
    return SDL_RectEquals(&a, &b);
}

std::string Show(const SDL_Rect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h);
}

TEST(BufferDamage, CopiesOnlyWhatEachBufferLacksAndDamagesOnlyWhatChanged) {
    // In the case of two buffers in turn, buffer 0 misses the digits while buffer 1 goes out. When
    // it is sent with the hand it must be copied both: x from 100 to 480 and y from 150 to 540, so
    // {100, 150, 380, 390}. The damage is the hand alone, as the digits were already shown. In the
    // cut case, 500 + 100 passes the width of 540, which leaves 40, and 900 + 100 passes the
    // height of 960, which leaves 60.
    const DamageCase cases[] = {
        {"the first frame fills a new buffer", {{kWhole, kNew, kWhole, kWhole}}},
        {"one buffer released each second: a tick copies and damages its digits",
         {{kWhole, kNew, kWhole, kWhole}, {kDigits, 0, kDigits, kDigits}, {kDigits, 0, kDigits, kDigits}}},
        {"two buffers in turn: each also gets the change it missed",
         {{kWhole, kNew, kWhole, kWhole},
          {kDigits, kNew, kWhole, kDigits},
          {kHand, 0, {100, 150, 380, 390}, kHand},
          {kDigits, 1, {100, 150, 380, 390}, kDigits}}},
        {"a change off the frame is cut to it",
         {{kWhole, kNew, kWhole, kWhole}, {{500, 900, 100, 100}, 0, {500, 900, 40, 60}, {500, 900, 40, 60}}}},
        {"nothing changed: nothing to copy or damage", {{kWhole, kNew, kWhole, kWhole}, {kNone, 0, kNone, kNone}}},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        BufferDamage book;
        book.Resize(kWhole.w, kWhole.h);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            // The change is noted before a buffer is added or taken, so it counts for the one
            // going out. A new buffer holds nothing and needs the whole frame copied, even when
            // only the digits are damaged.
            book.Changed(s.changed);
            int buffer = s.send == kNew ? book.AddBuffer() : s.send;
            BufferDamage::Send sent = book.Take(buffer);
            EXPECT_TRUE(Same(sent.copy, s.copy)) << Show(sent.copy);
            EXPECT_TRUE(Same(sent.damage, s.damage)) << Show(sent.damage);
        }
    }
}

TEST(BufferDamage, AFrameThatCouldNotGoOutIsDamagedWithTheNext) {
    BufferDamage book;
    book.Resize(kWhole.w, kWhole.h);
    book.Take(book.AddBuffer());
    // With no Take in between, the changes add up to the one rectangle around both.
    book.Changed(kDigits);  // every buffer held: not sent
    book.Changed(kHand);
    BufferDamage::Send sent = book.Take(0);
    const SDL_Rect both{100, 150, 380, 390};
    EXPECT_TRUE(Same(sent.damage, both)) << Show(sent.damage);
    EXPECT_TRUE(Same(sent.copy, both)) << Show(sent.copy);
}

TEST(BufferDamage, ANewSizeStartsOverWithNoBuffers) {
    BufferDamage book;
    book.Resize(kWhole.w, kWhole.h);
    book.Take(book.AddBuffer());
    // The old buffers are forgotten and the whole new area counts as changed, so no call to
    // Changed is needed before the next Take.
    book.Resize(720, 1280);
    EXPECT_EQ(book.buffers(), 0);
    BufferDamage::Send sent = book.Take(book.AddBuffer());
    const SDL_Rect all{0, 0, 720, 1280};
    EXPECT_TRUE(Same(sent.copy, all)) << Show(sent.copy);
    EXPECT_TRUE(Same(sent.damage, all)) << Show(sent.damage);
}

TEST(BufferDamage, AnUnknownBufferGetsNothing) {
    BufferDamage book;
    book.Resize(kWhole.w, kWhole.h);
    // No buffer has been added yet, so even 0 is unknown here.
    for (int buffer : {-1, 0, 3}) {
        BufferDamage::Send sent = book.Take(buffer);
        EXPECT_TRUE(SDL_RectEmpty(&sent.copy));
        EXPECT_TRUE(SDL_RectEmpty(&sent.damage));
    }
}

}  // namespace

// Line breaking: Japanese anywhere, Latin words and links whole.
#include "platform/engine/text_wrap.h"

#include <gtest/gtest.h>

#include "support/test_runtime.h"

namespace {

struct WrapCase {
    const char* text;
    float width;
    const char* wrapped;
};

// At size 40: 40 px a Japanese character, 20 px a Latin one.
template<size_t N> void ExpectWrapped(const WrapCase (&cases)[N]) {
    FixedFontMetrics fonts;
    for (const WrapCase& c : cases) EXPECT_EQ(WrapText(fonts, c.text, 40, false, c.width), c.wrapped) << c.text;
}

TEST(TextWrap, WordsLinksAndHashtagsMoveToTheNextLineWhole) {
    const WrapCase cases[] = {
        {"あいう abcdefgh", 200, "あいう\nabcdefgh"},
        {"ただ今 #ミモザ工房", 240, "ただ今\n#ミモザ工房"},
        {"あいうえおかき", 200, "あいうえお\nかき"},  // Japanese breaks anywhere
        // A link wider than a line breaks after a slash, never inside a word.
        {"ただ今 https://example.org/luminabel", 400, "ただ今\nhttps://example.org/\nluminabel"},
        {"https://mimoza-koubou.example/luminabel", 400, "https://mimoza-\nkoubou.example/\nluminabel"},
        {"abcdefghij", 100, "abcde\nfghij"},  // a word wider than a line and no sign to break after
        {"ab\ncd ef", 100, "ab\ncd ef"},
        {"あい   うえ", 120, "あい\nうえ"},
    };
    ExpectWrapped(cases);
}

TEST(TextWrap, AJapaneseLineFullInsideAPhraseBreaksWhereThePhraseBegan) {
    const WrapCase cases[] = {
        // Full at 画像: the line goes back to the colon rather than cut "…の画像 / ではありません".
        {"この画像は開けません: PNG・JPEG・WebPの画像ではありません", 860,
         "この画像は開けません:\nPNG・JPEG・WebPの画像ではありません"},
        {"ファイルが壊れているか、途中で切れています", 400, "ファイルが壊れている\nか、途中で切れていま\nす"},
        {"ファイルが壊れているか、途中で切れています", 520, "ファイルが壊れているか、\n途中で切れています"},
        // An opening bracket starts its phrase.
        {"小さすぎます（64×64ピクセル以上）", 600, "小さすぎます\n（64×64ピクセル以上）"},
        // A comma or a stop never starts a line: the character before it comes down with it.
        {"あいうえお、かき", 200, "あいうえ\nお、かき"},
        {"あいうえお。", 200, "あいうえ\nお。"},
        // A phrase end too near the line's start is no place to break.
        {"あ、いうえおかきくけこさし", 400, "あ、いうえおかきくけ\nこさし"},
    };
    ExpectWrapped(cases);
}

}  // namespace

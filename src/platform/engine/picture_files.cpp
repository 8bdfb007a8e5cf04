/*
 * Maps each picture problem to a Japanese sentence for the user; None gives an empty string.
 */
#include "platform/engine/picture_files.h"

const char* PictureProblemText(PictureProblem problem) {
    switch (problem) {
    case PictureProblem::None: return "";
    case PictureProblem::Missing: return "ファイルが見つかりません";
    case PictureProblem::Folder: return "フォルダです";
    case PictureProblem::NotRegular: return "ふつうのファイルではありません";
    case PictureProblem::NotPicture: return "PNG・JPEG・WebPの画像ではありません";
    case PictureProblem::Damaged: return "ファイルが壊れているか、途中で切れています";
    case PictureProblem::TooSmall: return "小さすぎます（64×64ピクセル以上の画像を選んでください）";
    case PictureProblem::TooLarge: return "大きすぎます";
    // Shares the general text after the switch with values outside the enum.
    case PictureProblem::Unreadable: break;
    }
    return "読み込めません";
}

/*
 * Gives the user's wording for a picture problem; None yields an empty string.
 */
#include "platform/engine/picture_files.h"
#include "platform/engine/translation.h"

const char* PictureProblemText(PictureProblem problem) {
    switch (problem) {
    case PictureProblem::None: return "";
    case PictureProblem::Missing: return TrNoop("ファイルが見つかりません");
    case PictureProblem::Folder: return TrNoop("フォルダです");
    case PictureProblem::NotRegular: return TrNoop("ふつうのファイルではありません");
    case PictureProblem::NotPicture: return TrNoop("PNG・JPEG・WebPの画像ではありません");
    case PictureProblem::Damaged: return TrNoop("ファイルが壊れているか、途中で切れています");
    case PictureProblem::TooSmall: return TrNoop("小さすぎます（64×64ピクセル以上の画像を選んでください）");
    case PictureProblem::TooLarge: return TrNoop("大きすぎます");
    // Leaves the switch instead of returning, so a value outside the enum also ends at the general
    // text below, with no default case.
    case PictureProblem::Unreadable: break;
    }
    return TrNoop("読み込めません");
}

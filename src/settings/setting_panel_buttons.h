// The navigation buttons of the settings panels: next, back and close,
// the ways into the pickers and the photo reset.
#pragma once
#include "platform/engine/translation.h"
#include "ui/image_button.h"

class SettingPanelButtons : public ImageButton {
public:
    enum class Type {
        デフォルト_何もしない = 0,
        キャラ変更 = 1,
        背景変更 = 2,
        閉じる = 3,
        背景変更_戻る = 4,
        背景変更_次へ = 5,
        時計設定_アラーム時刻 = 6,
        時計設定_誕生日ボイス = 7,
        キャラ選択_戻る = 8,
        キャラ選択_次へ = 9,
        服装選択_戻る = 10,
        服装選択_次へ = 11,
        オプション選択_戻る = 12,
        オプション選択_次へ = 13,
        ポーズ選択_戻る = 14,
        ポーズ選択_次へ = 15,
        表情選択_戻る = 16,
        表情選択_次へ = 17,
        アプリ設定_Photoリセット = 18,
    };

    static constexpr const char* PHOTO_RESET_MESSAGE = TrNoop("撮影した写真を削除します。\nよろしいでしょうか？");

    Type type = Type::デフォルト_何もしない;  // set by the scene

    void Exec() override;

    // Only character 3 has options, and only in cloth 1.
    static bool HasOptionPanel();
    // The answer of the photo reset dialog: yes forgets the kept picture and saves.
    static void _onPhotoReset(int answer);

private:
    static constexpr float kRowGap = 10;  // between this row and the box it opens
    void _openPhotoResetDialog() const;
};

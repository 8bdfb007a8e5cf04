// The keep-as-background button of camera mode: after a yes, the taken
// picture becomes the photo background, with the photo character standing
// where she stood over it.
#pragma once
#include "platform/engine/translation.h"
#include "ui/image_button.h"

class SaveButton : public ImageButton {
public:
    static constexpr const char* MESSAGE = TrNoop("時計の背景に設定します。\nよろしいですか？");
    static constexpr const char* FAILED_MESSAGE = TrNoop("背景を保存できませんでした。");

    void Exec() override;
    void _onAnswer(int answer);
};

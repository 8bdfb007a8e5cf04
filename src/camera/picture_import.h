// A picture file of the user's own brought in (dropped on the window or
// chosen): it opens in camera mode as a still in place of the stream, where
// she is placed over it and it is kept or shared as a taken picture is. A
// file that cannot be used gets a box saying why, and changes nothing.
#pragma once
#include <string>

#include "platform/engine/object.h"

class PictureImport : public Component {
public:
    static inline PictureImport* Instance = nullptr;
    static constexpr const char* FAILED_MESSAGE = "この画像は開けません: ";

    // False when the app cannot take a picture now (a fade, an open box); a
    // file that cannot be used is taken, and gets its box.
    bool Open(const std::string& path);

    void Awake() override { Instance = this; }
    void OnDestroy() override;
    void Update() override;  // takes the files dropped on the window

private:
    bool _busy(std::string* why) const;
    void _refuse(const std::string& path, const struct LoadedPicture& loaded);
};

// A picture file of the user's own brought in (dropped on the window or
// chosen): it opens in camera mode as a still in place of the stream, where
// she is placed over it and it is kept or shared as a taken picture is. A
// file that cannot be used gets a box saying why, and changes nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/translation.h"

class PictureImport : public Component {
public:
    static inline PictureImport* Instance = nullptr;
    static constexpr const char* FAILED_MESSAGE = TrNoop("この画像は開けません: ");

    // False when the app cannot take a picture now (a fade, an open box); a
    // file that cannot be used is taken, and gets its box. The file is read
    // off the frame loop where the backend can: it shows once read, unless
    // the app has become busy meanwhile or another file was opened since.
    bool Open(const std::string& path);

    void Awake() override { Instance = this; }
    void OnDestroy() override;
    void Update() override;  // takes the files dropped on the window

private:
    bool _busy(std::string* why) const;
    void _show(const std::string& path, const struct LoadedPicture& loaded);
    void _refuse(const std::string& path, const struct LoadedPicture& loaded);

    // The number of the latest read asked for; a read of this component's
    // that comes back after it is gone finds the pointer expired.
    std::shared_ptr<uint64_t> latest_ = std::make_shared<uint64_t>(0);
};

// Pictures the user brings in (PNG, JPEG, WebP) and the kept photo: read
// and decoded fitted within a size, so a huge picture never costs its full
// pixels, and every failure says what is wrong with the file.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/graphics.h"

enum class PictureProblem { None, Missing, Folder, NotRegular, NotPicture, Damaged, TooSmall, TooLarge, Unreadable };

// What the user is told after "この画像は開けません: ".
const char* PictureProblemText(PictureProblem problem);

struct LoadedPicture {
    PicturePtr picture;  // upright (orientation applied), fitted; null on a problem
    PictureProblem problem = PictureProblem::None;
    std::string detail;   // for the log: the file and what is wrong
    int orientation = 1;  // EXIF orientation 1-8 of the file (1: as stored)
    int sourceWidth = 0;  // the file's own size, upright
    int sourceHeight = 0;
    bool ok() const { return problem == PictureProblem::None && picture; }
};

// Pictures narrower or lower than this are of no use as a background.
constexpr int kMinPictureSide = 64;

class PictureFiles {
public:
    virtual ~PictureFiles() = default;
    // Scaled down (never up) to fit within maxWidth x maxHeight, keeping its shape.
    virtual LoadedPicture Decode(const std::vector<uint8_t>& bytes, int maxWidth, int maxHeight) const = 0;
    // A file the user brings in: also refused when smaller than kMinPictureSide.
    virtual LoadedPicture Read(const std::string& path, int maxWidth, int maxHeight) const = 0;
    // Read, with the outcome handed to `done` on the frame loop's thread.
    // Here at once, before ReadLater returns, so that a run on virtual time
    // repeats exactly; the window reads on a thread of its own and hands it
    // over between frames. A caller must not count on either order.
    using ReadDone = std::function<void(LoadedPicture)>;
    virtual void ReadLater(const std::string& path, int maxWidth, int maxHeight, ReadDone done) {
        done(Read(path, maxWidth, maxHeight));
    }
};

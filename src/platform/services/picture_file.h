// PNG, JPEG and WebP files decoded straight into a picture fitted within a
// size: rows are averaged down as they are decoded (JPEG first through its
// own 1/2, 1/4, 1/8 scaling), so only the fitted picture is ever held, and it
// is allocated with the first decoded row, once the data proves to be there.
// A JPEG's EXIF orientation is applied.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/picture_files.h"

// The EXIF orientation (1-8) in the payload of a JPEG APP1 segment
// ("Exif\0\0" and a TIFF block); 1 when it holds none.
int ExifOrientation(const uint8_t* data, size_t size);

// Turns a picture as stored into its upright form.
Picture Orient(const Picture& stored, int orientation);

class ImagePictureFiles : public PictureFiles {
public:
    LoadedPicture Decode(const std::vector<uint8_t>& bytes, int maxWidth, int maxHeight) const override;
    LoadedPicture Read(const std::string& path, int maxWidth, int maxHeight) const override;

    // No picture file the app takes is larger.
    static constexpr size_t kMaxFileBytes = size_t(256) << 20;
};

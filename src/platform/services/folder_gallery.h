#pragma once
#include <set>
#include <string>

#include "platform/engine/services.h"

// A gallery that is a folder: each album is a sub-folder of `picturesFolder`.
// A name in use gets " (1)", " (2)", ... before its extension; every saved
// file is reported as a trace `gallery` event with its absolute path.
class FolderGallery : public Gallery {
public:
    FolderGallery(std::string picturesFolder, Log* log, Trace* trace);
    // The XDG pictures folder (user-dirs.dirs), else ~/Pictures.
    static std::string DefaultPicturesFolder();

    Permission CheckWritePermission() const override { return Permission::Granted; }
    void SaveImage(const std::vector<uint8_t>& png, const std::string& album, const std::string& fileName,
                   SaveDone done) override;
    // The absolute path written, or empty with *error set.
    std::string Save(const std::vector<uint8_t>& png, const std::string& album, const std::string& fileName,
                     std::string* error);
    // Regular files only (no links, nothing in sub-folders), names not
    // hidden; the newest kMaxListed of them, however large the folder: its
    // names are read as a stream and only the newest few are held.
    PictureFileList ListPictureFiles(const std::string& album) const override;
    static constexpr size_t kMaxListed = 500;
    const std::string& picturesFolder() const { return picturesFolder_; }

private:
    std::string picturesFolder_;
    Log* log_;
    Trace* trace_;
    std::set<std::string> swept_;  // album folders already rid of stale temporary files
};

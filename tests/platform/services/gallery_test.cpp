// The album on disk: names kept inside it, a taken name numbered rather
// than replaced, and what a save that died half way left behind cleared.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/services.h"
#include "platform/services/folder_gallery.h"
#include "support/test_runtime.h"

namespace {

namespace fs = std::filesystem;

class FolderGalleryTest : public ::testing::Test {
protected:
    std::string Album() const { return folder.path + "/Pictures/Luminabel"; }
    std::string Save(const std::string& album, const std::string& name, std::string* error = nullptr) {
        return gallery.Save(png, album, name, error);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        std::error_code ec;
        for (auto& e : fs::directory_iterator(Album(), ec)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    TempFolder folder;
    MemoryLog log;
    RecordingTrace trace;
    FolderGallery gallery{folder.path + "/Pictures", &log, &trace};
    std::vector<uint8_t> png{0x89, 'P', 'N', 'G'};
};

TEST_F(FolderGalleryTest, ATakenNameIsNumberedNeverReplaced) {
    std::vector<std::string> saved;
    for (const char* name : {"a.png", "a.png", "a.png", "b"}) saved.push_back(Save("Luminabel", name));
    EXPECT_EQ(saved, (std::vector<std::string>{Album() + "/a.png", Album() + "/a (1).png", Album() + "/a (2).png",
                                               Album() + "/b"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"a (1).png", "a (2).png", "a.png", "b"}));
}

TEST_F(FolderGalleryTest, NamesThatLeaveTheAlbumAreRefused) {
    struct Case {
        const char *album, *name;
    };
    for (Case c : {Case{"Luminabel", "../x.png"}, Case{"Luminabel", ".."}, Case{"Luminabel", ""},
                   Case{"../Luminabel", "x.png"}, Case{"..", "x.png"}, Case{"a/b", "x.png"}}) {
        SCOPED_TRACE(std::string(c.album) + " / " + c.name);
        std::string error;
        EXPECT_EQ(Save(c.album, c.name, &error), "");
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(fs::exists(folder.path + "/x.png"));
    EXPECT_FALSE(fs::exists(folder.path + "/Pictures/x.png"));
}

TEST_F(FolderGalleryTest, TheFirstSaveClearsOldLeftoversOfSavesThatDied) {
    fs::create_directories(Album());
    auto leave = [&](const std::string& name, std::chrono::minutes age) {
        std::ofstream(Album() + "/" + name) << "half";
        fs::last_write_time(Album() + "/" + name, fs::file_time_type::clock::now() - age);
    };
    leave(".luminabel-Ab12Cd", std::chrono::minutes(60));  // died an hour ago
    leave(".luminabel-Xy34Zw", std::chrono::minutes(1));   // another copy of the app may be writing it
    leave(".luminabel-notes.txt", std::chrono::minutes(60));
    leave("holiday.png", std::chrono::minutes(60));
    ASSERT_NE(Save("Luminabel", "a.png"), "");
    EXPECT_EQ(Names(), (std::vector<std::string>{".luminabel-Xy34Zw", ".luminabel-notes.txt", "a.png", "holiday.png"}));
}

}  // namespace

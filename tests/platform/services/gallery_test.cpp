// The album on disk: names kept inside it, a taken name numbered rather
// than replaced, what a save that died half way left behind cleared, and
// the list of pictures the user can bring in.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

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

// Each test gets a temporary folder of its own, and the gallery is rooted at its "Pictures"
// subfolder. The fixture creates neither that folder nor the album, so a plain save also shows
// that both are made on demand, and a test that plants files has to create the directories first.
class FolderGalleryTest : public ::testing::Test {
protected:
    std::string Album() const { return folder.path + "/Pictures/Luminabel"; }
    // Gives back the path of the saved file. An empty string means the save was refused, and the
    // reason is then in `error`.
    std::string Save(const std::string& album, const std::string& name, std::string* error = nullptr) {
        return gallery.Save(png, album, name, error);
    }
    // Directory order is unspecified, so the names are sorted before any comparison. The
    // error_code form turns a missing album into an empty list instead of an exception. Dot files
    // are kept, which lets a leftover temporary file show up in the result.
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
    // Has to stay below `folder`, `log` and `trace`: members are built in declaration order, and
    // this initializer reads folder.path and hands over the addresses of the other two.
    FolderGallery gallery{folder.path + "/Pictures", &log, &trace};
    std::vector<uint8_t> png{0x89, 'P', 'N', 'G'};
};

TEST_F(FolderGalleryTest, ATakenNameIsNumberedNeverReplaced) {
    std::vector<std::string> saved;
    // The number goes before the extension, so the second "a.png" becomes "a (1).png". "b" shows
    // that a name without an extension is kept as it is.
    for (const char* name : {"a.png", "a.png", "a.png", "b"}) saved.push_back(Save("Luminabel", name));
    EXPECT_EQ(saved, (std::vector<std::string>{Album() + "/a.png", Album() + "/a (1).png", Album() + "/a (2).png",
                                               Album() + "/b"}));
    // A space sorts before a dot, which puts "a (1).png" ahead of "a.png". Comparing the whole
    // directory also proves that no temporary file stays behind after a successful save.
    EXPECT_EQ(Names(), (std::vector<std::string>{"a (1).png", "a (2).png", "a.png", "b"}));
}

TEST_F(FolderGalleryTest, NamesThatLeaveTheAlbumAreRefused) {
    struct Case {
        const char *album, *name;
    };
    // Both parts are attacked on their own: a name that climbs out, is a directory or is empty,
    // and an album that climbs out, is the parent or has a separator in it.
    for (Case c : {Case{"Luminabel", "../x.png"}, Case{"Luminabel", ".."}, Case{"Luminabel", ""},
                   Case{"../Luminabel", "x.png"}, Case{"..", "x.png"}, Case{"a/b", "x.png"}}) {
        SCOPED_TRACE(std::string(c.album) + " / " + c.name);
        std::string error;
        EXPECT_EQ(Save(c.album, c.name, &error), "");
        EXPECT_FALSE(error.empty());
    }
    // These are the places two of the cases would reach if the parts were simply joined: album
    // ".." leads to x.png beside Pictures, and name "../x.png" leads to x.png directly in
    // Pictures.
    EXPECT_FALSE(fs::exists(folder.path + "/x.png"));
    EXPECT_FALSE(fs::exists(folder.path + "/Pictures/x.png"));
}

TEST_F(FolderGalleryTest, TheFirstSaveClearsOldLeftoversOfSavesThatDied) {
    fs::create_directories(Album());
    // The stream is a temporary, closed at the end of its statement. That matters because a write
    // or close after last_write_time could set the file's time back to now. The album must already
    // exist, since opening a stream creates no directories.
    auto leave = [&](const std::string& name, std::chrono::minutes age) {
        std::ofstream(Album() + "/" + name) << "half";
        fs::last_write_time(Album() + "/" + name, fs::file_time_type::clock::now() - age);
    };
    leave(".luminabel-Ab12Cd", std::chrono::minutes(60));  // died an hour ago
    leave(".luminabel-Xy34Zw", std::chrono::minutes(1));   // another copy of the app may be writing it
    // As old as the file that is cleared and with the same prefix, but with a different ending, so
    // the prefix and the age together are not enough to have a file deleted.
    leave(".luminabel-notes.txt", std::chrono::minutes(60));
    leave("holiday.png", std::chrono::minutes(60));
    ASSERT_NE(Save("Luminabel", "a.png"), "");
    EXPECT_EQ(Names(), (std::vector<std::string>{".luminabel-Xy34Zw", ".luminabel-notes.txt", "a.png", "holiday.png"}));
}

// A file at `path` (under the pictures folder) last written `age` seconds ago.
void Leave(const std::string& path, int age) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "picture";
    // The age counts from the moment of this call, not from a time shared by all files. Files
    // written in a row keep their intended order as long as the gaps between their ages are larger
    // than the time spent writing them.
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(age));
}

TEST_F(FolderGalleryTest, ThePictureListHoldsPictureFilesOfTheFolderAndTheAlbumNewestFirst) {
    const std::string pictures = folder.path + "/Pictures";
    struct Case {
        const char* name;
        int age;      // seconds since it was written; -1: not a file
        bool listed;  // where it comes in the list is its age's place
    };
    const Case cases[] = {
        {"old.png", 500, true},
        {"Luminabel/ScreenShot_20260101_070000.png", 10, true},
        {"Camera.JPG", 40, true},
        {"scan.Jpeg", 300, true},
        {"Luminabel/sticker.WebP", 20, true},
        {"notes.txt", 5, false},
        {"png", 5, false},
        {".hidden.png", 5, false},
        {"noext", 5, false},
        {"trip.png.bak", 5, false},
        {"Other/elsewhere.png", 5, false},         // another album
        {"Luminabel/deeper/inner.png", 5, false},  // no looking into sub-folders
    };
    for (const Case& c : cases) Leave(pictures + "/" + c.name, c.age);
    fs::create_directories(pictures + "/x.png");
    ASSERT_EQ(::mkfifo((pictures + "/y.jpg").c_str(), 0600), 0);  // opening it would wait for a writer
    fs::create_symlink(pictures + "/old.png", pictures + "/link.png");
    fs::create_directory_symlink(pictures + "/Other", pictures + "/Luminabel/away.png");

    std::vector<const Case*> expected;
    for (const Case& c : cases)
        if (c.listed) expected.push_back(&c);
    std::sort(expected.begin(), expected.end(), [](const Case* a, const Case* b) { return a->age < b->age; });
    std::vector<std::string> want;
    for (const Case* c : expected) want.push_back(pictures + "/" + c->name);
    EXPECT_EQ(gallery.ListPictureFiles("Luminabel").paths, want);

    // Without an album, or with one that would leave the folder, the folder's own only.
    std::vector<std::string> own;
    for (const std::string& p : want)
        if (p.find("/Luminabel/") == std::string::npos) own.push_back(p);
    for (const char* album : {"", "..", ".", "../Pictures/Luminabel", "Missing"}) {
        SCOPED_TRACE(album);
        EXPECT_EQ(gallery.ListPictureFiles(album).paths, own);
    }
}

TEST_F(FolderGalleryTest, NoPicturesFolderListsNothing) {
    EXPECT_TRUE(gallery.ListPictureFiles("Luminabel").paths.empty());
    FolderGallery relative("no/such/folder", &log, &trace);
    EXPECT_TRUE(relative.ListPictureFiles("Luminabel").paths.empty());
}

TEST_F(FolderGalleryTest, AHugeFolderListsItsNewestPicturesUpToTheCap) {
    const std::string pictures = folder.path + "/Pictures";
    const int count = int(FolderGallery::kMaxListed) + 20;
    for (int i = 0; i < count; ++i) Leave(pictures + "/p" + std::to_string(i) + ".png", i + 1);
    const Gallery::PictureFileList list = gallery.ListPictureFiles("Luminabel");
    const std::vector<std::string>& listed = list.paths;
    ASSERT_EQ(listed.size(), FolderGallery::kMaxListed);
    EXPECT_EQ(list.older, 20u);
    EXPECT_EQ(listed.front(), pictures + "/p0.png");
    EXPECT_EQ(listed.back(), pictures + "/p" + std::to_string(FolderGallery::kMaxListed - 1) + ".png");
}

// A folder of tens of thousands of files: the pictures made last are listed
// first wherever their names fall in the folder, and the rest are counted.
TEST_F(FolderGalleryTest, TheNewestPicturesOfAFolderOfAnySizeAreListed) {
    const std::string pictures = folder.path + "/Pictures";
    fs::create_directories(pictures);
    constexpr int kOld = 30000, kNew = 20;
    for (int i = 0; i < kOld; ++i) std::ofstream(pictures + "/old" + std::to_string(i) + ".jpg");
    std::vector<std::string> newest;
    const timespec now = [] {
        timespec t{};
        clock_gettime(CLOCK_REALTIME, &t);
        return t;
    }();
    for (int i = 0; i < kNew; ++i) {
        // Names all over the folder's order, times after every old one.
        const std::string path = pictures + "/" + std::to_string(i * 7919 % 1000) + "new" + std::to_string(i) + ".png";
        std::ofstream(path).put('x');
        const timespec times[2] = {now, {now.tv_sec + 100 + (kNew - i), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        newest.push_back(path);
    }
    const Gallery::PictureFileList list = gallery.ListPictureFiles("Luminabel");
    ASSERT_EQ(list.paths.size(), FolderGallery::kMaxListed);
    EXPECT_EQ(std::vector<std::string>(list.paths.begin(), list.paths.begin() + kNew), newest);
    EXPECT_EQ(list.older, size_t(kOld + kNew) - FolderGallery::kMaxListed);
}

}  // namespace

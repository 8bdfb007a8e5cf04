// Every seed and every past finding of the fuzz targets, replayed in the
// regular suite (and so under the sanitizers in the sanitized build): a
// finding once fixed stays fixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "fuzz/targets.h"

namespace {

namespace fs = std::filesystem;

// A folder that is missing or can't be opened sets `ec` and gives an empty list instead of an
// exception, so a target without a findings folder replays nothing from there.
std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) files.push_back(it->path());
    // Directory iteration has no defined order; sorting replays the files in the same order on
    // each run.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<uint8_t> Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const fs::path kFuzzDir = LUMINABEL_FUZZ_DIR;

TEST(FuzzTargets, EachHasASeedCorpusAndEachCorpusATarget) {
    std::set<std::string> targets, corpora;
    for (const FuzzTarget& t : FuzzTargets()) targets.insert(t.name);
    for (const auto& entry : fs::directory_iterator(kFuzzDir / "corpus"))
        if (entry.is_directory()) corpora.insert(entry.path().filename().string());
    // Comparing the sets catches both a target without a corpus folder and a leftover folder
    // without a target.
    EXPECT_EQ(targets, corpora);
    // The folder may exist and still hold no file, which the comparison of names lets through.
    for (const FuzzTarget& t : FuzzTargets()) EXPECT_FALSE(FilesIn(kFuzzDir / "corpus" / t.name).empty()) << t.name;
}

class FuzzReplay : public ::testing::TestWithParam<FuzzTarget> {};

TEST_P(FuzzReplay, SeedsAndFindingsRunClean) {
    const FuzzTarget& target = GetParam();
    for (const char* kind : {"corpus", "findings"})
        for (const fs::path& file : FilesIn(kFuzzDir / kind / target.name)) {
            SCOPED_TRACE(file.string());
            std::vector<uint8_t> bytes = Bytes(file);
            // An empty file arrives as size 0, with a data pointer that may be null.
            target.run(bytes.data(), bytes.size());
        }
}

// gtest accepts only letters, digits and underscores in these names, and no duplicates, so target
// names must keep to that.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(FuzzTargets().begin(), FuzzTargets().end()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// Calendar arithmetic, random ranges, atomic file replacement, notifications.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/services.h"
#include "platform/services/file_storage.h"
#include "platform/services/memory_notifications.h"
#include "support/test_runtime.h"

namespace {

// One mebibyte, for reads where the cap is not the subject. It must stay above the largest file
// read with it, which is 300000 bytes.
constexpr size_t kAnySize = size_t(1) << 20;

// Weekdays count from Sunday as 0, and serial seconds count from the start of 1970. The rows
// include the second before that point, a leap day in a century year, and 2147483648, which no
// longer fits a signed 32-bit integer.
TEST(DateTime, WeekdaysAndSerialSeconds) {
    struct Case {
        DateTime t;
        int dayOfWeek;
        int64_t serial;
    } cases[] = {
        {{1970, 1, 1, 0, 0, 0}, 4, 0},           {{1969, 12, 31, 23, 59, 59}, 3, -1},
        {{2000, 2, 29, 12, 0, 0}, 2, 951825600}, {{2024, 3, 10, 7, 0, 0}, 0, 1710054000},
        {{2025, 1, 4, 0, 0, 0}, 6, 1735948800},  {{2038, 1, 19, 3, 14, 8}, 2, 2147483648},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.t.dayOfWeek(), c.dayOfWeek) << c.t.ToString();
        EXPECT_EQ(c.t.ToSerialSeconds(), c.serial) << c.t.ToString();
        // The added 250 ms test rounding below zero. For the serial -1 the sum is -750 ms, which
        // must round down to 23:59:59.250 of the day before; rounding towards zero would land in
        // 1970.
        DateTime back = DateTime::FromSerialMillis(c.serial * 1000 + 250);
        DateTime expected = c.t;
        expected.millisecond = 250;
        EXPECT_EQ(back, expected) << c.t.ToString();
    }
}

TEST(DateTime, ParseAndToStringRoundTrip) {
    auto t = DateTime::Parse("2024-02-29 23:59:58.007");
    ASSERT_TRUE(t);
    EXPECT_EQ(*t, (DateTime{2024, 2, 29, 23, 59, 58, 7}));
    // Milliseconds are padded to three digits, so 7 prints as .007 and reads back as 7 rather than
    // 700.
    EXPECT_EQ(t->ToString(), "2024-02-29 23:59:58.007");
    auto noMillis = DateTime::Parse("1999-12-31 00:00:00");
    ASSERT_TRUE(noMillis);
    // The fraction may be left out when parsing, but it is always printed.
    EXPECT_EQ(noMillis->millisecond, 0);
    EXPECT_EQ(noMillis->ToString(), "1999-12-31 00:00:00.000");
}

// Every field has a fixed width and must consist of digits, so "+024" is refused although a
// lenient number parser would read it as 24. The day is checked against its month and year: 1900
// divides by 100 but not by 400, so it had no 29 February.
TEST(DateTime, ParseRejectsMalformedAndOutOfRange) {
    const char* bad[] = {
        "",
        "2024-01-01",
        "2024-01-01T10:00:00",
        "2024-1-01 10:00:00",
        "2024-01-01 10:00:00.5",
        "2024-01-01 10:00:00,500",
        "2024-01-01 10:00:0x",
        "2024-00-10 10:00:00",
        "2024-13-10 10:00:00",
        "2024-01-00 10:00:00",
        "2024-04-31 10:00:00",
        "2023-02-29 10:00:00",
        "1900-02-29 10:00:00",
        "2024-01-01 24:00:00",
        "2024-01-01 10:60:00",
        "2024-01-01 10:00:60",
        "+024-01-01 10:00:00",
        "2024-01-01 10:00:00.1234",
    };
    for (const char* text : bad) EXPECT_FALSE(DateTime::Parse(text)) << text;
    EXPECT_TRUE(DateTime::Parse("2000-02-29 10:00:00"));  // divisible by 400: leap
}

// The integer range leaves out its upper end: Range(3, 7) gives 3 to 6.
TEST(Random, IntRangeStaysInsideAndReachesBothEnds) {
    Random random(7);
    bool seen[4] = {};
    for (int i = 0; i < 1000; ++i) {
        int v = random.Range(3, 7);
        // The two ASSERTs also guard the array below: v - 3 is a valid index into the four flags
        // only for 3 to 6.
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        seen[v - 3] = true;
    }
    for (bool s : seen) EXPECT_TRUE(s);
    EXPECT_EQ(random.Range(5, 5), 5);
    // An empty or reversed range gives the lower argument back instead of failing.
    EXPECT_EQ(random.Range(5, 2), 5);
    EXPECT_EQ(random.Range(-2, -1), -2);
}

TEST(Random, FloatRangeAndSeedRepeats) {
    Random random(1);
    for (int i = 0; i < 1000; ++i) {
        float v = random.Range(-1.0f, 2.0f);
        ASSERT_GE(v, -1.0f);
        // Unlike the integer overload, the float one may return its upper end. The f suffixes in
        // these calls are what select it.
        ASSERT_LE(v, 2.0f);
    }
    EXPECT_EQ(random.Range(4.0f, 4.0f), 4.0f);
    Random a(42), b(42);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
    // Both generators have already drawn ten numbers. Seeding them again must restart the sequence
    // regardless of that.
    a.Seed(9);
    b.Seed(9);
    EXPECT_EQ(a.Value(), b.Value());
}

// --- FileStorage --------------------------------------------------------------------

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    // The directory iterator promises no order, so this suits the tests that expect a single file.
    // It shows leftover temporary files too.
    for (auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    return names;
}

class FileStorageTest : public ::testing::Test {
protected:
    // Declared before storage, which is built from its path and is destroyed first.
    TempFolder folder;
    FileStorage storage{folder.path};
    std::string Path(const std::string& name) const { return folder.path + "/" + name; }
};

TEST_F(FileStorageTest, WriteReadReplaceRemove) {
    std::string error;
    std::string file = Path("settings.json");
    EXPECT_FALSE(storage.Exists(file));
    EXPECT_FALSE(storage.ReadText(file, kAnySize, &error));
    EXPECT_NE(error.find(file), std::string::npos) << error;

    ASSERT_TRUE(storage.WriteTextAtomic(file, "{\"a\":1}", &error)) << error;
    EXPECT_EQ(storage.ReadText(file, kAnySize, &error), "{\"a\":1}");
    ASSERT_TRUE(storage.WriteTextAtomic(file, "{}", &error)) << error;
    EXPECT_EQ(storage.ReadText(file, kAnySize, &error), "{}");
    // After two writes to the same name nothing else is left in the folder, so each temporary file
    // has become the real one.
    EXPECT_EQ(FilesIn(folder.path), std::vector<std::string>{"settings.json"});

    EXPECT_TRUE(storage.Remove(file, &error));
    EXPECT_FALSE(storage.Exists(file));
    // Removing a file that does not exist counts as success, so callers need not check first.
    EXPECT_TRUE(storage.Remove(file, &error));  // already gone
}

TEST_F(FileStorageTest, BinaryContentSurvivesWhole) {
    std::vector<uint8_t> data(300000);
    // Since 7 and 256 have no common factor, this runs through all 256 byte values, among them
    // zero and both line-end characters. Any text handling on the way would change the data.
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7);
    data[10] = 0;
    std::string error;
    ASSERT_TRUE(storage.WriteFileAtomic(Path("pic.png"), data, &error)) << error;
    EXPECT_EQ(storage.ReadFile(Path("pic.png"), kAnySize, &error), data);
}

TEST_F(FileStorageTest, CreateDirectoriesNestedAndExisting) {
    std::string error;
    EXPECT_TRUE(storage.CreateDirectories(Path("a/b/c"), &error)) << error;
    // A folder that already exists is a success, so the call can be repeated.
    EXPECT_TRUE(storage.CreateDirectories(Path("a/b/c"), &error)) << error;
    EXPECT_TRUE(storage.Exists(Path("a/b/c")));
    EXPECT_TRUE(storage.WriteTextAtomic(Path("a/b/c/x.txt"), "x", &error)) << error;
    ASSERT_TRUE(storage.WriteTextAtomic(Path("plain"), "x", &error));
    // "plain" is a regular file and cannot hold a folder, so this must fail with a message.
    EXPECT_FALSE(storage.CreateDirectories(Path("plain/sub"), &error));
    EXPECT_FALSE(error.empty());
}

// Writing does not create parent folders; the caller has to use CreateDirectories first.
TEST_F(FileStorageTest, WriteIntoAMissingFolderFailsWithItsPath) {
    std::string error;
    std::string file = Path("missing/settings.json");
    EXPECT_FALSE(storage.WriteTextAtomic(file, "{}", &error));
    EXPECT_NE(error.find(file), std::string::npos) << error;
}

// Fails the second write call, as a full disk would.
class DiskFullStorage : public FileStorage {
public:
    using FileStorage::FileStorage;
    // Counts the write calls, which shows that the writer came back for the rest after a short
    // write and gave up after the error.
    int calls = 0;

protected:
    long WriteSome(int fd, const uint8_t* data, size_t size) override {
        // Passes on half of the data, so the base call can return at most that much: 500 of the
        // 1000 bytes in the test below. The writer must then call again for the remainder, and
        // that call fails.
        if (++calls == 1) return FileStorage::WriteSome(fd, data, size / 2);
        // Follows the convention of the system's write call: the reason in errno, then -1. The
        // test looks for this reason in the message.
        errno = ENOSPC;
        return -1;
    }
};

TEST_F(FileStorageTest, FailedWriteKeepsTheOldFileWholeAndLeavesNoTempFile) {
    std::string error;
    std::string file = Path("settings.json");
    ASSERT_TRUE(storage.WriteTextAtomic(file, "old contents", &error));

    DiskFullStorage full(folder.path);
    EXPECT_FALSE(full.WriteTextAtomic(file, std::string(1000, 'n'), &error));
    EXPECT_EQ(full.calls, 2);
    EXPECT_NE(error.find(file), std::string::npos) << error;
    EXPECT_NE(error.find(std::strerror(ENOSPC)), std::string::npos) << error;
    EXPECT_EQ(storage.ReadText(file, kAnySize, &error), "old contents");
    // The half-written temporary file must be gone as well, not just kept away from the real name.
    EXPECT_EQ(FilesIn(folder.path), std::vector<std::string>{"settings.json"});
}

// What a careless machine or a hostile user may leave where a data file belongs.
TEST_F(FileStorageTest, ReadsOnlyRegularFilesWithinTheirCap) {
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);  // opening it blocking would wait for a writer for ever
    // The two devices deliver bytes without end, so reading until the end of the file would not
    // return. Links are followed, and what they point to decides: link-to-fits is accepted below.
    std::filesystem::create_symlink("/dev/zero", Path("zero"));
    std::filesystem::create_symlink("/dev/urandom", Path("urandom"));
    std::filesystem::create_directory(Path("folder"));
    // One byte over the cap of 1000, while the next file meets it exactly and must still be read.
    ASSERT_TRUE(storage.WriteTextAtomic(Path("big"), std::string(1001, 'x'), nullptr));
    ASSERT_TRUE(storage.WriteTextAtomic(Path("fits"), std::string(1000, 'x'), nullptr));
    ASSERT_TRUE(storage.WriteTextAtomic(Path("empty"), "", nullptr));
    std::filesystem::create_symlink(Path("fits"), Path("link-to-fits"));
    struct Case {
        const char* name;
        std::optional<size_t> size;  // none: refused
        const char* why;
    };
    const Case cases[] = {
        {"fifo", std::nullopt, "not a regular file"},
        {"zero", std::nullopt, "not a regular file"},
        {"urandom", std::nullopt, "not a regular file"},
        {"folder", std::nullopt, "not a regular file"},
        {"big", std::nullopt, "larger than 1000 bytes"},
        {"missing", std::nullopt, std::strerror(ENOENT)},
        {"fits", 1000, ""},
        {"link-to-fits", 1000, ""},
        {"empty", 0, ""},
    };
    for (const Case& c : cases) {
        std::string error;
        auto bytes = storage.ReadFile(Path(c.name), 1000, &error);
        // Asks whether a size is expected, not whether it is above zero. The row for "empty"
        // expects 0, so its read must succeed with no bytes instead of being refused.
        if (c.size) {
            ASSERT_TRUE(bytes) << c.name << ": " << error;
            EXPECT_EQ(bytes->size(), *c.size) << c.name;
        } else {
            EXPECT_FALSE(bytes) << c.name;
            EXPECT_NE(error.find(Path(c.name)), std::string::npos) << error;
            EXPECT_NE(error.find(c.why), std::string::npos) << error;
        }
    }
}

TEST_F(FileStorageTest, ReadingTheStartTakesOnlyTheFirstBytes) {
    ASSERT_TRUE(storage.WriteTextAtomic(Path("pic"), std::string(100000, 'p') + "end", nullptr));
    EXPECT_EQ(ReadRegularFileStart(Path("pic"), 64, nullptr), std::vector<uint8_t>(64, 'p'));
    // The limit here cuts the read short and does not refuse larger files, unlike the cap of
    // ReadFile. A limit beyond the end gives the whole file: 100000 + 3 bytes.
    EXPECT_EQ(ReadRegularFileStart(Path("pic"), 200000, nullptr)->size(), 100003u);
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(ReadRegularFileStart(Path("fifo"), 64, nullptr));
}

TEST_F(FileStorageTest, RenameNeverReplacesAFile) {
    std::string error;
    ASSERT_TRUE(storage.WriteTextAtomic(Path("a"), "A", nullptr));
    ASSERT_TRUE(storage.WriteTextAtomic(Path("b"), "B", nullptr));
    // A plain POSIX rename would silently replace the target. Here it must fail and leave both
    // files alone, and the later rename of "a" shows that the source is still there.
    EXPECT_FALSE(storage.Rename(Path("a"), Path("b"), &error));
    EXPECT_NE(error.find(Path("a")), std::string::npos) << error;
    EXPECT_EQ(storage.ReadText(Path("b"), kAnySize, nullptr), "B");
    ASSERT_TRUE(storage.Rename(Path("a"), Path("c"), &error)) << error;
    EXPECT_EQ(storage.ReadText(Path("c"), kAnySize, nullptr), "A");
    // The names come back sorted and without the folder; a folder that does not exist gives an
    // empty list.
    EXPECT_EQ(storage.List(folder.path), (std::vector<std::string>{"b", "c"}));
    EXPECT_TRUE(storage.List(Path("missing")).empty());
}

// A match needs something before ".tmp-" and exactly six letters or digits after it. Five, seven
// or a dot among them do not count, so files with merely similar names are not taken for
// leftovers.
TEST(AtomicWriteTemp, OnlyTheNamesOfUnfinishedWritesMatch) {
    struct Case {
        const char* name;
        bool temp;
    };
    const Case cases[] = {
        {"settings.json.tmp-Ab3xY9", true},
        {"screenshot.png.tmp-000000", true},
        {"x.tmp-zzzzzz", true},
        {".tmp-Ab3xY9", false},
        {"settings.json", false},
        {"settings.json.tmp-Ab3xY", false},
        {"settings.json.tmp-Ab3xY9z", false},
        {"settings.json.tmp-Ab3x.9", false},
        {"notes.tmp", false},
        {"settings.json.broken-20240101-070000", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Storage::IsAtomicWriteTemp(c.name), c.temp) << c.name;
}

// A young temporary file may be another process's write in progress (the
// agent writing its schedule while the app starts): only old ones go.
TEST_F(FileStorageTest, StaleTempFilesAreRemovedAndNothingElse) {
    for (const char* name : {"settings.json", "settings.json.tmp-Ab3xY9", "screenshot.png.tmp-q1W2e3", "notes.tmp",
                             "alarm_schedule.json.tmp-y0uNg1"}) {
        ASSERT_TRUE(storage.WriteTextAtomic(Path(name), "x", nullptr));
        // Everything but the young file is set a minute past the limit, including notes.tmp and
        // settings.json. Those two must survive because of their names, not their age. The
        // string_view makes this a comparison of text, not of pointers.
        if (std::string_view(name) != "alarm_schedule.json.tmp-y0uNg1")
            MakeOlder(Path(name), int(Storage::kStaleTempSeconds) + 60);
    }
    MakeOlder(Path("alarm_schedule.json.tmp-y0uNg1"), 60);
    EXPECT_EQ(storage.RemoveStaleTempFiles(folder.path + "/"),
              (std::vector<std::string>{"screenshot.png.tmp-q1W2e3", "settings.json.tmp-Ab3xY9"}));
    EXPECT_EQ(storage.List(folder.path),
              (std::vector<std::string>{"alarm_schedule.json.tmp-y0uNg1", "notes.tmp", "settings.json"}));
}

// Under the file's own lock: every temporary file of that file, however young, and none of another's.
TEST_F(FileStorageTest, TheTempFilesOfOneFileAreRemovedWhateverTheirAge) {
    for (const char* name : {"alarm_schedule.json", "alarm_schedule.json.tmp-Ab3xY9", "alarm_schedule.json.tmp-q1W2e3",
                             "settings.json.tmp-Ab3xY9", "alarm_schedule.json.broken"})
        ASSERT_TRUE(storage.WriteTextAtomic(Path(name), "x", nullptr));
    // All of these files have just been written, so age cannot be what selects them. The ".broken"
    // file and the temporary file of settings.json must stay.
    EXPECT_EQ(storage.RemoveTempFilesOf(Path("alarm_schedule.json")),
              (std::vector<std::string>{"alarm_schedule.json.tmp-Ab3xY9", "alarm_schedule.json.tmp-q1W2e3"}));
    EXPECT_EQ(storage.List(folder.path), (std::vector<std::string>{"alarm_schedule.json", "alarm_schedule.json.broken",
                                                                   "settings.json.tmp-Ab3xY9"}));
}

TEST(MemoryNotificationService, ScheduleGivesIdsAndReplacesTheSameId) {
    MemoryNotificationService n;
    ScheduledNotification a;
    a.title = "a";
    int idA = n.Schedule(a);
    // The same notification scheduled twice without an id of its own becomes two entries, each
    // with a new id.
    int idB = n.Schedule(a);
    EXPECT_NE(idA, idB);
    ScheduledNotification again;
    again.id = idA;
    again.title = "again";
    // A known id replaces its entry in place: there are still two entries and the first has the
    // new title.
    EXPECT_EQ(n.Schedule(again), idA);
    ASSERT_EQ(n.scheduled.size(), 2u);
    EXPECT_EQ(n.scheduled[0].title, "again");
    n.CancelAllScheduled();
    EXPECT_TRUE(n.scheduled.empty());
}

// A notification counts as displayed from its fire time until it is cleared.
TEST(MemoryNotificationService, DueNotificationsAreDisplayedUntilCleared) {
    // The test sets the time by hand. The service is given a pointer to the clock, so the clock is
    // declared first and outlives it.
    struct Clock : LocalClock {
        DateTime now;
        DateTime Now() const override { return now; }
    } clock;
    clock.now = DateTime{2024, 3, 15, 6, 59, 59, 0};
    MemoryNotificationService n(&clock);
    ScheduledNotification alarm;
    alarm.fireTime = DateTime{2024, 3, 15, 7, 0, 0, 0};
    n.Schedule(alarm);
    EXPECT_EQ(n.DisplayedCount(), 0);
    // The seconds stay at 59, so the clock goes from 06:59:59, one second early, to 07:00:59,
    // which is 59 seconds after the fire time.
    clock.now.minute = 0;
    clock.now.hour = 7;
    EXPECT_EQ(n.DisplayedCount(), 1);
    // Once due, the notification has moved from the scheduled list to the displayed ones, so
    // cancelling what is scheduled no longer affects it.
    EXPECT_TRUE(n.scheduled.empty());
    n.CancelAllScheduled();  // leaves what is shown
    EXPECT_EQ(n.DisplayedCount(), 1);
    n.CancelAllDisplayed();
    EXPECT_EQ(n.DisplayedCount(), 0);
}

TEST(TestRuntimeFixture, FontMetricsCountCodePointsAndLines) {
    FixedFontMetrics fonts;
    // Layout tests rely on these made-up widths: half the font size for each of these Latin
    // letters, 2 * 10 = 20, and the full size for each of the two characters below, 2 * 20 = 40.
    // Counting the six UTF-8 bytes there would give a different width.
    EXPECT_EQ(fonts.Measure("ab", 20, false).x, 20);
    EXPECT_EQ(fonts.Measure("時刻", 20, false).x, 40);
    // The width is that of the longest line, 4 * 5 = 20, and each of the two lines is 1.2 times
    // the font size high, 2 * 12 = 24.
    Vec2 twoLines = fonts.Measure("abcd\nä", 10, true);
    EXPECT_EQ(twoLines.x, 20);
    EXPECT_FLOAT_EQ(twoLines.y, 24);
}

}  // namespace

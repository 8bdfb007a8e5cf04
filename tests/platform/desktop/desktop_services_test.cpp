// The desktop's folders and what the window sets up before SDL starts.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/desktop/desktop_services.h"
#include "platform/services/file_storage.h"
#include "support/lock_holder.h"
#include "support/scoped_env.h"
#include "support/test_runtime.h"

namespace {

TEST(ComposeCache, LibX11GetsAPrivateFolderOfTheAppsCacheUnlessTheUserChoseOne) {
    TempFolder folder;
    const std::string xdg = folder.path + "/xdg-cache", home = folder.path + "/home";
    struct Case {
        const char* what;
        const char* xdgCache;  // $XDG_CACHE_HOME
        const char* own;       // $XCOMPOSECACHE before
        std::string expected;
    } cases[] = {
        {"the XDG cache folder", xdg.c_str(), nullptr, xdg + "/luminabel/compose"},
        {"the home folder's cache", nullptr, nullptr, home + "/.cache/luminabel/compose"},
        {"the user's own", xdg.c_str(), "/somewhere/else", "/somewhere/else"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv h("HOME", home.c_str()), x("XDG_CACHE_HOME", c.xdgCache), own("XCOMPOSECACHE", c.own);
        EXPECT_EQ(UseOwnComposeCache(), c.expected);
        const char* set = std::getenv("XCOMPOSECACHE");
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(std::string(set), c.expected);
        if (c.own) continue;
        struct stat st {};
        ASSERT_EQ(stat(c.expected.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u) << "libX11 writes its cache only into a private folder";
    }
}

}  // namespace

namespace {

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// The lock files of an older start (0644 in a 0755 folder) that another user
// opened and locked: that is no instance of ours. One of ours still is.
TEST(InstanceLock, OnlyALockOfThisUserCountsAsAnInstance) {
    if (getuid() != 0) GTEST_SKIP() << "another user's process needs root to start";
    struct Case {
        const char* name;
        uid_t holder;
        InstanceLock::Result result;
        bool held;  // IsHeld while the holder holds it
    };
    for (const Case& c : {Case{"a process of ours", getuid(), InstanceLock::Result::HeldByOther, true},
                          Case{"another user", kNobody, InstanceLock::Result::Acquired, false}}) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string data = folder.path + "/data";
        ASSERT_EQ(mkdir(data.c_str(), 0755), 0);
        ASSERT_EQ(chmod(folder.path.c_str(), 0755), 0);
        for (const char* name : {InstanceLock::kFileName, InstanceLock::kAgentFileName}) {
            const std::string path = data + "/" + name;
            ASSERT_EQ(chmod(data.c_str(), 0755), 0);  // as an older start left it
            ASSERT_TRUE(FileStorage("/").WriteTextAtomic(path, "", nullptr));
            ASSERT_EQ(chmod(path.c_str(), 0644), 0);
            LockHolder holder(path, c.holder);
            ASSERT_TRUE(holder.holding());
            EXPECT_EQ(InstanceLock::IsHeld(data, name), c.held);
            InstanceLock lock;
            std::string error;
            EXPECT_EQ(lock.Acquire(data, &error, name), c.result) << error;
            if (c.result != InstanceLock::Result::Acquired) continue;
            EXPECT_NE(lock.note().find("another user"), std::string::npos) << lock.note();
            EXPECT_TRUE(InstanceLock::IsHeld(data, name)) << "the new lock is ours";
            EXPECT_EQ(ModeOf(path), 0600u);
            InstanceLock second;
            EXPECT_EQ(second.Acquire(data, &error, name), InstanceLock::Result::HeldByOther);
        }
    }
}

// A data folder that became read-only holds no lock file: its lock is taken
// in the user's runtime folder, keyed by the folder itself, and counts there
// for every later start, also one in the folder writable again.
TEST(InstanceLock, ALockInTheRuntimeFolderCountsForItsDataFolder) {
    TempFolder folder;
    const std::string runtime = folder.path + "/runtime", data = folder.path + "/data";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(data.c_str(), 0700), 0);
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.c_str());
    for (const char* name : {InstanceLock::kFileName, InstanceLock::kAgentFileName}) {
        SCOPED_TRACE(name);
        const std::string path = InstanceLock::RuntimeLockPath(data, name, true);
        ASSERT_TRUE(path.starts_with(runtime + "/luminabel/")) << path;
        EXPECT_EQ(ModeOf(runtime + "/luminabel"), 0700u);
        EXPECT_EQ(InstanceLock::RuntimeLockPath(data + "/.", name, false), path) << "another spelling of the folder";
        ASSERT_TRUE(FileStorage("/").WriteTextAtomic(path, "", nullptr));
        EXPECT_FALSE(InstanceLock::IsHeld(data, name));
        {
            LockHolder holder(path, getuid());
            ASSERT_TRUE(holder.holding());
            EXPECT_TRUE(InstanceLock::IsHeld(data, name));
            InstanceLock lock;
            std::string error;
            EXPECT_EQ(lock.Acquire(data, &error, name), InstanceLock::Result::HeldByOther) << error;
        }
        InstanceLock lock;
        EXPECT_EQ(lock.Acquire(data, nullptr, name), InstanceLock::Result::Acquired);
    }
    // A runtime folder that others may enter, or none: no lock elsewhere.
    ASSERT_EQ(chmod(runtime.c_str(), 0755), 0);
    EXPECT_EQ(InstanceLock::RuntimeLockPath(data, InstanceLock::kFileName, true), "");
    ScopedEnv none("XDG_RUNTIME_DIR", nullptr);
    EXPECT_EQ(InstanceLock::RuntimeLockPath(data, InstanceLock::kFileName, true), "");
}

// The data folder and everything in it is the user's alone, whatever an
// older start left: folders 0700, files 0600, links left as they are.
TEST(DataFolder, IsMadeTheUsersAloneAndEverythingWrittenInItToo) {
    TempFolder folder;
    const std::string data = folder.path + "/data", save = data + "/SaveData";
    ASSERT_EQ(mkdir(data.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(save.c_str(), 0755), 0);
    const std::string settings = save + "/settings.json", lock = data + "/.luminabel.lock";
    const std::string target = folder.path + "/elsewhere.txt", link = save + "/link";
    for (const std::string& file : {settings, lock, target}) {
        ASSERT_TRUE(FileStorage("/").WriteTextAtomic(file, "{}", nullptr));
        ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    }
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    const std::vector<std::string> said = MakeDataFolderPrivate(data);
    EXPECT_EQ(said.size(), 4u);
    EXPECT_EQ(ModeOf(data), 0700u);
    EXPECT_EQ(ModeOf(save), 0700u);
    EXPECT_EQ(ModeOf(settings), 0600u);
    EXPECT_EQ(ModeOf(lock), 0600u);
    EXPECT_EQ(ModeOf(target), 0644u) << "a link's target is not the data folder's";
    EXPECT_TRUE(MakeDataFolderPrivate(data).empty()) << "tightened once";

    // What the app makes and writes there later.
    FileStorage storage(data);
    const mode_t mask = umask(022);
    ASSERT_TRUE(storage.CreateDirectories(data + "/Pictures/kept", nullptr));
    ASSERT_TRUE(storage.WriteTextAtomic(save + "/alarm_schedule.json", "{}", nullptr));
    ASSERT_TRUE(storage.WriteTextAtomic(settings, "{}", nullptr));
    umask(mask);
    EXPECT_EQ(ModeOf(data + "/Pictures"), 0700u);
    EXPECT_EQ(ModeOf(data + "/Pictures/kept"), 0700u);
    EXPECT_EQ(ModeOf(save + "/alarm_schedule.json"), 0600u);
    EXPECT_EQ(ModeOf(settings), 0600u);
    // A new data folder is made private from the start.
    const std::string fresh = folder.path + "/new/data";
    InstanceLock first;
    ASSERT_EQ(first.Acquire(fresh, nullptr), InstanceLock::Result::Acquired);
    EXPECT_EQ(ModeOf(fresh), 0700u);
    EXPECT_EQ(ModeOf(fresh + "/" + InstanceLock::kFileName), 0600u);
}

}  // namespace

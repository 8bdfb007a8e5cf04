// The desktop's folders and what the window sets up before SDL starts.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "platform/desktop/desktop_services.h"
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

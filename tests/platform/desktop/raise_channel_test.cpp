// The second-start channel: where its socket lives, and that hostile or
// careless clients of the same machine can neither kill nor stall the app.
#include "platform/desktop/raise_channel.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "support/scoped_env.h"
#include "support/test_runtime.h"

namespace {

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

class RaiseChannelTest : public ::testing::Test {
protected:
    TempFolder work;
    std::string runtimeDir = work.path + "/run";
    std::string data = work.path + "/data";
    std::optional<ScopedEnv> runtime;
    void SetUp() override {
        ASSERT_EQ(::mkdir(runtimeDir.c_str(), 0700), 0);
        runtime.emplace("XDG_RUNTIME_DIR", runtimeDir.c_str());
    }
};

TEST_F(RaiseChannelTest, TheSocketIsAPrivateFileInTheRuntimeFolderAndGoesWithTheApp) {
    std::string path;
    {
        RaiseChannel channel;
        ASSERT_TRUE(channel.Listen(
            data, [] {}, nullptr));
        path = RaiseChannel::SocketPath(data, nullptr);
        EXPECT_EQ(path.rfind(runtimeDir + "/", 0), 0u) << path;
        EXPECT_TRUE(S_ISSOCK(ModeOf(path)));
        EXPECT_EQ(ModeOf(path) & 077, 0u);
        EXPECT_TRUE(RaiseChannel::Ring(data));
    }
    EXPECT_EQ(ModeOf(path), 0u) << "removed when the app ends";
    EXPECT_FALSE(RaiseChannel::Ring(data));

    // A socket left by a killed app is replaced by the next one.
    RaiseChannel first;
    ASSERT_TRUE(first.Listen(
        data, [] {}, nullptr));
    RaiseChannel next;
    EXPECT_TRUE(next.Listen(
        data, [] {}, nullptr));
}

// No runtime folder, or one that others may enter: a private folder of the user's state folder.
TEST_F(RaiseChannelTest, WithoutAPrivateRuntimeFolderItUsesAPrivateStateFolder) {
    ScopedEnv state("XDG_STATE_HOME", (work.path + "/state").c_str());
    const std::string shared = work.path + "/shared";
    ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    for (const char* runtimeValue : {static_cast<const char*>(nullptr), "", shared.c_str()}) {
        SCOPED_TRACE(runtimeValue ? runtimeValue : "(unset)");
        ScopedEnv unset("XDG_RUNTIME_DIR", runtimeValue);
        const std::string path = RaiseChannel::SocketPath(data, nullptr);
        EXPECT_EQ(path.rfind(work.path + "/state/luminabel/run/", 0), 0u) << path;
        EXPECT_EQ(ModeOf(work.path + "/state/luminabel/run") & 0777, 0700u);
        RaiseChannel channel;
        ASSERT_TRUE(channel.Listen(
            data, [] {}, nullptr));
        EXPECT_TRUE(RaiseChannel::Ring(data));
    }
}

int Connect(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Clients that hang up at once, send nonsense, hang up before the reply or
// say nothing at all: the app lives (a reply to a gone client once killed it
// with SIGPIPE) and still answers a real second start.
TEST_F(RaiseChannelTest, AThousandHostileClientsNeitherKillNorStallIt) {
    std::atomic<int> rings{0};
    RaiseChannel channel;
    ASSERT_TRUE(channel.Listen(
        data, [&rings] { ++rings; }, nullptr));
    const std::string path = RaiseChannel::SocketPath(data, nullptr);
    std::vector<int> silent;
    int connected = 0;
    for (int i = 0; i < 1000; ++i) {
        const int fd = Connect(path);
        if (fd < 0) continue;  // the queue is full for a moment
        ++connected;
        switch (i % 4) {
        case 0: break;                                                 // hangs up at once
        case 1: (void)!::send(fd, "raise\n", 6, MSG_NOSIGNAL); break;  // and never reads the reply
        case 2: (void)!::send(fd, "\xff\xfe junk", 7, MSG_NOSIGNAL); break;
        case 3:
            if (silent.size() < 4) {  // holds its connection, says nothing
                silent.push_back(fd);
                continue;
            }
            break;
        }
        ::close(fd);
    }
    EXPECT_GT(connected, 0);
    EXPECT_TRUE(RaiseChannel::Ring(data)) << "a real second start is still heard";
    EXPECT_GE(rings.load(), 1);
    for (int fd : silent) ::close(fd);
}

// Another user cannot take the channel's name (it lives in a folder only
// this user enters), nor ring it.
TEST_F(RaiseChannelTest, AnotherUserCanNeitherTakeTheNameNorRing) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    auto asNobody = [](auto act) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::setegid(65534) != 0 || ::seteuid(65534) != 0) ::_exit(3);
            ::_exit(act() ? 1 : 0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const std::string folder = data;
    EXPECT_EQ(asNobody([&folder] {
                  RaiseChannel squat;
                  return squat.Listen(
                      folder, [] {}, nullptr);
              }),
              0)
        << "a squatter listened on the channel";
    std::atomic<int> rings{0};
    RaiseChannel channel;
    ASSERT_TRUE(channel.Listen(
        data, [&rings] { ++rings; }, nullptr));
    EXPECT_EQ(asNobody([&folder] { return RaiseChannel::Ring(folder); }), 0);
    EXPECT_EQ(rings.load(), 0);
    EXPECT_TRUE(RaiseChannel::Ring(data));
}

}  // namespace

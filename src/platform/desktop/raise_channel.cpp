#include "platform/desktop/raise_channel.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

namespace {

constexpr char kMessage[] = "raise\n";

// "\0luminabel-<hash of the folder's full path>": abstract, so it leaves no
// file behind and fits whatever the folder's length.
sockaddr_un AddressFor(const std::string& dataFolder, socklen_t& length) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::weakly_canonical(std::filesystem::absolute(dataFolder, ec), ec);
    std::string name = "luminabel-" + std::to_string(getuid()) + "-" +
                       std::to_string(std::hash<std::string>{}(full.empty() ? dataFolder : full.string()));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path + 1, name.data(), std::min(name.size(), sizeof addr.sun_path - 2));
    length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::min(name.size(), sizeof addr.sun_path - 2));
    return addr;
}

}  // namespace

RaiseChannel::~RaiseChannel() {
    if (fd_ < 0) return;
    shutdown(fd_, SHUT_RDWR);  // wakes the thread out of accept
    if (thread_.joinable()) thread_.join();
    close(fd_);
}

bool RaiseChannel::Listen(const std::string& dataFolder, std::function<void()> onRing, std::string* error) {
    socklen_t length = 0;
    sockaddr_un addr = AddressFor(dataFolder, length);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), length) != 0 || listen(fd, 4) != 0) {
        if (error) *error = std::string("cannot listen for a second start: ") + std::strerror(errno);
        if (fd >= 0) close(fd);
        return false;
    }
    fd_ = fd;
    onRing_ = std::move(onRing);
    thread_ = std::thread([this] { Serve(); });
    return true;
}

void RaiseChannel::Serve() {
    for (;;) {
        int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;  // shut down
        }
        ucred peer{};
        socklen_t size = sizeof peer;
        bool sameUser = getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
        char buffer[sizeof kMessage] = {};
        pollfd p{client, POLLIN, 0};
        bool rang = sameUser && poll(&p, 1, 1000) == 1 && read(client, buffer, sizeof buffer - 1) > 0 &&
                    std::strcmp(buffer, kMessage) == 0;
        if (rang) {
            if (onRing_) onRing_();
            (void)!write(client, "ok\n", 3);
        }
        close(client);
    }
}

bool RaiseChannel::Ring(const std::string& dataFolder) {
    socklen_t length = 0;
    sockaddr_un addr = AddressFor(dataFolder, length);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), length) == 0 &&
              write(fd, kMessage, sizeof kMessage - 1) == ssize_t(sizeof kMessage - 1);
    char reply[4] = {};
    pollfd p{fd, POLLIN, 0};
    ok = ok && poll(&p, 1, 2000) == 1 && read(fd, reply, 3) == 3 && std::strcmp(reply, "ok\n") == 0;
    close(fd);
    return ok;
}

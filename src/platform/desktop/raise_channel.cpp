/*
 * Lets a second start reach the running app over a Unix stream socket whose path both sides derive
 * from the data folder alone. Listen binds that path and starts a thread in Serve, which polls a
 * wake eventfd, the listening socket and the connected clients. Ring connects, sends the fixed
 * message and waits for the fixed reply, which Serve sends after the callback has returned. The
 * thread reads fd_, wake_ and onRing_ without a lock, so Listen sets them before starting it and
 * the destructor joins it before closing anything.
 */
#include "platform/desktop/raise_channel.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/desktop/desktop_services.h"

namespace {

// The terminating NUL counts in sizeof but is not sent, hence the "sizeof - 1" below: 6 bytes go
// out and 3 come back.
constexpr char kMessage[] = "raise\n";
constexpr char kReply[] = "ok\n";
constexpr size_t kMaxClients = 8;                      // more wait in the listen queue
constexpr auto kClientTime = std::chrono::seconds(1);  // to say "raise"
constexpr int kReplyWaitMs = 2000;

// A folder that only this user can enter: a squatter can neither take nor
// overhear the name inside it.
bool IsPrivateFolder(const std::string& folder) {
    struct stat st {};
    // lstat does not follow links, so a symlink fails S_ISDIR even when it points to a private
    // folder. Any group or other bit refuses the folder: 0700 passes, 0750 does not.
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

std::string PrivateFolder(std::string* error) {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime && IsPrivateFolder(runtime))
        return runtime;
    std::string state = DefaultLogPath();
    // Swaps the log's file name for "run": "/a/b/app.log" gives "/a/b/run".
    state = state.substr(0, state.rfind('/')) + "/run";
    std::error_code ec;
    // Makes only the parents, so that mkdir creates the last folder with mode 0700. Neither result
    // is looked at, since the folder may already exist; IsPrivateFolder decides.
    std::filesystem::create_directories(std::filesystem::path(state).parent_path(), ec);
    ::mkdir(state.c_str(), 0700);
    if (IsPrivateFolder(state)) return state;
    if (error) *error = "no private folder for the second-start channel (" + state + " is not this user's alone)";
    return {};
}

// FNV-1a: the same name from every build of the app.
uint64_t NameHash(const std::string& text) {
    uint64_t h = 14695981039346656037ull;
    // unsigned char keeps bytes above 127 from being sign-extended into the upper bits; the
    // multiplication wraps modulo 2^64.
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

bool FillAddress(const std::string& path, sockaddr_un& addr) {
    addr = {};
    addr.sun_family = AF_UNIX;
    // An equal length is refused too, which leaves room for a terminating NUL. The empty path that
    // SocketPath returns on failure ends here as well.
    if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.data(), path.size());
    return true;
}

bool SameUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    // The kernel supplies these credentials, so the peer cannot claim another user.
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// Never SIGPIPE, never a wait: a client that went away or reads nothing loses the reply.
void SendQuietly(int fd, const char* text, size_t size) { (void)!::send(fd, text, size, MSG_NOSIGNAL | MSG_DONTWAIT); }

}  // namespace

std::string RaiseChannel::SocketPath(const std::string& dataFolder, std::string* error) {
    const std::string folder = PrivateFolder(error);
    if (folder.empty()) return {};
    std::error_code ec;
    // Both starts must hash the same text, so relative parts and symlinks are resolved first; the
    // weak form also accepts a folder that no longer exists.
    std::filesystem::path full = std::filesystem::weakly_canonical(std::filesystem::absolute(dataFolder, ec), ec);
    // An exact fit: 10 characters of prefix, 16 hex digits, 5 of suffix and the NUL make 32. A
    // longer prefix needs a larger buffer.
    char name[32];
    std::snprintf(name, sizeof name, "luminabel-%016llx.sock",
                  static_cast<unsigned long long>(NameHash(full.empty() ? dataFolder : full.string())));
    std::string path = folder + "/" + name;
    if (path.size() >= sizeof(sockaddr_un::sun_path)) {
        if (error) *error = "the second-start channel's path " + path + " is too long";
        return {};
    }
    return path;
}

RaiseChannel::~RaiseChannel() {
    // fd_ is set only once Listen has succeeded; before that there is no thread or socket file to
    // clean up.
    if (fd_ < 0) return;
    const uint64_t one = 1;
    (void)!::write(wake_, &one, sizeof one);
    // The join comes before the closes, or Serve could poll descriptors that are closed or already
    // reused.
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
    ::close(wake_);
    struct stat st {};
    if (::lstat(path_.c_str(), &st) == 0 && st.st_ino == inode_) ::unlink(path_.c_str());
}

bool RaiseChannel::Listen(const std::string& dataFolder, std::function<void()> onRing, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "cannot listen for a second start: " + why;
        return false;
    };
    std::string why;
    const std::string path = SocketPath(dataFolder, &why);
    sockaddr_un addr{};
    if (!FillAddress(path, addr)) return fail(why);
    // We hold the data folder's lock: a socket file left there is a dead app's.
    struct stat st {};
    // bind fails on a path that exists, even when nobody listens there. Anything other than a
    // socket is left in place and makes bind fail.
    if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(path.c_str());
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return fail(std::strerror(errno));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        // Saved first, because close may overwrite errno.
        const int err = errno;
        ::close(fd);
        return fail(path + ": " + std::strerror(err));
    }
    ::chmod(path.c_str(), 0600);
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) {
        const int err = errno;
        ::close(fd);
        ::unlink(path.c_str());
        return fail(std::strerror(err));
    }
    // Lets the destructor tell this socket file from one that another instance has since put at
    // the same path.
    if (::lstat(path.c_str(), &st) == 0) inode_ = st.st_ino;
    // Members are filled in after the last step that reports failure, and the thread starts last
    // because it reads them.
    fd_ = fd;
    path_ = path;
    onRing_ = std::move(onRing);
    thread_ = std::thread([this] { Serve(); });
    return true;
}

// One thread, no blocking call: clients that are slow, silent or gone cost
// a slot for a second at most, and the app's frame loop never waits on them.
void RaiseChannel::Serve() {
    using Clock = std::chrono::steady_clock;
    // Between polls `got` is a proper prefix of kMessage, possibly empty. The deadline is set on
    // accepting and not extended by partial data.
    struct Client {
        int fd;
        Clock::time_point deadline;
        std::string got;
    };
    std::vector<Client> clients;
    auto drop = [&clients](size_t i) {
        ::close(clients[i].fd);
        clients.erase(clients.begin() + long(i));
    };
    for (;;) {
        // poll skips a negative descriptor, so with 8 clients no new one is accepted until a slot
        // frees. Client i sits at entry 2 + i.
        std::vector<pollfd> fds{{wake_, POLLIN, 0}, {clients.size() < kMaxClients ? fd_ : -1, POLLIN, 0}};
        for (const Client& c : clients) fds.push_back({c.fd, POLLIN, 0});
        int timeout = -1;
        const auto now = Clock::now();
        for (const Client& c : clients) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(c.deadline - now).count();
            // Ends up as the nearest deadline: 700 ms and 300 ms left give 701, then 301. The
            // added 1 makes up for the cast rounding down, which would otherwise spin through the
            // last fraction of a millisecond. Without clients it stays -1 and poll waits
            // indefinitely.
            timeout = int(std::clamp<long long>(left + 1, 0, timeout < 0 ? 1000 : timeout));
        }
        if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return;
        if (fds[0].revents) break;
        // Clients first: their indices match the poll entries only before a new one joins.
        for (size_t i = clients.size(); i-- > 0;) {
            Client& c = clients[i];
            const short events = fds[2 + i].revents;
            if (events == 0) {
                if (Clock::now() >= c.deadline) drop(i);
                continue;
            }
            char buffer[sizeof kMessage] = {};
            // Asks only for the bytes still missing, 4 after "ra". That is never 0, so a result of
            // 0 means the peer has closed its end.
            const ssize_t n = ::recv(c.fd, buffer, sizeof kMessage - 1 - c.got.size(), MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (n <= 0) {
                drop(i);
                continue;
            }
            c.got.append(buffer, size_t(n));
            if (c.got == kMessage) {
                // Runs before the reply, so a Ring that reads "ok" knows the callback has
                // returned.
                if (onRing_) onRing_();
                SendQuietly(c.fd, kReply, sizeof kReply - 1);
                drop(i);
            } else if (std::string_view(kMessage).substr(0, c.got.size()) != c.got) {
                // "rai" may still become the message and stays; "rax" cannot and is dropped at
                // once.
                drop(i);
            }
        }
        if (fds[1].revents & POLLIN) {
            const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (client >= 0 && SameUser(client)) clients.push_back({client, Clock::now() + kClientTime, {}});
            else if (client >= 0) ::close(client);
        }
    }
    for (const Client& c : clients) ::close(c.fd);
}

bool RaiseChannel::Ring(const std::string& dataFolder) {
    sockaddr_un addr{};
    if (!FillAddress(SocketPath(dataFolder, nullptr), addr)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    // One deadline covers both the connect retries and the wait for the reply, so time spent on
    // the first is lost to the second.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyWaitMs);
    // A full listen queue (others knocking just now) is waited out, not taken for "nobody there".
    int connected = -1;
    while ((connected = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr)) != 0 &&
           (errno == EAGAIN || errno == EINTR) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Only our own user's app is believed, whoever holds the name.
    bool ok = connected == 0 && SameUser(fd) &&
              ::send(fd, kMessage, sizeof kMessage - 1, MSG_NOSIGNAL) == ssize_t(sizeof kMessage - 1);
    // Zeroed and one byte longer than what is read into it, so strcmp finds a terminator.
    char reply[sizeof kReply] = {};
    size_t got = 0;
    while (ok && got < sizeof kReply - 1) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, int(left)) != 1) break;
        const ssize_t n = ::recv(fd, reply + got, sizeof kReply - 1 - got, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    ::close(fd);
    return ok && got == sizeof kReply - 1 && std::strcmp(reply, kReply) == 0;
}

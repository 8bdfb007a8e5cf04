// How a second start for the same data folder brings the running window to
// the front: the running app listens on a socket file named after its data
// folder in $XDG_RUNTIME_DIR (a folder only its user can enter; where that
// is unset, a private folder in the user's state folder), and a second start
// rings it and exits. Each end checks that the other runs as the same user.
// The channel outlives the data folder itself, so a second start finds the
// first even when the folder (and its lock) was removed under it.
#pragma once
#include <functional>
#include <string>
#include <thread>

class RaiseChannel {
public:
    RaiseChannel() = default;
    ~RaiseChannel();  // stops listening and removes the socket file
    RaiseChannel(const RaiseChannel&) = delete;
    RaiseChannel& operator=(const RaiseChannel&) = delete;

    // Listens for rings; `onRing` runs on the channel's own thread, so it
    // should only hand the request over (SDL_PushEvent is safe for that).
    // Only the holder of the data folder's lock listens.
    bool Listen(const std::string& dataFolder, std::function<void()> onRing, std::string* error);
    // Asks the app running for `dataFolder` to raise its window; false when none answers.
    static bool Ring(const std::string& dataFolder);
    // The socket file of `dataFolder`; empty, with *error, when no private folder can hold it.
    static std::string SocketPath(const std::string& dataFolder, std::string* error);

private:
    void Serve();
    int fd_ = -1;
    int wake_ = -1;  // an eventfd: the thread ends when it is written
    std::string path_;
    unsigned long inode_ = 0;  // of our socket file: a newer one is left alone
    std::function<void()> onRing_;
    std::thread thread_;
};

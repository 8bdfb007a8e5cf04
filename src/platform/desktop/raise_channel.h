// How a second start for the same data folder brings the running window to
// the front: the running app listens on a local socket named after its data
// folder (an abstract name, so any path length works), and a second start
// rings it and exits. Only a process of the same user is heard.
#pragma once
#include <functional>
#include <string>
#include <thread>

class RaiseChannel {
public:
    RaiseChannel() = default;
    ~RaiseChannel();  // stops listening
    RaiseChannel(const RaiseChannel&) = delete;
    RaiseChannel& operator=(const RaiseChannel&) = delete;

    // Listens for rings; `onRing` runs on the channel's own thread, so it
    // should only hand the request over (SDL_PushEvent is safe for that).
    bool Listen(const std::string& dataFolder, std::function<void()> onRing, std::string* error);
    // Asks the app running for `dataFolder` to raise its window; false when none answers.
    static bool Ring(const std::string& dataFolder);

private:
    void Serve();
    int fd_ = -1;
    std::function<void()> onRing_;
    std::thread thread_;
};

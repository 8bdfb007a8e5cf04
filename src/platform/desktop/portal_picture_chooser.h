// The desktop's own file chooser, through the XDG desktop portal
// (org.freedesktop.portal.FileChooser over D-Bus), filtered to pictures.
// The question goes out on a thread of the chooser's own with its own GLib
// main context; the answer waits there until the main thread, woken by
// `wake`, calls DeliverAnswers, which runs the caller's Done. Nothing runs
// while no question is open.
//
// No portal on the bus, an error, or no reply to OpenFile within
// `replyWait` is Unavailable; once the portal has opened its dialog the user
// takes as long as they like. Only the portal's own connection is believed.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/picture_chooser.h"
#include "platform/engine/services.h"

class PortalPictureChooser : public PictureChooser {
public:
    struct Options {
        std::string busAddress = {};  // empty: the login's session bus, if it has one
        std::chrono::milliseconds replyWait = std::chrono::seconds(3);
        std::string parentWindow = {};  // "x11:XID", or "" for none
    };
    // `wake` runs on the chooser's thread; it should only wake the main
    // loop (SDL_PushEvent is safe for that). `log` is written on the main thread.
    PortalPictureChooser(std::function<void()> wake, Log* log, Options options);
    PortalPictureChooser(std::function<void()> wake, Log* log) : PortalPictureChooser(std::move(wake), log, {}) {}
    // Leaves no thread behind, whatever is open; a Done still waiting is dropped, never run.
    ~PortalPictureChooser() override;
    PortalPictureChooser(const PortalPictureChooser&) = delete;
    PortalPictureChooser& operator=(const PortalPictureChooser&) = delete;

    void Choose(const std::string& title, Done done) override;
    // On the main thread, after a wake: runs the Done of each answer that arrived.
    void DeliverAnswers();

    struct Portal;  // the chooser thread's side

private:
    struct Outcome {
        bool answers = true;  // false: only a note for the log
        ChooserAnswer answer = ChooserAnswer::Unavailable;
        std::string path = {};
        std::string note = {};  // may be empty
    };
    void Post(Outcome outcome);

    std::function<void()> wake_;
    Log* log_;
    Options options_;
    // The main thread's side.
    Done waiting_;                    // the open question's caller
    std::vector<Done> refused_;       // asked while a question was open
    std::unique_ptr<Portal> portal_;  // started with the first question
    // Between the two.
    std::mutex mutex_;
    std::vector<Outcome> outcomes_;
    std::thread thread_;
};

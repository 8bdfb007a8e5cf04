// What the window's events do to a running app: closing ends the loop,
// focus goes to the runtime, minimising or hiding stands the app still as a
// phone app in the background is (its clock stops, the alarm agent rings
// instead) and showing it again starts it, a new size or exposed pixels
// redraw, and the three events the app registers with SDL ring the loop
// from other threads (a second start, the desktop's file chooser, a decoded
// picture). The effects are behind an interface, so the rules are tested
// without a display; everything else goes to the input.
#pragma once
#include <SDL.h>

#include <cstdint>

class DesktopLoop {
public:
    // What the events do; the window's session carries them out.
    class Effects {
    public:
        virtual ~Effects() = default;
        virtual void SetFocus(bool focused) = 0;
        virtual void SetPaused(bool paused) = 0;
        // The alarm agent is told whether the window shows.
        virtual void SetOnScreen(bool onScreen) = 0;
        virtual void RedrawAll() = 0;
        virtual void FollowWindowSize() = 0;
        virtual void ComeToFront() = 0;
        virtual void DeliverChooserAnswers() = 0;
        virtual void DeliverPictureReads() = 0;
        // Every texture is gone: the drawing starts over.
        virtual void StartDrawingOver() = 0;
        // True when the window took the event itself (a key of its own).
        virtual bool WindowTakes(const SDL_Event&) { return false; }
        virtual void Input(const SDL_Event& e) = 0;
    };

    // The app's own event types, each from SDL_RegisterEvents; kNoEvent
    // where none could be had (that source then does not ring the loop).
    static constexpr uint32_t kNoEvent = uint32_t(-1);
    struct OwnEvents {
        uint32_t raise = kNoEvent;
        uint32_t chooser = kNoEvent;
        uint32_t pictures = kNoEvent;
    };

    DesktopLoop(Effects& effects, OwnEvents events) : effects_(effects), events_(events) {}

    void Handle(const SDL_Event& e);
    bool running() const { return running_; }
    // Minimised or hidden: no frames are drawn.
    bool minimized() const { return minimized_; }

private:
    void HandleWindow(const SDL_WindowEvent& e);
    bool Own(uint32_t type, uint32_t own) const { return own != kNoEvent && type == own; }

    Effects& effects_;
    OwnEvents events_;
    bool running_ = true;
    bool minimized_ = false;
};

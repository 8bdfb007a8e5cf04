// The window's picture on Wayland without a GL stack. SDL 2's Wayland
// driver has no window framebuffer: its software renderer would reach the
// window through a GL texture (llvmpipe where there is no GPU, ~130 MB and
// a rasteriser pool) and damage the whole window every frame. Here SDL keeps
// the window and its input; the software renderer draws into a frame of the
// app's own, and each change is copied into one of our wl_shm buffers,
// attached with damage of only the changed rectangle.
// The buffers go to a subsurface of our own over the whole of SDL's surface,
// committed on its own (desynchronised): SDL damages all of its surface at
// each of its frame callbacks, and that damage would ride along with every
// commit of its surface. SDL's surface holds one blank buffer under ours and
// is committed only when the window's size changes; ours takes no input, so
// the pointer and touches stay SDL's.
// A buffer the compositor still holds is never written (wl_buffer.release);
// its events come on a queue of our own, so SDL's dispatch never runs them.
#pragma once
#include <SDL_rect.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/buffer_damage.h"

struct SDL_Surface;
struct SDL_Window;
struct wl_buffer;
struct wl_compositor;
struct wl_display;
struct wl_event_queue;
struct wl_shm;
struct wl_subcompositor;
struct wl_subsurface;
struct wl_surface;

// SDL 2.26 makes every Wayland window an OpenGL window unless it is a
// Vulkan one, and initialises EGL for it: Mesa, llvmpipe and LLVM where
// there is no GPU, some 70 MB before anything is drawn. While one of these
// is alive, a window made with `flags()` is a "Vulkan" window whose loader
// is this program itself: it answers the one question SDL asks of it (which
// instance extensions there are) and nothing else, and no Vulkan is ever
// used. `flags()` is 0 where that cannot be had (a program that does not
// export the answer, a real Vulkan loader already loaded): the window is
// then made as before.
class WindowWithoutGl {
public:
    WindowWithoutGl();
    ~WindowWithoutGl();
    WindowWithoutGl(const WindowWithoutGl&) = delete;
    WindowWithoutGl& operator=(const WindowWithoutGl&) = delete;
    uint32_t flags() const;

private:
    bool loaded_ = false;
};

class WaylandFrame {
public:
    // Null where the window is not on Wayland or the compositor offers no
    // wl_shm; `why` then says so.
    static std::unique_ptr<WaylandFrame> Open(SDL_Window* window, std::string* why);
    ~WaylandFrame();
    WaylandFrame(const WaylandFrame&) = delete;
    WaylandFrame& operator=(const WaylandFrame&) = delete;

    // What the software renderer draws into: XRGB8888 of the window's pixel
    // size. It stays the same object across resizes, so a renderer made on it
    // keeps its textures; after `Resize` the renderer's viewport must be reset.
    SDL_Surface* frame() const { return frame_; }

    // The window now has this size in pixels (and in points, for the buffer
    // scale). False when the frame cannot be had: nothing changes then.
    bool Resize(int pixelWidth, int pixelHeight, int pointWidth, int pointHeight);

    // `area` of the frame is new: it goes to the compositor in a free buffer.
    void Present(const SDL_Rect& area);

    // Buffers made so far (for the log and the tests of a real compositor).
    int buffers() const { return damage_.buffers(); }

private:
    struct Buffer {
        wl_buffer* buffer = nullptr;
        void* pixels = nullptr;
        size_t bytes = 0;
        bool busy = false;  // the compositor holds it
    };
    static constexpr int kMaxBuffers = 3;

    WaylandFrame() = default;
    bool BindGlobals(std::string* why);
    int FreeBuffer();
    bool MakeBuffer(Buffer& b);
    static void DropBuffer(Buffer& b);
    void DropBuffers();
    void CoverWindow();
    static void OnRelease(void* data, wl_buffer* buffer);

    wl_display* display_ = nullptr;
    wl_surface* window_ = nullptr;  // SDL's
    wl_event_queue* queue_ = nullptr;
    wl_shm* shm_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_subcompositor* subcompositor_ = nullptr;
    wl_surface* surface_ = nullptr;  // ours, over SDL's
    wl_subsurface* subsurface_ = nullptr;
    SDL_Surface* frame_ = nullptr;
    std::vector<uint32_t> pixels_;
    int width_ = 0, height_ = 0, pointWidth_ = 0, pointHeight_ = 0, scale_ = 1;
    std::vector<std::unique_ptr<Buffer>> buffers_;
    Buffer cover_;            // under ours, in SDL's surface
    bool coverStale_ = true;  // SDL's surface has no buffer of this size yet
    BufferDamage damage_;
};

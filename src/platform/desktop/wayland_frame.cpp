#include "platform/desktop/wayland_frame.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <SDL_vulkan.h>
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

constexpr size_t kFramePixelBytes = 4;

struct FrameGlobals {
    wl_shm* shm = nullptr;
    wl_compositor* compositor = nullptr;
    wl_subcompositor* subcompositor = nullptr;
};

void OnFrameGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto* g = static_cast<FrameGlobals*>(data);
    if (!g->shm && std::strcmp(interface, wl_shm_interface.name) == 0) {
        g->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (!g->compositor && std::strcmp(interface, wl_compositor_interface.name) == 0) {
        // damage_buffer came with version 4
        g->compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, std::min<uint32_t>(version, 4)));
    } else if (!g->subcompositor && std::strcmp(interface, wl_subcompositor_interface.name) == 0) {
        g->subcompositor =
            static_cast<wl_subcompositor*>(wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
    }
}

void OnFrameGlobalRemove(void*, wl_registry*, uint32_t) {}

// Rectangle `r` from one picture to another of the same size and `pitch` bytes a row.
void CopyFrameRect(const void* from, void* to, int pitch, const SDL_Rect& r) {
    if (SDL_RectEmpty(&r)) return;
    const auto* src = static_cast<const uint8_t*>(from);
    auto* dst = static_cast<uint8_t*>(to);
    const size_t start = size_t(r.y) * size_t(pitch) + size_t(r.x) * kFramePixelBytes;
    const size_t row = size_t(r.w) * kFramePixelBytes;
    for (int y = 0; y < r.h; ++y) {
        const size_t at = start + size_t(y) * size_t(pitch);
        std::memcpy(dst + at, src + at, row);
    }
}

// The instance extensions SDL's Wayland driver looks for before it makes a Vulkan window.
struct ExtensionAnswer {
    char extensionName[256];
    uint32_t specVersion;
};
constexpr int kVulkanIncomplete = 5;

// Called through Vulkan's own pointer type, whose last parameter names its
// struct: a void* here matches every caller's type without that header.
int AnswerExtensions(const char* layer, uint32_t* count, void* outBuffer) {
    auto* out = static_cast<ExtensionAnswer*>(outBuffer);
    static const char* const kNames[] = {"VK_KHR_surface", "VK_KHR_wayland_surface"};
    constexpr uint32_t kCount = sizeof kNames / sizeof kNames[0];
    if (!count) return kVulkanIncomplete;
    if (layer) {
        *count = 0;
        return 0;
    }
    if (!out) {
        *count = kCount;
        return 0;
    }
    const uint32_t n = std::min(*count, kCount);
    for (uint32_t i = 0; i < n; ++i) {
        out[i] = ExtensionAnswer{};
        std::strncpy(out[i].extensionName, kNames[i], sizeof out[i].extensionName - 1);
        out[i].specVersion = 1;
    }
    *count = n;
    return n < kCount ? kVulkanIncomplete : 0;
}

}  // namespace

// Found by SDL through dlopen("") in this program (exported by the link).
// Exported, it also stands before a real Vulkan loader's own for anyone
// who calls it by name (a GL driver running on Vulkan): while a real loader
// is in the process, every question goes to it.
extern "C" __attribute__((visibility("default"))) void* vkGetInstanceProcAddr(void* instance, const char* name) {
    if (void* real = dlopen("libvulkan.so.1", RTLD_NOW | RTLD_NOLOAD)) {
        using GetProcAddr = void* (*)(void*, const char*);
        auto forward = reinterpret_cast<GetProcAddr>(dlsym(real, "vkGetInstanceProcAddr"));
        dlclose(real);  // still loaded by whoever loaded it
        if (forward && forward != &vkGetInstanceProcAddr) return forward(instance, name);
    }
    if (!instance && name && std::strcmp(name, "vkEnumerateInstanceExtensionProperties") == 0)
        return reinterpret_cast<void*>(&AnswerExtensions);
    return nullptr;
}

WindowWithoutGl::WindowWithoutGl() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "wayland") == 0) loaded_ = SDL_Vulkan_LoadLibrary("") == 0;
}

WindowWithoutGl::~WindowWithoutGl() {
    if (loaded_) SDL_Vulkan_UnloadLibrary();  // a window made meanwhile holds its own
}

uint32_t WindowWithoutGl::flags() const { return loaded_ ? SDL_WINDOW_VULKAN : 0; }

std::unique_ptr<WaylandFrame> WaylandFrame::Open(SDL_Window* window, std::string* why) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) {
        *why = "the window is not on Wayland";
        return nullptr;
    }
    std::unique_ptr<WaylandFrame> f(new WaylandFrame());
    f->display_ = info.info.wl.display;
    f->window_ = info.info.wl.surface;
    if (!f->display_ || !f->window_) {
        *why = "SDL gave no Wayland surface";
        return nullptr;
    }
    if (!f->BindGlobals(why)) return nullptr;
    f->surface_ = wl_compositor_create_surface(f->compositor_);
    f->subsurface_ =
        f->surface_ ? wl_subcompositor_get_subsurface(f->subcompositor_, f->surface_, f->window_) : nullptr;
    if (!f->subsurface_) {
        *why = "no subsurface of the window";
        return nullptr;
    }
    wl_subsurface_set_desync(f->subsurface_);
    // The pointer and touches go through ours to SDL's surface.
    if (wl_region* none = wl_compositor_create_region(f->compositor_)) {
        wl_surface_set_input_region(f->surface_, none);
        wl_region_destroy(none);
    }
    int pw = 0, ph = 0, w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window, &pw, &ph);
    SDL_GetWindowSize(window, &w, &h);
    if (!f->Resize(pw, ph, w, h)) {
        *why = "no frame of " + std::to_string(pw) + " x " + std::to_string(ph) + " pixels";
        return nullptr;
    }
    return f;
}

bool WaylandFrame::BindGlobals(std::string* why) {
    queue_ = wl_display_create_queue(display_);
    // Asked through a wrapper on our queue: the answers never reach SDL's.
    auto* display = queue_ ? static_cast<wl_display*>(wl_proxy_create_wrapper(display_)) : nullptr;
    if (!display) {
        *why = "no Wayland event queue of its own";
        return false;
    }
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display), queue_);
    wl_registry* registry = wl_display_get_registry(display);
    wl_proxy_wrapper_destroy(display);
    FrameGlobals g;
    static const wl_registry_listener listener{OnFrameGlobal, OnFrameGlobalRemove};
    if (registry) {
        wl_registry_add_listener(registry, &listener, &g);
        wl_display_roundtrip_queue(display_, queue_);
        wl_registry_destroy(registry);
    }
    shm_ = g.shm;
    compositor_ = g.compositor;
    subcompositor_ = g.subcompositor;
    if (!shm_) *why = "the compositor offers no shared-memory buffers (wl_shm)";
    else if (!compositor_ || !subcompositor_) *why = "the compositor offers no subsurfaces (wl_subcompositor)";
    return shm_ && compositor_ && subcompositor_;
}

WaylandFrame::~WaylandFrame() {
    DropBuffers();
    DropBuffer(cover_);
    if (subsurface_) wl_subsurface_destroy(subsurface_);
    if (surface_) wl_surface_destroy(surface_);
    if (subcompositor_) wl_subcompositor_destroy(subcompositor_);
    if (compositor_) wl_compositor_destroy(compositor_);
    if (shm_) wl_shm_destroy(shm_);
    if (display_) wl_display_flush(display_);
    if (queue_) wl_event_queue_destroy(queue_);
    if (frame_) SDL_FreeSurface(frame_);
}

bool WaylandFrame::Resize(int pixelWidth, int pixelHeight, int pointWidth, int pointHeight) {
    if (pointWidth <= 0 || pointHeight <= 0) return false;
    // A whole scale where the pixels are a whole multiple of the points (HiDPI);
    // a fractional one is drawn in points, one pixel each.
    int scale = pixelWidth % pointWidth == 0 ? pixelWidth / pointWidth : 0;
    if (scale < 1 || pixelHeight != pointHeight * scale) {
        scale = 1;
        pixelWidth = pointWidth;
        pixelHeight = pointHeight;
    }
    if (frame_ && pixelWidth == width_ && pixelHeight == height_ && scale == scale_) return true;
    std::vector<uint32_t> pixels;
    try {
        pixels.assign(size_t(pixelWidth) * size_t(pixelHeight), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const int pitch = pixelWidth * int(kFramePixelBytes);
    if (!frame_) {
        frame_ = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), pixelWidth, pixelHeight, 32, pitch,
                                                    SDL_PIXELFORMAT_XRGB8888);
        if (!frame_) return false;
    } else {
        // The same surface with new pixels: the renderer drawing into it keeps its textures.
        frame_->pixels = pixels.data();
        frame_->w = pixelWidth;
        frame_->h = pixelHeight;
        frame_->pitch = pitch;
        SDL_SetClipRect(frame_, nullptr);
    }
    pixels_ = std::move(pixels);
    width_ = pixelWidth;
    height_ = pixelHeight;
    pointWidth_ = pointWidth;
    pointHeight_ = pointHeight;
    scale_ = scale;
    DropBuffers();
    damage_.Resize(width_, height_);
    coverStale_ = true;
    if (wl_region* all = wl_compositor_create_region(compositor_)) {
        wl_region_add(all, 0, 0, pointWidth, pointHeight);
        wl_surface_set_opaque_region(surface_, all);
        wl_region_destroy(all);
    }
    return true;
}

void WaylandFrame::DropBuffer(Buffer& b) {
    // One the compositor still holds stays its to read until the next attach.
    if (b.buffer) wl_buffer_destroy(b.buffer);
    if (b.pixels) munmap(b.pixels, b.bytes);
    b = Buffer{};
}

void WaylandFrame::DropBuffers() {
    for (auto& b : buffers_) DropBuffer(*b);
    buffers_.clear();
}

void WaylandFrame::OnRelease(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }

bool WaylandFrame::MakeBuffer(Buffer& b) {
    const int pitch = width_ * int(kFramePixelBytes);
    b.bytes = size_t(pitch) * size_t(height_);
    int fd = memfd_create("luminabel-frame", MFD_CLOEXEC);
    if (fd < 0) return false;
    void* map = ftruncate(fd, off_t(b.bytes)) == 0 ? mmap(nullptr, b.bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                                                   : MAP_FAILED;
    wl_shm_pool* pool = map != MAP_FAILED ? wl_shm_create_pool(shm_, fd, int32_t(b.bytes)) : nullptr;
    close(fd);  // the pool has its own
    if (map != MAP_FAILED) b.pixels = map;
    if (pool) {
        b.buffer = wl_shm_pool_create_buffer(pool, 0, width_, height_, pitch, WL_SHM_FORMAT_XRGB8888);
        wl_shm_pool_destroy(pool);
    }
    if (!b.buffer) {
        DropBuffer(b);
        return false;
    }
    static const wl_buffer_listener listener{OnRelease};
    wl_buffer_add_listener(b.buffer, &listener, &b);
    return true;
}

int WaylandFrame::FreeBuffer() {
    wl_display_dispatch_queue_pending(display_, queue_);  // releases that came meanwhile
    for (size_t i = 0; i < buffers_.size(); ++i)
        if (!buffers_[i]->busy) return int(i);
    if (int(buffers_.size()) < kMaxBuffers) {
        auto b = std::make_unique<Buffer>();
        if (MakeBuffer(*b)) {
            buffers_.push_back(std::move(b));
            return damage_.AddBuffer();
        }
    }
    // All held: a round trip gives the compositor time to let go of what it has read.
    if (wl_display_roundtrip_queue(display_, queue_) < 0) return -1;
    for (size_t i = 0; i < buffers_.size(); ++i)
        if (!buffers_[i]->busy) return int(i);
    return -1;
}

// SDL's surface gets a blank buffer of the window's size, under ours, once a
// size: it maps the window (and ours with it) and keeps SDL's idea of the
// window's size true. Its pages are never written, so they cost no memory.
void WaylandFrame::CoverWindow() {
    if (!coverStale_) return;
    DropBuffer(cover_);
    if (!MakeBuffer(cover_)) return;
    wl_surface_attach(window_, cover_.buffer, 0, 0);
    wl_surface_damage(window_, 0, 0, pointWidth_, pointHeight_);
    wl_surface_commit(window_);
    coverStale_ = false;
}

void WaylandFrame::Present(const SDL_Rect& area) {
    damage_.Changed(area);
    int index = FreeBuffer();
    if (index < 0) return;  // it goes with the next change
    Buffer& b = *buffers_[size_t(index)];
    BufferDamage::Send send = damage_.Take(index);
    CopyFrameRect(pixels_.data(), b.pixels, width_ * int(kFramePixelBytes), send.copy);
    wl_surface_set_buffer_scale(surface_, scale_);
    wl_surface_attach(surface_, b.buffer, 0, 0);
    const SDL_Rect& d = send.damage;
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface_)) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION)
        wl_surface_damage_buffer(surface_, d.x, d.y, d.w, d.h);
    else  // in points, rounded outwards
        wl_surface_damage(surface_, d.x / scale_, d.y / scale_, (d.x + d.w + scale_ - 1) / scale_ - d.x / scale_,
                          (d.y + d.h + scale_ - 1) / scale_ - d.y / scale_);
    wl_surface_commit(surface_);
    b.busy = true;
    CoverWindow();  // after ours has its picture: no blank frame between
    wl_display_flush(display_);
}

/*
 * Picks the software renderer or OpenGL for the window. ReadRendererFacts gathers the environment
 * and the render nodes, and ChooseRenderer decides from those facts alone, without touching the
 * machine. A forced value wins, then Mesa's software settings, then whether a usable GPU node was
 * found. IsSoftwareRasterizer stands apart and judges a GL_RENDERER string.
 */
#include "platform/desktop/renderer_choice.h"
#include "platform/desktop/environment.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

bool AnyRenderNodeOpens() {
    DIR* dir = opendir("/dev/dri");
    if (!dir) return false;
    bool found = false;
    while (dirent* entry = readdir(dir)) {
        if (std::strncmp(entry->d_name, "renderD", 7) != 0) continue;
        std::string path = std::string("/dev/dri/") + entry->d_name;
        std::error_code ec;
        const auto driver =
            std::filesystem::read_symlink(std::string("/sys/class/drm/") + entry->d_name + "/device/driver", ec);
        // A node whose driver link cannot be read is still tried; only a driver known not to draw
        // rules it out. A link ending in /vgem skips its node without opening it.
        if (!ec && !RenderNodeDriverDraws(driver.filename().string())) continue;
        int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) continue;
        close(fd);
        found = true;
        break;
    }
    closedir(dir);
    return found;
}

}  // namespace

RendererFacts ReadRendererFacts() {
    RendererFacts facts;
    facts.forced = Env("LUMINABEL_RENDERER");
    facts.gpuRenderNode = AnyRenderNodeOpens();
    std::string always = Env("LIBGL_ALWAYS_SOFTWARE");
    std::string gallium = Lower(Env("GALLIUM_DRIVER"));
    // A value of 1 or other text counts as on; empty, 0 and false in upper or lower case count as
    // off.
    facts.mesaForcedSoftware = (!always.empty() && always != "0" && Lower(always) != "false") ||
                               gallium == "llvmpipe" || gallium == "softpipe" || gallium == "swr";
    return facts;
}

RendererChoice ChooseRenderer(const RendererFacts& facts) {
    RendererChoice choice;
    std::string forced = Lower(facts.forced);
    if (forced == "software") return {RendererKind::Software, "LUMINABEL_RENDERER=software", ""};
    if (forced == "gl") return {RendererKind::Gl, "LUMINABEL_RENDERER=gl", ""};
    // An unknown value such as vulkan is reported in error, and the choice goes on from the facts
    // as for auto.
    if (!forced.empty() && forced != "auto")
        choice.error = "LUMINABEL_RENDERER=" + facts.forced + " is not one of software, gl, auto; choosing by itself";
    if (facts.mesaForcedSoftware) {
        choice.kind = RendererKind::Software;
        choice.reason = "Mesa is set to a software rasteriser";
    } else if (!facts.gpuRenderNode) {
        choice.kind = RendererKind::Software;
        choice.reason = "no GPU render node";
    } else {
        choice.kind = RendererKind::Gl;
        choice.reason = "a GPU render node is there";
    }
    return choice;
}

bool RenderNodeDriverDraws(std::string_view kernelDriver) {
    // A virtual GEM buffer sharer and a virtual display: memory, no GPU.
    return kernelDriver != "vgem" && kernelDriver != "vkms";
}

bool IsSoftwareRasterizer(std::string_view glRenderer) {
    std::string r = Lower(glRenderer);
    // Matched anywhere in the lowercased string, so a name followed by version details still
    // counts. The bracket in the last entry keeps a bare swr inside another word from matching.
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swr ("})
        if (r.find(name) != std::string::npos) return true;
    return false;
}

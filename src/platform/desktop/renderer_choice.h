// Which renderer draws the window. Where the only OpenGL is a software
// rasteriser (Mesa's llvmpipe on a machine without a GPU, a VM, Xvfb or a
// remote display), GL only costs: a pool of rasteriser threads and the
// LLVM libraries for the same pixels SDL's software renderer makes. GL is
// used where a GPU can serve it; LUMINABEL_RENDERER=software or =gl forces
// either path.
#pragma once
#include <string>
#include <string_view>

enum class RendererKind { Software, Gl };

struct RendererFacts {
    std::string forced;               // $LUMINABEL_RENDERER
    bool gpuRenderNode = false;       // a /dev/dri/renderD* that opens, of a driver that draws in 3D
    bool mesaForcedSoftware = false;  // $LIBGL_ALWAYS_SOFTWARE or $GALLIUM_DRIVER asks for a software rasteriser
};

// The facts of this machine and environment.
RendererFacts ReadRendererFacts();

struct RendererChoice {
    RendererKind kind = RendererKind::Software;
    std::string reason;  // for the log
    std::string error;   // a forced value that means nothing (the choice is then made as if unset)
};
RendererChoice ChooseRenderer(const RendererFacts& facts);

// False for the kernel drivers of render nodes without a GPU behind them
// (Mesa draws through llvmpipe there).
bool RenderNodeDriverDraws(std::string_view kernelDriver);

// True for the GL_RENDERER strings of software rasterisers.
bool IsSoftwareRasterizer(std::string_view glRenderer);

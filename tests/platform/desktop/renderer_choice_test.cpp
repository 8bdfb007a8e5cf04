// Which renderer draws the window: GL only where a GPU serves it.
#include <gtest/gtest.h>

#include "platform/desktop/renderer_choice.h"

namespace {

// A forced value wins over the facts, even GL without a render node. A value that is not
// understood sets the error but still yields a renderer: "vulkan" beside a usable render node
// gives Gl, as if nothing were forced.
TEST(RendererChoice, GlOnlyWhereAGpuServesItUnlessForced) {
    struct Case {
        const char* what;
        RendererFacts facts;
        RendererKind expected;
        bool error;
    } cases[] = {
        {"a GPU render node", {"", true, false}, RendererKind::Gl, false},
        {"no render node", {"", false, false}, RendererKind::Software, false},
        {"Mesa set to llvmpipe", {"", true, true}, RendererKind::Software, false},
        {"forced software", {"software", true, false}, RendererKind::Software, false},
        {"forced GL", {"GL", false, false}, RendererKind::Gl, false},
        {"auto", {"auto", false, false}, RendererKind::Software, false},
        {"a forced value that means nothing", {"vulkan", true, false}, RendererKind::Gl, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RendererChoice choice = ChooseRenderer(c.facts);
        EXPECT_EQ(choice.kind, c.expected);
        EXPECT_FALSE(choice.reason.empty()) << "the log says why";
        // Compares presence only, so an unexpected error fails as surely as a missing one.
        EXPECT_EQ(!choice.error.empty(), c.error);
    }
}

TEST(RendererChoice, RenderNodesWithoutAGpuAndSoftwareRasterisersAreKnown) {
    for (const char* driver : {"i915", "amdgpu", "nouveau", "virtio_gpu", "msm"})
        EXPECT_TRUE(RenderNodeDriverDraws(driver)) << driver;
    // Kernel drivers for virtual devices, with no GPU behind them to draw.
    for (const char* driver : {"vgem", "vkms"}) EXPECT_FALSE(RenderNodeDriverDraws(driver)) << driver;
    for (const char* gl : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer", "SWR (LLVM)"})
        EXPECT_TRUE(IsSoftwareRasterizer(gl)) << gl;
    // The second name contains "LLVM" though it is a real GPU, so that word alone must not mark a
    // software rasteriser.
    for (const char* gl : {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "AMD Radeon RX 6600 (navi23, LLVM 15.0.6)"})
        EXPECT_FALSE(IsSoftwareRasterizer(gl)) << gl;
}

}  // namespace

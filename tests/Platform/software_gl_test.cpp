#include <gtest/gtest.h>

#include "Base/Platform/sdl/software-gl.h"

namespace {

// GL_RENDERER texts as drivers report them: the software rasterisers take
// the processor path, graphics cards (Mesa's own among them) the renderer.
TEST(SoftwareGl, TellsSoftwareRasterisersFromGraphicsCards) {
    struct Case {
        const char* name;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Software Rasterizer", true},
        {"GDI Generic", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"virgl (Mesa 22.3.6)", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsSoftwareGlName(c.name), c.software) << (c.name ? c.name : "(null)");
}

}  // namespace

// The game's window on SDL's offscreen driver (Mesa's software GL, no display), as a windowed run
// with SDL_VIDEODRIVER=offscreen uses it: frame after frame is drawn and presented.
#include "platform/window.hpp"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The process's resident memory in megabytes, from the kernel's own count.
double residentMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

} // namespace

TEST(OffscreenWindow, PresentingFramesKeepsMemoryFlatAndTheFrameReadable)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    std::ostringstream why;
    auto window = engine::Window::create(1280, 720, false, why);
    if (!window) GTEST_SKIP() << "no offscreen GL here: " << why.str();
    const auto frame = [&](float red) {
        // Work enough for the software rasteriser to lag behind the program, as a battle frame does.
        glViewport(0, 0, 1280, 720);
        glEnable(GL_SCISSOR_TEST);
        for (int k = 0; k < 40; ++k) {
            glScissor(k * 7, k * 5, 1280 - k * 14, 720 - k * 10);
            glClearColor(float(k) / 40.0f, 0.5f, 0.25f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
        glClearColor(red, 0.5f, 0.25f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window->swap();
    };
    for (int i = 0; i < 10; ++i) frame(0.1f); // the driver's own first allocations
    const double before = residentMb();
    for (int i = 0; i < 150; ++i) frame(float(i % 10) / 10.0f);
    // Each present once kept a whole 1280x720 frame's buffers: 150 frames came to hundreds of MB.
    EXPECT_LT(residentMb() - before, 40.0) << "resident memory grew while presenting frames";

    // A screenshot taken after the present reads the frame just drawn.
    frame(1.0f);
    unsigned char px[4] = {0, 0, 0, 0};
    glReadPixels(640, 360, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 255);
    EXPECT_NEAR(px[1], 128, 1);
    EXPECT_NEAR(px[2], 64, 1);
}

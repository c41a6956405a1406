#pragma once
// Clocks and a timed view for the benchmarks that draw: wall-clock and CPU time, and the game's own
// view with the world and the GUI each timed to their last pixel.
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/engine.hpp"
#include "platform/gl_view.hpp"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// The CPU time of every thread of the process (the game's and the software rasteriser's): on a
// machine shared with other work it tells the frame's own cost apart from the time spent waiting.
inline double processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

// The game thread's own CPU time: a frame that makes something (a sound, a shader, a model) shows
// here however busy the machine is.
inline double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

// The value below which the share p of the samples lie (0.5: the median).
inline double percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

inline double median(std::vector<double> v) { return percentile(std::move(v), 0.5); }

// The game's view, with the world and the GUI each timed to the end of their pixels, on the wall
// clock and in CPU time over all threads. The glFinish between them is the benchmark's own: the
// game never waits for its pixels mid-frame. The submit times are the game thread's own CPU time
// in the draw calls, up to the glFinish: software GL shades the vertices and sorts the triangles
// into screen tiles there, while its rasteriser threads wait for the frame.
struct TimedView : engine::View {
    engine::GlView* view = nullptr;
    double worldMs = 0, guiMs = 0, worldCpuMs = 0, guiCpuMs = 0, worldSubmitMs = 0, guiSubmitMs = 0;

    void renderWorld(engine::Scene& s, int w, int h) override
    {
        timed([&] { view->renderWorld(s, w, h); }, worldMs, worldCpuMs, worldSubmitMs);
    }
    void renderGui(engine::Gui& g, int w, int h) override
    {
        timed([&] { view->renderGui(g, w, h); }, guiMs, guiCpuMs, guiSubmitMs);
    }

private:
    template <class Draw> static void timed(Draw draw, double& wallMs, double& cpuMs, double& submitMs)
    {
        const auto t = Clock::now();
        const double cpu = processCpuMs(), own = threadCpuMs();
        draw();
        submitMs = threadCpuMs() - own;
        glFinish();
        wallMs = msSince(t);
        cpuMs = processCpuMs() - cpu;
    }
};

} // namespace bench

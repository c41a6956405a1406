// What the on-screen controls' pictures cost to draw: each is made once per run, when the first
// battle scene names it, so this is time behind the first battle's loading cover.
#include <benchmark/benchmark.h>

#include "assets/control_pictures.hpp"
#include "platform/texture.hpp"

static void BM_ControlPicture(benchmark::State& state)
{
    const auto names = controlPictureNames();
    const auto& name = names[size_t(state.range(0))];
    for (auto _ : state) benchmark::DoNotOptimize(makeControlPicture(name));
    state.SetLabel(name);
}
BENCHMARK(BM_ControlPicture)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

static void BM_AllControlPictures(benchmark::State& state)
{
    for (auto _ : state)
        for (const auto& name : controlPictureNames()) benchmark::DoNotOptimize(makeControlPicture(name));
}
BENCHMARK(BM_AllControlPictures)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

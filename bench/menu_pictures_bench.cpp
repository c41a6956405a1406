// How long the menu's generated pictures take to draw: each is made once per run, the first time a
// screen shows it (the tutorial's second page, the currency bar).
#include <benchmark/benchmark.h>

#include "assets/menu_pictures.hpp"

static void BM_MenuPicture(benchmark::State& state, const char* path)
{
    for (auto _ : state) benchmark::DoNotOptimize(makeMenuPicture(path));
}
BENCHMARK_CAPTURE(BM_MenuPicture, first_tank, "gui/first/tank")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MenuPicture, first_hover, "gui/first/hover")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MenuPicture, triangle, "gui/triangle")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

// Cost of the navigation mesh build at scene load and of one bot's route across an arena.
#include "platform/nav_mesh.hpp"
#include "platform/path_finder.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <iostream>
#include <vector>

namespace {

using engine::Vec3;

// A triangle soup: every three consecutive indices name one triangle's corners in vertices.
struct Arena {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;

    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
        // Taken before the insert, so the new corners are base to base + 3; the quad splits along
        // its a-c diagonal.
        const auto base = uint32_t(vertices.size());
        vertices.insert(vertices.end(), {a, b, c, d});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // Five quads, ten triangles: the bottom is left out. The top's corners run e, h, g, f so that
    // its normal points up, as the ground's does.
    void box(Vec3 lo, Vec3 hi) {
        const Vec3 a{lo.x, lo.y, lo.z}, b{hi.x, lo.y, lo.z}, c{hi.x, lo.y, hi.z}, d{lo.x, lo.y, hi.z};
        const Vec3 e{lo.x, hi.y, lo.z}, f{hi.x, hi.y, lo.z}, g{hi.x, hi.y, hi.z}, h{lo.x, hi.y, hi.z};
        quad(e, h, g, f);
        quad(a, b, f, e);
        quad(b, c, g, f);
        quad(c, d, h, g);
        quad(d, a, e, h);
    }
};

// Height stays within 1.1 of zero (0.8 + 0.3), so the blocks, whose tops are at 3, stand at least
// 1.9 above the ground.
float relief(float x, float z) { return 0.8f * std::sin(x * 0.15f) * std::cos(z * 0.12f) + 0.3f * std::sin(z * 0.4f); }

// A 100 x 100 m arena: 50 x 50 quads of rolling ground (5,000 triangles) and a dozen
// blocks and walls to drive round.
Arena makeArena() {
    Arena arena;
    constexpr int n = 50;
    constexpr float step = 2.0f;
    const auto base = uint32_t(arena.vertices.size());
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) arena.vertices.push_back({i * step, relief(i * step, j * step), j * step});
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // Vertices lie in runs of n + 1 along z, so + 1 steps in z and + 51 steps in x: for i
            // = 1, j = 2 the corners are 53, 54, 105 and 104.
            const uint32_t a = base + uint32_t(i * (n + 1) + j), b = a + 1, c = a + uint32_t(n + 1) + 1,
                           d = a + uint32_t(n + 1);
            arena.indices.insert(arena.indices.end(), {a, b, c, a, c, d});
        }
    for (int k = 0; k < 12; ++k) {
        // The multipliers scatter the blocks the same way on every run: k = 3 gives x = 10 + 111 %
        // 80 = 41 and z = 10 + 159 % 80 = 89, a wall.
        const float x = 10.f + float((k * 37) % 80), z = 10.f + float((k * 53) % 80);
        const bool wall = k % 3 == 0;
        arena.box({x, -1, z}, {x + (wall ? 16.f : 4.f), 3, z + (wall ? 1.f : 4.f)});
    }
    return arena;
}

void BM_BuildArenaNavMesh(benchmark::State& state) {
    const Arena arena = makeArena();
    for (auto _ : state) {
        auto mesh = engine::NavMesh::build(arena.vertices, arena.indices, engine::NavBuildSettings{}, std::cerr);
        if (!mesh) {
            state.SkipWithError("arena nav mesh did not build");
            // SkipWithError does not leave the loop by itself; without the break the null mesh
            // would be dereferenced below.
            break;
        }
        benchmark::DoNotOptimize(mesh->polygonCount());
    }
    // 5,000 from the ground and 12 x 10 from the blocks: 5,120.
    state.counters["triangles"] = double(arena.indices.size() / 3);
}
BENCHMARK(BM_BuildArenaNavMesh)->Unit(benchmark::kMillisecond);

void BM_RouteAcrossArena(benchmark::State& state) {
    const Arena arena = makeArena();
    engine::PathFinder finder(engine::NavMesh::build(arena.vertices, arena.indices, engine::NavBuildSettings{},
                                                     std::cerr));
    if (!finder.mesh()) {
        state.SkipWithError("arena nav mesh did not build");
        return;
    }
    std::size_t points = 0;
    for (auto _ : state) {
        // Both ends lie in the margin outside the blocks, which start at 10 and end by 90.
        finder.request({4, 1, 4}, {96, 1, 96}, [&](std::vector<Vec3> route) { points = route.size(); });
        finder.update();
    }
    // Still zero if no callback delivered a route with points.
    if (points == 0) state.SkipWithError("no route across the arena");
    state.counters["route_points"] = double(points);
    state.counters["polygons"] = double(finder.mesh()->polygonCount());
}
BENCHMARK(BM_RouteAcrossArena)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

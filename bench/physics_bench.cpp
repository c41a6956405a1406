// How long one physics step takes in a battle-sized scene: 8 tracked vehicles (box hull and two
// box tracks each) driving in circles on a ground of 2,048 triangles among static boxes, with a
// capture-point trigger. The second case adds the queries the vehicles make every step (a lift
// ray and a ground sweep each).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/physics_world.hpp"

using namespace engine;

namespace {

constexpr int kCells = 32; // 32 x 32 quads = 2,048 triangles
constexpr float kHalfSize = 100.f;
constexpr int kVehicles = 8;

struct Arena {
    PhysicsWorld world;
    std::vector<BodyId> vehicles;

    Arena() {
        std::vector<Vec3> v;
        std::vector<std::uint32_t> idx;
        for (int z = 0; z <= kCells; ++z)
            for (int x = 0; x <= kCells; ++x) {
                const float px = -kHalfSize + 2 * kHalfSize * x / kCells, pz = -kHalfSize + 2 * kHalfSize * z / kCells;
                v.emplace_back(px, 0.3f * std::sin(px * 0.1f) * std::cos(pz * 0.1f), pz); // gentle hills
            }
        for (int z = 0; z < kCells; ++z)
            for (int x = 0; x < kCells; ++x) {
                const std::uint32_t a = z * (kCells + 1) + x, b = a + 1, c = a + kCells + 1, d = c + 1;
                idx.insert(idx.end(), {a, c, b, b, c, d});
            }
        world.addCollider(kStaticBody, ShapeDesc::mesh(v, idx), {});
        for (int i = 0; i < 24; ++i) {
            const float x = (i % 2 ? 1.f : -1.f) * (75.f + 4.f * (i % 3)), z = -60.f + 5.f * i; // along the edges
            world.addCollider(kStaticBody, ShapeDesc::box(Vec3(2, 2, 2)), Pose{Vec3(x, 1.5f, z)});
        }
        world.addCollider(kStaticBody, ShapeDesc::box(Vec3(6, 3, 6)), Pose{Vec3(0, 2, 0)}, true);

        for (int i = 0; i < kVehicles; ++i) {
            BodyDesc desc;
            desc.mass = 20.f;
            desc.linearDrag = 0.5f;
            desc.angularDrag = 2.f;
            desc.centerOfMass = Vec3(0, -0.3f, 0);
            desc.pose.position = Vec3(-20.f + 6.f * i, 1.2f, 6.f * (i % 3));
            const BodyId b = world.createBody(desc);
            world.addCollider(b, ShapeDesc::box(Vec3(1.0f, 0.4f, 1.6f)), Pose{Vec3(0, 0.3f, 0)});
            world.addCollider(b, ShapeDesc::box(Vec3(0.3f, 0.3f, 1.8f)), Pose{Vec3(-1.1f, -0.2f, 0)}, false, 1.f);
            world.addCollider(b, ShapeDesc::box(Vec3(0.3f, 0.3f, 1.8f)), Pose{Vec3(1.1f, -0.2f, 0)}, false, 1.f);
            vehicles.push_back(b);
        }
        for (int i = 0; i < 50; ++i) drive(); // settle onto the ground
    }

    void drive() {
        for (std::size_t i = 0; i < vehicles.size(); ++i) {
            world.addForce(vehicles[i], Vec3(0, 0, 400.f), Space::Local);
            world.addTorque(vehicles[i], Vec3(0, (i % 2 ? 400.f : -400.f), 0), Space::Local);
        }
        world.step(0.02f);
    }
};

void BM_Step(benchmark::State& state) {
    Arena arena;
    for (auto _ : state) arena.drive();
    state.counters["bodies"] = arena.world.bodyCount();
}
BENCHMARK(BM_Step)->Unit(benchmark::kMicrosecond);

void BM_StepWithVehicleQueries(benchmark::State& state) {
    Arena arena;
    int grounded = 0;
    for (auto _ : state) {
        for (BodyId b : arena.vehicles) {
            const Vec3 at = arena.world.bodyPose(b).position;
            benchmark::DoNotOptimize(arena.world.raycast(at, Vec3(0, -1, 0), 2.f, b));
            grounded += arena.world.sweep(b, Vec3(0, -1, 0), 0.2f).has_value();
        }
        arena.drive();
    }
    benchmark::DoNotOptimize(grounded);
}
BENCHMARK(BM_StepWithVehicleQueries)->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();

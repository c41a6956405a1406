// The guns' looks at their targets in real battles. A look skips the search for the nearest hit,
// so its answer is held against that hit's, ray by ray, on both maps, with the bots driving about:
// looks from inside and beside a vehicle's own hull, grazing the ground and along its cells' edges,
// ending just short of, at and just past a hit, through the map's triggers, and beyond the range.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "ai/ai_rules.hpp"
#include "ai/ai_sight.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_bridge.hpp"
#include "platform/physics_components.hpp"
#include "tests/battle/battle_fixture.hpp"
#include "vehicles/gun_rules.hpp"
#include "vehicles/gun_sight.hpp"

namespace {

using engine::Sight;
using engine::Vec3;
using Seen = engine::Sight::Seen;

const char* name(Seen s) { return s == Seen::Clear ? "clear" : s == Seen::Blocked ? "blocked" : "own hull"; }

// What a look must answer, from the nearest hit.
Sight fromNearest(const std::optional<engine::RayHit>& hit, engine::BodyId target, engine::BodyId own, float clearFrom)
{
    if (!hit || (target && hit->body == target) || hit->distance >= clearFrom) return {};
    if (own && hit->body == own) return {Seen::Own, hit->point};
    return {Seen::Blocked, Vec3(0.f)};
}

// The look at a vehicle as the bots' guns asked it before looks had their own query: the nearest
// hit, pass by pass through the looker's own hull.
bool inSightByNearest(Vec3 from, const engine::GameObject& vehicle, const engine::GameObject* self)
{
    const Vec3 to = vehicle.position();
    Vec3 origin = from;
    for (int pass = 0; pass < 4; ++pass) {
        const Vec3 dir = to - origin;
        const float length = glm::length(dir);
        if (length < 1e-4f) return true;
        const auto hit = engine::raycast(origin, dir / length, std::min(ai::kSightRange, length));
        if (!hit || hit->object == &vehicle || hit->distance >= length - 0.05f) return true;
        if (!self || hit->object != self) return false;
        origin = hit->point + glm::normalize(dir) * 0.05f;
    }
    return false;
}

bool clearByNearest(Vec3 from, const engine::GameObject& vehicle)
{
    const Vec3 toward = vehicle.position() - from;
    const auto hit = engine::raycast(from, toward, std::min(gun::kReach, glm::length(toward)));
    return !hit || hit->object == &vehicle;
}

// Every object of a vehicle: its parts' places lie on, inside and beside its hull.
void partsOf(const engine::GameObject& o, std::vector<Vec3>& out)
{
    out.push_back(o.position());
    for (const auto* c : o.children()) partsOf(*c, out);
}

class Looks : public BattleFixture, public ::testing::WithParamInterface<const char*> {
protected:
    struct Vehicle {
        engine::GameObject* object;
        engine::BodyId body;
        std::vector<Vec3> parts;
    };
    std::vector<Vehicle> inPlay() const
    {
        std::vector<Vehicle> out;
        for (auto* s : vehicles()) {
            auto* rb = s->gameObject().getComponent<engine::Rigidbody>();
            if (!rb || !rb->id()) continue;
            out.push_back({&s->gameObject(), rb->id(), {}});
            partsOf(s->gameObject(), out.back().parts);
        }
        return out;
    }
    engine::PhysicsWorld& world() { return eng->physics().world(); }
};

// The world's look against the nearest hit's verdict for thousands of rays at a time.
TEST_P(Looks, AnswerAsTheNearestHitDoes)
{
    load(GetParam());
    std::mt19937 rng(7);
    const auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    int rays = 0, seen[3] = {0, 0, 0}, hitKinds[3] = {0, 0, 0}; // the map, the target, another body
    const auto check = [&](Vec3 from, Vec3 dir, float reach, engine::BodyId target, engine::BodyId own, float clearFrom,
                           const char* what) {
        const auto hit = world().raycast(from, dir, reach);
        const Sight want = fromNearest(hit, target, own, clearFrom);
        const Sight got = world().look(from, dir, reach, target, own, clearFrom);
        ++rays;
        ++seen[int(want.seen)];
        if (hit) ++hitKinds[hit->body == engine::kStaticBody ? 0 : hit->body == target ? 1 : 2];
        ASSERT_EQ(name(got.seen), name(want.seen))
            << what << ": from (" << from.x << ", " << from.y << ", " << from.z << ") along (" << dir.x << ", " << dir.y
            << ", " << dir.z << "), reach " << reach << ", clear from " << clearFrom;
        if (want.seen == Seen::Own) {
            ASSERT_EQ(got.point, want.point) << what;
        }
    };
    // The same ray asked again with its end, or its clear distance, just short of, at and past the
    // nearest hit: the cut-off must fall on the same side of it.
    const auto around = [&](Vec3 from, Vec3 dir, float reach, engine::BodyId target, engine::BodyId own, const char* what) {
        const auto hit = world().raycast(from, dir, reach);
        if (!hit) return;
        const float d = hit->distance;
        for (float c : {std::nextafter(d, 0.f), d, std::nextafter(d, 1e9f)}) {
            check(from, dir, reach, target, own, c, what);
            if (c > 0.f) check(from, dir, c, target, own, INFINITY, what);
        }
    };

    for (int moment = 0; moment < 8; ++moment) {
        runGame(moment == 0 ? 9.0 : 3.0); // the bots drive, turn their turrets and meet each other
        const std::vector<Vehicle> all = inPlay();
        ASSERT_GE(all.size(), 6u);
        // Every vehicle's parts at every other vehicle, as the guns look, and each part at its own
        // vehicle's root from the far side.
        for (const Vehicle& looker : all)
            for (const Vehicle& target : all) {
                for (Vec3 part : looker.parts) {
                    const Vec3 to = target.object->position();
                    const float length = glm::length(to - part);
                    if (length < 1e-3f) continue;
                    const Vec3 dir = (to - part) / length;
                    check(part, dir, std::min(ai::kSightRange, length), target.body, looker.body, length - 0.05f, "gun");
                    check(part, dir, length, target.body, engine::kStaticBody, INFINITY, "player's sight");
                    if (&looker == &target) check(part - dir * 6.f, dir, 6.f + length, target.body, looker.body, 6.f + length - 0.05f, "own root");
                }
                if (&looker != &target)
                    around(looker.parts[0], target.object->position() - looker.parts[0], 200.f, target.body, looker.body, "past the target");
            }
        // Random rays through the arena and from beyond it, some longer than the sight range.
        for (int k = 0; k < 600; ++k) {
            const Vehicle& target = all[size_t(k) % all.size()];
            const Vehicle& own = all[size_t(k * 7 + 3) % all.size()];
            Vec3 from(uniform(-56, 56), uniform(-2, 9), uniform(-56, 56));
            if (k % 50 == 0) from = Vec3(uniform(-1, 1) * 1200.f, 3, 1200.f);
            const Vec3 toward = (k % 3 ? target.object->position() : Vec3(uniform(-56, 56), uniform(-3, 6), uniform(-56, 56))) - from;
            const float reach = k % 4 ? std::min(ai::kSightRange, glm::length(toward)) : uniform(0.5f, 150.f);
            if (glm::length(toward) < 1e-3f) continue;
            check(from, toward, reach, target.body, own.body, k % 2 ? reach - 0.05f : INFINITY, "random");
            around(from, toward, reach, target.body, own.body, "random, at its hit");
        }
        // Grazing the ground: from just above it to a point just above it further on, and along
        // the ground cells' edges (every 2 m) and their diagonals.
        for (int k = 0; k < 300; ++k) {
            const float x = k % 3 == 0 ? -50.f + 2.f * float(k % 50) : uniform(-45, 45), z = uniform(-45, 45);
            const auto down = world().raycast(Vec3(x, 30, z), Vec3(0, -1, 0), 60.f);
            if (!down) continue;
            const float lift = k % 5 == 0 ? 0.f : std::pow(10.f, -uniform(1, 5));
            const Vec3 from = down->point + Vec3(0, lift, 0);
            const Vec3 step = k % 3 == 0 ? Vec3(0, 0, uniform(-30, 30)) : k % 3 == 1 ? Vec3(1, 0, 1) * uniform(-20, 20) : Vec3(uniform(-30, 30), 0, uniform(-30, 30));
            const auto end = world().raycast(from + step + Vec3(0, 30, 0), Vec3(0, -1, 0), 60.f);
            if (!end) continue;
            const Vec3 to = end->point + Vec3(0, lift, 0);
            const float length = glm::length(to - from);
            if (length < 1e-3f) continue;
            const Vehicle& target = all[size_t(k) % all.size()];
            check(from, to - from, length, target.body, engine::kStaticBody, length - 0.05f, "grazing");
            check(from, to - from, length, target.body, engine::kStaticBody, INFINITY, "grazing, to the end");
            around(from, to - from, length + 5.f, target.body, engine::kStaticBody, "grazing, at its hit");
        }
    }
    // Each verdict and each kind of first hit came up often, so every branch was held to it.
    for (int s = 0; s < 3; ++s) EXPECT_GT(seen[s], 200) << name(Seen(s));
    for (int h = 0; h < 3; ++h) EXPECT_GT(hitKinds[h], 200) << "hit kind " << h;
    EXPECT_GT(rays, 20000);
}

// A pair's look may lean on its look of the frame before (a ground found clear by more than the
// ends have moved since): frame after frame, as the bots drive, every vehicle's root and outer
// part at every other vehicle, and a low look skimming the ground under it, against the nearest hit.
TEST_P(Looks, AnswerAsTheNearestHitDoesFrameAfterFrame)
{
    load(GetParam());
    runGame(9.0);
    int seen[3] = {0, 0, 0};
    const auto check = [&](Vec3 from, Vec3 to, engine::BodyId target, engine::BodyId own, int frame) {
        const float length = glm::length(to - from);
        if (length < 1e-3f) return;
        const Vec3 dir = (to - from) / length;
        const float reach = std::min(ai::kSightRange, length);
        const Sight want = fromNearest(world().raycast(from, dir, reach), target, own, length - 0.05f);
        const Sight got = world().look(from, dir, reach, target, own, length - 0.05f);
        ++seen[int(want.seen)];
        ASSERT_EQ(name(got.seen), name(want.seen)) << "frame " << frame << ": from (" << from.x << ", " << from.y
                                                   << ", " << from.z << ") to (" << to.x << ", " << to.y << ", " << to.z << ")";
        if (want.seen == Seen::Own) {
            ASSERT_EQ(got.point, want.point);
        }
    };
    for (int frame = 0; frame < 240; ++frame) {
        frames(1);
        const std::vector<Vehicle> all = inPlay();
        for (const Vehicle& looker : all)
            for (const Vehicle& target : all) {
                if (&looker == &target) continue;
                const Vec3 to = target.object->position();
                check(looker.parts.front(), to, target.body, looker.body, frame);
                check(looker.parts.back(), to, target.body, looker.body, frame);
                const Vec3 low = looker.parts.front() - Vec3(0, 0.45f, 0);
                check(low, to - Vec3(0, 0.3f, 0), target.body, looker.body, frame);
            }
    }
    EXPECT_GT(seen[int(Seen::Clear)], 500);
    EXPECT_GT(seen[int(Seen::Blocked)], 500);
}

// The bots' and the player's target choice asks through looks; whether each enemy is in sight must
// be what the nearest hit's passes made of it, from every part of every vehicle, while they drive.
TEST_P(Looks, SeeTheEnemiesTheNearestHitSaw)
{
    load(GetParam());
    int visible = 0, hidden = 0;
    for (int moment = 0; moment < 10; ++moment) {
        runGame(moment == 0 ? 9.0 : 2.5);
        const std::vector<Vehicle> all = inPlay();
        for (const Vehicle& looker : all)
            for (const Vehicle& target : all) {
                if (&looker == &target) continue;
                for (Vec3 part : looker.parts) {
                    const bool want = inSightByNearest(part, *target.object, looker.object);
                    ASSERT_EQ(ai::inSight(part, *target.object, looker.object), want)
                        << "from (" << part.x << ", " << part.y << ", " << part.z << ") at " << target.object->name();
                    ASSERT_EQ(ai::inSight(part, *target.object, nullptr), inSightByNearest(part, *target.object, nullptr));
                    ASSERT_EQ(gun::clearLineOfSight(part, *target.object), clearByNearest(part, *target.object));
                    ++(want ? visible : hidden);
                }
            }
    }
    EXPECT_GT(visible, 500);
    EXPECT_GT(hidden, 500);
}

INSTANTIATE_TEST_SUITE_P(Maps, Looks, ::testing::Values("TDM_mars", "PUSH_ceres"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace

// The bots' sweeps in real battles. Asking only whether a sweep hits, or whether it meets a
// tagged object, skips most of the sweep's work, so each answer is held against the full
// sweep's, sweep by sweep, on both maps, with the bots driving about and meeting each other.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/game_object.hpp"
#include "platform/physics_bridge.hpp"
#include "platform/physics_components.hpp"
#include "tests/battle/battle_fixture.hpp"

namespace {

using engine::BodyId;
using engine::ColliderId;
using engine::Vec3;

class Sweeps : public BattleFixture, public ::testing::WithParamInterface<const char*> {
protected:
    std::vector<engine::Rigidbody*> bodies() const
    {
        std::vector<engine::Rigidbody*> out;
        for (auto* s : vehicles())
            if (auto* rb = s->gameObject().getComponent<engine::Rigidbody>(); rb && rb->id()) out.push_back(rb);
        return out;
    }
    engine::PhysicsWorld& world() { return eng->physics().world(); }
};

TEST_P(Sweeps, AnswerAsTheFullSweepDoes)
{
    load(GetParam());
    std::mt19937 rng(11);
    const auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    int sweeps = 0, hitKinds[2] = {0, 0}, tagged[2] = {0, 0}; // the map, a body; a bot met, not met
    for (int moment = 0; moment < 10; ++moment) {
        runGame(moment == 0 ? 9.0 : 3.0);
        const auto all = bodies();
        ASSERT_GE(all.size(), 6u);
        for (const engine::Rigidbody* rb : all) {
            const engine::GameObject& o = rb->gameObject();
            std::vector<std::pair<Vec3, float>> asks = {{o.forward(), 0.2f}, {o.forward(), 0.5f}, {o.right(), 1.f},
                                                        {-o.right(), 1.f},  {Vec3(0, -1, 0), 0.3f}, {Vec3(0, 1, 0), 2.f}};
            // Toward each other vehicle, ending short of, about at and past it: the bodies are met.
            for (const engine::Rigidbody* other : all) {
                const Vec3 to = other->gameObject().position() - o.position();
                if (other == rb || glm::length(to) < 1e-3f || glm::length(to) > 40.f) continue;
                for (float part : {0.5f, 0.9f, 1.2f}) asks.push_back({to, glm::length(to) * part});
            }
            for (int k = 0; k < 24; ++k)
                asks.push_back({Vec3(uniform(-1, 1), uniform(-0.4f, 0.4f), uniform(-1, 1)), uniform(0.05f, 6.f)});
            for (const auto& [dir, distance] : asks) {
                if (glm::length(dir) < 1e-3f) continue;
                const Vec3 d = glm::normalize(dir);
                const auto hit = world().sweep(rb->id(), d, distance);
                ++sweeps;
                ASSERT_EQ(world().sweepHits(rb->id(), d, distance), hit.has_value()) << o.name() << " sweeping " << distance;
                if (hit) ++hitKinds[hit->body == engine::kStaticBody ? 0 : 1];
                // Picks of one vehicle, of every body, and of the map: the one hit is among what
                // its pick may meet.
                const BodyId one = all[size_t(sweeps) % all.size()]->id();
                const engine::PhysicsWorld::SweepPick picks[] = {
                    [&](BodyId b, ColliderId) { return b == one; },
                    [](BodyId b, ColliderId) { return b != engine::kStaticBody; },
                    [](BodyId b, ColliderId) { return b == engine::kStaticBody; },
                };
                for (const auto& pick : picks)
                    if (hit && pick(hit->body, hit->collider)) {
                        ASSERT_TRUE(world().sweepMayMeet(rb->id(), d, distance, pick)) << o.name() << " sweeping " << distance;
                    }
                const bool bot = hit && hit->body != engine::kStaticBody &&
                                 eng->physics().body(hit->body)->gameObject().compareTag("BOT");
                const auto seen = rb->sweepTest(d, distance);
                ASSERT_EQ(bot, seen && seen->object && seen->object->compareTag("BOT"));
                ASSERT_EQ(rb->sweepMeetsTag(d, distance, "BOT"), bot) << o.name() << " sweeping " << distance;
                ++tagged[bot ? 0 : 1];
            }
        }
    }
    // Both kinds of hit and both answers came up often, so every branch was held to the sweep.
    EXPECT_GT(hitKinds[0], 300);
    EXPECT_GT(hitKinds[1], 100);
    EXPECT_GT(tagged[0], 30);
    EXPECT_GT(sweeps, 3000);
}

INSTANTIATE_TEST_SUITE_P(Maps, Sweeps, ::testing::Values("TDM_mars", "PUSH_ceres"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace

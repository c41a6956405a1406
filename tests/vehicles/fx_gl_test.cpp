// The effects through the real renderer (Mesa's software GL, no display): a shell's explosion and
// a vehicle blowing up, tracers and muzzle flashes, the laser, a hover vehicle with its engine
// streams, and bots of both teams in two skins. Each frame is saved as a PNG under the test output
// folder for a look; a few pixels are checked where the effect must show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "assets/vehicle_models.hpp"
#include "platform/euler.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_components.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "platform/scene.hpp"
#include "tests/battle/battle_gl_fixture.hpp"
#include "vehicles/fx_laser.hpp"
#include "vehicles/fx_paint.hpp"
#include "vehicles/fx_tracer.hpp"

namespace {

class FxGl : public BattleGlFixture {
protected:
    void SetUp() override
    {
        BattleGlFixture::SetUp();
        if (IsSkipped()) return;
        groundUnderCamera(engine::Color::from255(150, 100, 78)); // red-brown arena ground
    }
    void look(engine::Vec3 from, engine::Vec3 at)
    {
        cam->setPosition(from);
        cam->lookAt(at);
    }
    engine::GameObject* vehicle(const std::string& path, int team, engine::Vec3 pos, float yaw)
    {
        engine::GameObject* v = eng->resources().instantiate(path, pos, engine::eulerToQuat({0, yaw, 0}));
        EXPECT_NE(v, nullptr) << path;
        if (v) v->getComponent<vehicle_stats>()->vehicleTeam = team;
        return v;
    }
    void settle(int n = 30) { frames(n); }
    engine::GameObject* muzzle(engine::GameObject* tank) { return tank->find("turret/mantlet/visualBarrelPos"); }
    // A shot as the guns make it: tracer from the muzzle to the hit, flash at the muzzle, explosion at the hit.
    void fire(engine::GameObject* from, engine::Vec3 hit, float wid = 0.5f)
    {
        engine::GameObject* t = eng->resources().instantiate("prefabs/gunTracer");
        t->getComponent<FX_tracer>()->wid = wid;
        t->getComponent<engine::LineRenderer>()->setPosition(0, from->position());
        t->getComponent<engine::LineRenderer>()->setPosition(1, hit);
        eng->resources().instantiate("prefabs/gunFire", from->position(), from->rotation());
        eng->resources().instantiate("prefabs/explosion", hit, engine::Quat(1, 0, 0, 0));
    }
};

bool fiery(engine::Color c) { return c.r > 0.6f && c.r > c.b + 0.25f; }

} // namespace

TEST_F(FxGl, AnExplosionAndAVehicleBlowingUp)
{
    look({-2, 6, -16}, {2, 1.5f, 2});
    settle(5);
    eng->resources().instantiate("prefabs/explosion", {-3, 0.8f, 0}, engine::Quat(1, 0, 0, 0));
    eng->resources().instantiate("prefabs/death", {5, 0.8f, 4}, engine::Quat(1, 0, 0, 0));
    frames(8);
    shoot("fx_explosion");
    EXPECT_TRUE(fiery(at({-3, 0.8f, 0}))) << "the shell's hit burns orange";
    EXPECT_TRUE(fiery(at({5, 0.8f, 4}))) << "the vehicle's fireball";
    runGame(1.5);
    shoot("fx_wreck_burning");
}

TEST_F(FxGl, ARespawnColumn)
{
    look({0, 4, -12}, {0, 2.5f, 0});
    settle(2);
    eng->resources().instantiate("prefabs/respawn", {0, 0.1f, 0}, engine::eulerToQuat({-90, 0, 0}));
    runGame(1.0);
    shoot("fx_respawn");
    const engine::Color c = at({0, 1.5f, 0});
    EXPECT_GT(c.b, c.r) << "the column reads blue-white";
}

TEST_F(FxGl, TracersAndMuzzleFlashes)
{
    Zolt::playerSkin = 0;
    engine::GameObject* a = vehicle("prefabs/vehicle/tn3/playable", 1, {-8, 0.6f, -2}, 50);
    engine::GameObject* b = vehicle("prefabs/vehicle/tn2/AI", 2, {9, 0.6f, 12}, 220);
    engine::GameObject* c = vehicle("prefabs/vehicle/ts3/AI", 2, {10, 0.6f, -4}, 270);
    look({-6, 7, -20}, {2, 1, 4});
    settle();
    for (auto* p : eng->scene().findObjectsOfType<FX_tankColor_AI>()) p->setUniform(3);
    // Point the first tank's turret at the bots and fire at both, the second shot a few steps later.
    engine::GameObject* turret = a->find("turret");
    turret->lookAt(b->position() + engine::Vec3(0, 1, 0));
    fire(muzzle(a), b->position() + engine::Vec3(0, 0.8f, 0));
    frames(4);
    turret->lookAt(c->position() + engine::Vec3(0, 1, 0));
    fire(muzzle(a), c->position() + engine::Vec3(0, 0.8f, 0));
    fire(muzzle(c), a->position() + engine::Vec3(0, 0.8f, 0), 0.6f);
    frames(2);
    shoot("fx_tracers");
    const engine::Vec3 mid = (muzzle(a)->position() + c->position() + engine::Vec3(0, 0.8f, 0)) * 0.5f;
    const engine::Color m = at(mid);
    EXPECT_TRUE(m.r > 0.75f && m.g > 0.6f && m.b < m.g) << "a fresh tracer reads warm yellow: " << m.r << " " << m.g << " " << m.b;
}

TEST_F(FxGl, TheLaserBurnsABot)
{
    engine::GameObject* a = vehicle("prefabs/vehicle/tn4/playable", 1, {-6, 0.6f, -3}, 40);
    engine::GameObject* b = vehicle("prefabs/vehicle/hs3/AI", 2, {8, 0.6f, 10}, 200);
    look({-1, 5, -9}, {2, 1, 4});
    settle();
    for (auto* p : eng->scene().findObjectsOfType<FX_tankColor_AI>()) p->setUniform(4);
    a->find("turret")->lookAt(b->position());
    engine::GameObject* m = muzzle(a);
    engine::GameObject* laser = eng->resources().instantiate("prefabs/laser", m->position(), m->rotation());
    laser->setParent(m);
    auto* fx = laser->getComponent<FX_laser>();
    // The gun sets the target every frame.
    for (int i = 0; i < 80; ++i) {
        fx->target = b;
        frames(1);
    }
    ASSERT_TRUE(fx->lasing);
    shoot("fx_laser");
    const engine::Color mid = at((m->position() + b->position()) * 0.5f);
    EXPECT_TRUE(mid.r > 0.8f && mid.r > mid.b + 0.1f) << "the beam reads hot red-white: " << mid.r << " " << mid.g << " " << mid.b;
}

TEST_F(FxGl, AHoverVehicleWithItsEngineStreams)
{
    engine::GameObject* v = vehicle("prefabs/vehicle/hs4/playable", 1, {0, 1.4f, 0}, 0);
    auto* body = v->getComponent<engine::Rigidbody>();
    body->useGravity = false;
    look({-7, 3.5f, -9}, {0, 1.2f, 3});
    // It cruises forward: the streams blow long behind it.
    for (int i = 0; i < 40; ++i) {
        body->setVelocity({0, 0, 10});
        body->setAngularVelocity({0, 0, 0});
        look(v->position() + engine::Vec3(-7, 2.5f, -9), v->position() + engine::Vec3(0, 0, 2));
        frames(1);
    }
    shoot("fx_hover_streams");
    int pale = 0;
    for (auto* e : v->getComponentsInChildren<engine::ParticleSystem>())
        if (e->emitterIfAny()) pale += int(e->emitterIfAny()->particleCount());
    EXPECT_GT(pale, 20);
}

TEST_F(FxGl, BotsInTwoSkinsAndBothTeams)
{
    const struct {
        const char* code;
        int team;
        engine::Vec3 pos;
    } bots[] = {
        {"tn3", 1, {-9, 0.6f, 0}}, {"hs3", 1, {-3, 0.8f, 0}}, {"tn3", 2, {3, 0.6f, 0}}, {"hn3", 2, {9, 0.8f, 0}},
    };
    // As spawning does it: the red team is made and painted, then the blue team in its own skin.
    std::vector<engine::GameObject*> made;
    for (int team : {1, 2}) {
        for (const auto& b : bots)
            if (b.team == team) made.push_back(vehicle(std::string("prefabs/vehicle/") + b.code + "/AI", b.team, b.pos, 25));
        frames(1);
        for (auto* p : eng->scene().findObjectsOfType<FX_tankColor_AI>()) p->setUniform(team == 1 ? 1 : 3);
    }
    look({0, 8, -13}, {0, 0.5f, 0});
    settle();
    shoot("fx_bot_skins");
    const engine::Color desert = at(made[0]->find("body/hull")->position());
    const engine::Color blue = at(made[2]->find("body/hull")->position());
    EXPECT_GT(desert.r, desert.b + 0.15f) << "desert reads sandy";
    EXPECT_GT(blue.b, blue.r + 0.1f) << "l. blue reads blue";
    // The team lights glow in their team's colours.
    const engine::Color redLight = at(made[0]->find(vehicleModelInfo("tn3")->first(VehiclePartRole::TeamLight)->path)->position());
    const engine::Color blueLight = at(made[2]->find(vehicleModelInfo("tn3")->first(VehiclePartRole::TeamLight)->path)->position());
    EXPECT_GT(redLight.r, redLight.b + 0.4f);
    EXPECT_GT(blueLight.b, blueLight.r + 0.4f);
}

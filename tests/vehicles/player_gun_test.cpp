// The player's guns in a real battle: TDM_mars with the vehicles spawned at 8 s, the player's
// vehicle at its spawn point and bots moved in front of its gun. Shots hit the locked bot at once
// and reload; the lock-on takes the nearest visible enemy in the cone; the reload mod and the laser
// run their timers and the buttons; the hover's side guns fire along for show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/euler.hpp"
#include "platform/physics_components.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "tests/battle/battle_fixture.hpp"
#include "vehicles/gun_links.hpp"
#include "vehicles/gun_rules.hpp"
#include "vehicles/gun_sight.hpp"
#include "vehicles/player_hover_gun.hpp"
#include "vehicles/player_tank_turret.hpp"

namespace {

using engine::GameObject;
using engine::Vec3;

// Stand-ins for the effect resources, used only where the game has none of its own: they record
// what the gun hands them. The game's own tracer and beam must take the same from the gun.
class TestTracer : public engine::Component, public ShotTracer {
public:
    float wid = -1;
    void setWidth(float w) override { wid = w; }
};
class TestLaser : public engine::Component, public LaserBeam {
public:
    engine::ObjectHandle target;
    int handed = 0;
    void setTarget(engine::ObjectHandle t) override
    {
        target = t;
        ++handed;
    }
};

class Gunnery : public BattleFixture {
protected:
    void SetUp() override
    {
        BattleFixture::SetUp();
        Zolt::playerVehicle = vehicleCode();
        // Asked only for the effects the game cannot make itself.
        eng->resources().addPrefabBuilder([](std::string_view path, GameObject* root) {
            const bool known = path == "prefabs/gunTracer" || path == "prefabs/gunFire" ||
                               path == "prefabs/explosion" || path == "prefabs/laser";
            if (!known || !root) return known;
            if (path == "prefabs/gunTracer") {
                root->addComponent<engine::LineRenderer>();
                root->addComponent<TestTracer>();
            }
            if (path == "prefabs/laser") root->addComponent<TestLaser>();
            return true;
        });
    }
    virtual std::string vehicleCode() const { return "t1"; }

    // The battle up to the moment the player's gun is loaded, with every bot but the ones a test
    // moves taken out of play.
    void startBattle()
    {
        load("TDM_mars");
        ASSERT_TRUE(runUntil([&] { return !vehicles().empty(); }, 9.0));
        Zolt::isPlayerAlive = true; // the player's driving says so when it starts
        for (auto* v : vehicles()) {
            if (v->gameObject().compareTag("player")) player = &v->gameObject();
            else bots.push_back(&v->gameObject());
        }
        ASSERT_NE(player, nullptr);
        for (auto* b : bots) b->setActive(false);
        ASSERT_TRUE(runUntil([&] { return Zolt::InputShowFire; }, 1.1));
    }
    // A bot of the team, brought back into play (they are numbered in the scene's order).
    GameObject* bot(int team, int n)
    {
        for (auto* b : bots)
            if (b->getComponent<vehicle_stats>()->vehicleTeam == team && n-- == 0) return b;
        return nullptr;
    }
    vehicle_stats* stats(GameObject* o) { return o->getComponent<vehicle_stats>(); }

    // Where a vehicle stands when put down at a distance ahead of an aiming point and some degrees
    // to its right, on the ground.
    Vec3 ahead(const GameObject& from, float distance, float degrees)
    {
        const Vec3 f = from.forward();
        const Vec3 flat = glm::normalize(Vec3(f.x, 0, f.z));
        const float a = glm::radians(degrees);
        const Vec3 dir = flat * std::cos(a) + glm::cross(Vec3(0, 1, 0), flat) * std::sin(a);
        Vec3 p = from.position() + dir * distance;
        if (auto hit = engine::raycast({p.x, 200, p.z}, {0, -1, 0}, 400)) p.y = hit->point.y + 0.8f;
        return p;
    }
    // Brings a bot back as a standing target: its own driving and gun stay off, so it neither
    // drives out of the line of fire nor shoots back.
    void put(GameObject* o, Vec3 at)
    {
        o->setActive(true);
        for (auto* c : o->getComponentsInChildren<engine::Component>())
            if (c->typeName().rfind("AI_", 0) == 0) c->setEnabled(false);
        o->setPosition(at);
        o->setRotation(player->rotation());
        if (auto* body = o->getComponent<engine::Rigidbody>()) body->setVelocity(Vec3(0));
    }
    // Holds the fire key (the gamepad's right trigger button) for some frames.
    void fire(int n = 1)
    {
        eng->input().joyButton(7, true);
        frames(n);
        eng->input().joyButton(7, false);
    }
    void special(bool held) { eng->input().joyButton(3, held); }
    int count(const std::string& name) const
    {
        int n = 0;
        for (auto* o : eng->scene().roots()) n += o->name() == name && !o->destroyRequested();
        return n;
    }
    float yawOf(Vec3 forward) const { return glm::degrees(std::atan2(forward.x, forward.z)); }
    float yawGap(float a, float b) const { return std::abs(engine::wrap360(a - b + 180) - 180); }

    GameObject* player = nullptr;
    std::vector<GameObject*> bots;
};

class TankGunnery : public Gunnery {
protected:
    void SetUp() override
    {
        Gunnery::SetUp();
        startBattle();
        gun = player->getComponentInChildren<player_tank_turret>();
        ASSERT_NE(gun, nullptr);
        ASSERT_TRUE(gun->barrelPos.alive());
        ASSERT_TRUE(gun->visualBarrelPos.alive());
    }
    player_tank_turret* gun = nullptr;
};

} // namespace

TEST_F(TankGunnery, HitsTheBotInFrontReloadsAndDestroysItOnce)
{
    EXPECT_NEAR(battleTime(), 9.0, 0.05) << "the fire button comes up a second after the vehicle";
    GameObject* target = bot(2, 0);
    ASSERT_NE(target, nullptr);
    put(target, ahead(*gun->barrelPos.get(), 15, 0));
    runGame(0.5); // it settles on the ground
    ASSERT_EQ(gun->target.get(), target);

    vehicle_stats* own = stats(player);
    vehicle_stats* enemy = stats(target);
    const int before = enemy->health;
    const int reward = Zolt::playerReward;
    const int scoreBefore = match->scoreTeam1;
    ASSERT_GT(own->damage, 0);
    fire();
    EXPECT_EQ(enemy->health, before - own->damage);
    EXPECT_EQ(Zolt::playerReward, reward + gun::hitReward(own->damage));
    EXPECT_FALSE(gun->readyToFire);
    EXPECT_FALSE(Zolt::InputShowFire);
    const float reload = Zolt::tank_reloadTime * own->RLDMul;
    EXPECT_FLOAT_EQ(Zolt::inFireNum, reload);
    // The tracer runs from the muzzle to the bot, where it explodes; the flash sits at the muzzle.
    GameObject* tracer = eng->scene().find("gunTracer(Clone)");
    ASSERT_NE(tracer, nullptr);
    auto* line = tracer->getComponent<engine::LineRenderer>();
    EXPECT_LT(glm::distance(line->position(0), gun->visualBarrelPos->position()), 0.3f);
    EXPECT_LT(glm::distance(line->position(1), target->position()), 0.3f);
    ASSERT_NE(tracer->getComponent<ShotTracer>(), nullptr) << "the tracer takes its width from the gun";
    if (auto* t = tracer->getComponent<TestTracer>()) {
        EXPECT_FLOAT_EQ(t->wid, 0.5f);
    }
    GameObject* blast = eng->scene().find("explosion(Clone)");
    ASSERT_NE(blast, nullptr);
    EXPECT_LT(glm::distance(blast->position(), target->position()), 0.3f);
    EXPECT_EQ(count("gunFire(Clone)"), 1);

    // Fire held on: the next shot comes when the reload is over, and the button's countdown runs.
    eng->input().joyButton(7, true);
    const double shotAt = eng->time().time;
    runGame(reload / 2);
    EXPECT_EQ(enemy->health, before - own->damage);
    EXPECT_NEAR(Zolt::inFireNum, reload / 2, 0.15f);
    ASSERT_TRUE(runUntil([&] { return enemy->health < before - own->damage; }, reload));
    EXPECT_NEAR(eng->time().time - shotAt, reload, 0.05);

    // Paused with the gun loaded, a held key fires nothing.
    eng->input().joyButton(7, false);
    ASSERT_TRUE(runUntil([&] { return gun->readyToFire; }, reload + 0.1));
    pressPause();
    ASSERT_EQ(eng->time().timeScale, 0.0f);
    eng->input().joyButton(7, true);
    const int paused = enemy->health;
    frames(100);
    EXPECT_EQ(enemy->health, paused);
    EXPECT_TRUE(gun->readyToFire);
    match->unPauseGame();

    // Held until the bot goes: one point and one replacement, however the last hits fall.
    const engine::ObjectHandle handle(target);
    ASSERT_TRUE(runUntil([&] { return !handle.alive(); }, 5 * reload)); // gone at the end of its last frame
    eng->input().joyButton(7, false);
    EXPECT_EQ(match->scoreTeam1, scoreBefore + 1);
    EXPECT_EQ(pending(2), 1);
    frames(2);
    EXPECT_FALSE(gun->target.alive()) << "the destroyed bot is no target";
    // The turret turns back to where the camera looks.
    EXPECT_LT(yawGap(yawOf(gun->gameObject().forward()), yawOf(rig->forward())), 0.5f);
}

TEST_F(TankGunnery, LocksTheNearestVisibleEnemyInTheCone)
{
    GameObject* barrel = gun->barrelPos.get();
    GameObject* a = bot(2, 0);
    GameObject* b = bot(2, 1);
    GameObject* friendly = bot(1, 0);
    ASSERT_TRUE(a && b && friendly);
    // Takes them all out of play and lets the turret turn back to the camera's heading.
    auto clear = [&] {
        for (auto* o : {a, b, friendly}) o->setActive(false);
        frames(3);
        ASSERT_FALSE(gun->target.alive());
    };

    // Twelve units away: 25 degrees off the barrel is outside, 15 degrees inside.
    put(a, ahead(*barrel, 12, 25));
    runGame(0.5);
    EXPECT_FALSE(gun->target.alive());
    EXPECT_TRUE(gun->targSnd);
    put(a, ahead(*barrel, 12, 15));
    frames(2);
    EXPECT_EQ(gun->target.get(), a);
    EXPECT_FALSE(gun->targSnd) << "the lock-on sound played";
    // The turret follows the locked bot, turning only about the hull's vertical.
    runGame(0.3);
    const Vec3 toA = a->position() - gun->gameObject().position();
    EXPECT_LT(yawGap(yawOf(gun->gameObject().forward()), yawOf(toA)), 1.0f);
    EXPECT_NEAR(engine::wrap360(gun->gameObject().localEulerAngles().x + 180) - 180, 0, 0.01f);

    // A nearer one in the cone wins, though the scene returns it second; the lock goes straight
    // over, so no second lock-on sound.
    put(b, ahead(*barrel, 6, 0));
    frames(2);
    EXPECT_EQ(gun->target.get(), b);
    EXPECT_FALSE(gun->targSnd);

    // A vehicle of the player's team straight ahead is never locked and hides the enemy behind it.
    clear();
    EXPECT_TRUE(gun->targSnd) << "a frame without a target re-arms the sound";
    put(friendly, ahead(*barrel, 10, 0));
    put(a, ahead(*barrel, 25, 0));
    runGame(0.5);
    EXPECT_FALSE(gun->target.alive());
    put(friendly, ahead(*barrel, 10, 40));
    runGame(0.3);
    EXPECT_EQ(gun->target.get(), a) << "in clear view once the friend has moved";
}

TEST_F(TankGunnery, TurretTurnsWithTheCameraWhileNothingIsLocked)
{
    // The aim held right turns the rig a degree a physics step; the turret keeps to its heading.
    const float start = yawOf(rig->forward());
    eng->input().joyButton(1, true);
    runGame(0.6);
    eng->input().joyButton(1, false);
    frames(1);
    const float turned = yawOf(rig->forward());
    EXPECT_GT(yawGap(turned, start), 20.0f);
    EXPECT_LT(yawGap(yawOf(gun->gameObject().forward()), turned), 0.5f);
    EXPECT_NEAR(engine::wrap360(gun->gameObject().localEulerAngles().x + 180) - 180, 0, 0.01f);
    EXPECT_NEAR(engine::wrap360(gun->gameObject().localEulerAngles().z + 180) - 180, 0, 0.01f);
    // A shot at nothing in particular lands where the barrel points, and the gun reloads all the same.
    fire();
    EXPECT_FALSE(gun->readyToFire);
    GameObject* tracer = eng->scene().find("gunTracer(Clone)");
    ASSERT_NE(tracer, nullptr);
    const Vec3 end = tracer->getComponent<engine::LineRenderer>()->position(1);
    const Vec3 along = end - gun->barrelPos->position();
    EXPECT_GT(glm::dot(glm::normalize(along), gun->barrelPos->forward()), 0.999f);
    EXPECT_EQ(count("explosion(Clone)") == 1, glm::length(along) < gun::kReach - 1)
        << "an explosion only where the shot hit something";
    // Up into the open sky the shot runs its whole reach and explodes nowhere; down, it stops on what lies below.
    const Vec3 from = gun->barrelPos->position();
    const gun::FreeShot sky = gun::shootAhead(from, {0, 1, 0});
    EXPECT_FALSE(sky.explode);
    EXPECT_NEAR(glm::distance(sky.end, from), gun::kReach, 0.01f);
    const gun::FreeShot ground = gun::shootAhead(from, {0, -1, 0});
    EXPECT_TRUE(ground.explode);
    EXPECT_LT(glm::distance(ground.end, from), 3.0f);
}

TEST_F(TankGunnery, ReloadModMakesTheNextTwoReloadsQuick)
{
    Zolt::playerSpecialEquipped = 3;
    Zolt::playerSpecialInventory = {0, 0, 2, 0};
    Zolt::InputShowSpecial = true;
    GameObject* target = bot(2, 0);
    put(target, ahead(*gun->barrelPos.get(), 15, 0));
    runGame(0.5);
    ASSERT_EQ(gun->target.get(), target);
    stats(target)->health = 100000; // it must outlast the three shots

    special(true);
    ASSERT_TRUE(runUntil([&] { return gun->reloadSpecial == 3; }, 0.2));
    EXPECT_EQ(gun->reloadSpecial, 3);
    EXPECT_FLOAT_EQ(Zolt::inSpecialNum, 3);
    EXPECT_FALSE(Zolt::InputShowSpecial);
    EXPECT_EQ(Zolt::playerSpecialInventory, (std::array<int, 4>{0, 0, 1, 0}));

    // Special held on all the while uses nothing more.
    const float base = Zolt::tank_reloadTime * stats(player)->RLDMul;
    const float reloads[] = {base / 3, base / 3, base};
    for (int shot = 0; shot < 3; ++shot) {
        ASSERT_TRUE(runUntil([&] { return gun->readyToFire; }, base + 0.1));
        fire();
        SCOPED_TRACE(shot);
        EXPECT_FLOAT_EQ(Zolt::inFireNum, reloads[shot]);
        EXPECT_FLOAT_EQ(Zolt::inSpecialNum, float(2 - shot));
        EXPECT_EQ(gun->reloadSpecial, 2 - shot);
        EXPECT_FALSE(Zolt::InputShowSpecial);
    }
    EXPECT_EQ(Zolt::playerSpecialInventory, (std::array<int, 4>{0, 0, 1, 0}));
    special(false);
    runGame(0.9);
    EXPECT_FALSE(Zolt::InputShowSpecial);
    runGame(0.2);
    EXPECT_TRUE(Zolt::InputShowSpecial) << "a second after the last charge, while one is left";
    EXPECT_FLOAT_EQ(Zolt::inSpecialNum, 0);
}

TEST_F(TankGunnery, LaserLocksOnForFiveSecondsThenRecharges)
{
    for (int left : {0, 1}) {
        SCOPED_TRACE(left ? "a laser left after this one" : "the last laser");
        Zolt::playerSpecialEquipped = 1;
        Zolt::playerSpecialInventory = {left + 1, 0, 0, 0};
        Zolt::InputShowSpecial = true;
        GameObject* target = bot(2, left);
        put(target, ahead(*gun->barrelPos.get(), 15, 0));
        runGame(0.5);
        ASSERT_EQ(gun->target.get(), target);
        ASSERT_TRUE(gun->readyToFire);
        stats(target)->health = 100000; // it must outlast the beam

        special(true);
        ASSERT_TRUE(runUntil([&] { return gun->laserpresent; }, 0.2));
        special(false);
        const double startedAt = eng->time().time;
        EXPECT_TRUE(gun->laserpresent);
        EXPECT_FALSE(Zolt::InputShowFire);
        EXPECT_FALSE(Zolt::InputShowSpecial);
        EXPECT_FLOAT_EQ(Zolt::inSpecialNum, 5);
        EXPECT_EQ(Zolt::playerSpecialEquipped, left ? 1 : 0);
        // The beam rides on the muzzle and learns its target each frame.
        frames(1);
        GameObject* beam = nullptr;
        for (auto* c : gun->visualBarrelPos->children())
            if (c->name() == "laser(Clone)") beam = c;
        ASSERT_NE(beam, nullptr);
        const engine::ObjectHandle beamHandle(beam);
        EXPECT_LT(glm::distance(beam->position(), gun->visualBarrelPos->position()), 1e-3f);
        EXPECT_NE(beam->getComponentInChildren<LaserBeam>(), nullptr) << "the beam takes its target from the gun";
        if (auto* fx = beam->getComponent<TestLaser>()) { // the game's own beam keeps its target to itself
            EXPECT_EQ(fx->target.get(), target);
            EXPECT_GT(fx->handed, 0);
        }
        // The fire button stays hidden though the gun is loaded, so touch cannot fire.
        runGame(4.8);
        EXPECT_TRUE(gun->readyToFire);
        EXPECT_FALSE(Zolt::InputShowFire);
        EXPECT_TRUE(gun->laserpresent);
        ASSERT_TRUE(runUntil([&] { return !gun->laserpresent; }, 0.5));
        EXPECT_NEAR(eng->time().time - startedAt, 5.0, 0.05);
        EXPECT_TRUE(Zolt::InputShowFire);
        EXPECT_FALSE(Zolt::InputShowSpecial);
        EXPECT_NEAR(Zolt::inSpecialNum, 10, 0.11f);
        runGame(9.8);
        EXPECT_FALSE(Zolt::InputShowSpecial);
        runGame(0.4);
        EXPECT_EQ(Zolt::InputShowSpecial, left == 1) << "the button comes back only with a laser left";
        target->setActive(false);
        if (GameObject* b = beamHandle.get()) eng->scene().destroy(b); // a stand-in stays until taken away
        frames(1);
    }
}

namespace {

class HoverGunnery : public Gunnery {
protected:
    std::string vehicleCode() const override { return "hn3"; } // a main gun and two side guns
};

} // namespace

TEST_F(HoverGunnery, MainGunHitsSideGunsFireAlongForShow)
{
    startBattle();
    std::vector<player_hover_gun*> guns = player->getComponentsInChildren<player_hover_gun>();
    ASSERT_EQ(guns.size(), 3u);
    player_hover_gun* main = guns[0];
    ASSERT_TRUE(main->HudGun);
    EXPECT_FLOAT_EQ(main->gunPrecision, 0.5f);
    EXPECT_FALSE(guns[1]->HudGun);
    EXPECT_FALSE(guns[2]->HudGun);

    // Over to the spawn point with open ground ahead (a slab stands in front of the hover's own).
    player->setPosition(player->position() + Vec3(-12, 0.3f, 0));
    runGame(0.5);
    GameObject* target = bot(2, 0);
    put(target, ahead(main->gameObject(), 15, 0));
    runGame(0.5);
    ASSERT_EQ(main->target.get(), target);
    EXPECT_EQ(guns[1]->target.get(), target) << "the side guns take the main gun's target";

    vehicle_stats* enemy = stats(target);
    const int before = enemy->health;
    fire();
    EXPECT_EQ(enemy->health, before - stats(player)->damage) << "only the main gun deals damage";
    EXPECT_EQ(count("gunTracer(Clone)"), 3);
    EXPECT_EQ(count("explosion(Clone)"), 3);
    for (auto* o : eng->scene().roots())
        if (auto* t = o->name() == "gunTracer(Clone)" ? o->getComponent<TestTracer>() : nullptr) {
            EXPECT_FLOAT_EQ(t->wid, 0.6f);
        }
    EXPECT_FALSE(main->readyToFire);
    EXPECT_TRUE(guns[1]->readyToFire) << "a side gun keeps no reload of its own";
    EXPECT_TRUE(guns[1]->isInvoking("delayedFireSnd"));

    // Fire held on: the side guns wait for the main gun's next shot.
    eng->input().joyButton(7, true);
    frames(10);
    EXPECT_EQ(count("gunTracer(Clone)"), 3);
    eng->input().joyButton(7, false);
}

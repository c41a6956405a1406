#pragma once
// A battle in a control or push scene with the bots standing still (their driving and guns off, as
// the pause does, while time runs), so a test can put vehicles where it wants them.
#include <optional>

#include "battle/objective_capturable.hpp"
#include "battle/objective_payload.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_components.hpp"
#include "tests/battle/battle_fixture.hpp"

template <class Base> class ObjectivesFixtureOf : public Base {
protected:
    // Loads the scene, waits for the vehicles and stops the bots.
    void start(const std::string& scene)
    {
        this->load(scene);
        ASSERT_TRUE(this->runUntil([&] { return !this->vehicles().empty(); }, 9.0));
        this->frames(1);
        this->match->pauseCPUs(true);
    }
    vehicle_stats* nth(int team, size_t i) const
    {
        const auto t = this->team(team);
        return i < t.size() ? t[i] : nullptr;
    }
    // Puts a vehicle on the ground at a flat point, at rest.
    void put(vehicle_stats* v, engine::Vec3 at)
    {
        ASSERT_NE(v, nullptr);
        engine::GameObject& o = v->gameObject();
        const auto ground = engine::raycast({at.x, 40, at.z}, {0, -1, 0}, 80);
        o.setPosition({at.x, (ground ? ground->point.y : at.y) + 1.2f, at.z});
        if (auto* body = o.getComponent<engine::Rigidbody>()) {
            body->setVelocity({0, 0, 0});
            body->setAngularVelocity({0, 0, 0});
        }
    }
    Objective_capturable* point(const char* name) const
    {
        engine::GameObject* o = this->eng->scene().find(name);
        return o ? o->template getComponent<Objective_capturable>() : nullptr;
    }
    Objective_payload* reactor() const
    {
        engine::GameObject* o = this->eng->scene().find("payload");
        return o ? o->template getComponent<Objective_payload>() : nullptr;
    }
};

using ObjectivesFixture = ObjectivesFixtureOf<BattleFixture>;

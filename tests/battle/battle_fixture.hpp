#pragma once
// A headless engine with the game's own assets and components, for battles in the real scenes.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "app/game_setup.hpp"
#include "battle/game_mode_manager.hpp"
#include "battle/spawn_manager.hpp"
#include "battle/spawner.hpp"
#include "platform/engine.hpp"
#include "platform/gui.hpp"
#include "platform/input.hpp"
#include "platform/prefs_store.hpp"
#include "state/zolt.hpp"
#include "tests/support/game_fixture.hpp"
#include "vehicles/vehicle_stats.hpp"

class BattleFixture : public test_support::GameFixture<> {
protected:
    void SetUp() override
    {
        openStore();
        startGame({.seed = 11, .before = [this] { beforeGameSetup(); }});
    }
    // A test's own resources or components that must come before the game's.
    virtual void beforeGameSetup() {}

    // Asks for the pause as a player does, with the gamepad's start button held for one frame
    // (the controls write the pause request afresh every frame).
    void pressPause()
    {
        eng->input().joyButton(10, true);
        frames(1);
        eng->input().joyButton(10, false);
    }
    void load(const std::string& scene)
    {
        eng->loadSceneNow(scene);
        m_loadedAt = eng->time().time;
        frames(1);
        rig = eng->scene().find("Camera_unit");
        ASSERT_NE(rig, nullptr);
        match = rig->getComponent<game_mode_manager>();
        spawns = rig->getComponent<spawn_manager>();
        ASSERT_NE(match, nullptr);
        ASSERT_NE(spawns, nullptr);
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) eng->frame(1.f / 60.f);
    }
    // Runs frames of 1/60 s until this much game time has passed.
    void runGame(double seconds)
    {
        const double until = eng->time().time + seconds - 1e-6;
        while (eng->time().time < until) frames(1);
    }
    // Game seconds since the battle scene was loaded.
    double battleTime() const { return eng->time().time - m_loadedAt; }
    // Runs frames until the condition holds or the game time limit has passed; true when it held.
    template <class F> bool runUntil(F condition, double limit)
    {
        const double until = eng->time().time + limit;
        while (!condition()) {
            if (eng->time().time > until) return false;
            frames(1);
        }
        return true;
    }

    // Every vehicle still in play (destroyed ones are left out even before their object goes).
    std::vector<vehicle_stats*> vehicles() const
    {
        std::vector<vehicle_stats*> out;
        for (auto* s : eng->scene().findObjectsOfType<vehicle_stats>())
            if (!s->isDead() && !s->gameObject().destroyRequested()) out.push_back(s);
        return out;
    }
    std::vector<vehicle_stats*> team(int t) const
    {
        std::vector<vehicle_stats*> out;
        for (auto* v : vehicles())
            if (v->vehicleTeam == t) out.push_back(v);
        return out;
    }
    std::vector<spawner*> points(int t) const
    {
        std::vector<spawner*> out;
        for (const auto& h : t == 1 ? Zolt::spawnersTeam1 : Zolt::spawnersTeam2)
            if (auto* o = h.get()) out.push_back(o->getComponent<spawner>());
        return out;
    }
    int pending(int t) const
    {
        int n = 0;
        for (auto* p : points(t)) n += p->isFree ? 0 : 1;
        return n;
    }
    // A press and release at a GUI point (top left origin), as a finger or the mouse does it.
    void click(engine::Vec2 at)
    {
        eng->input().mouseMove(at.x, at.y);
        eng->input().mouseButton(0, true);
        frames(1);
        eng->input().mouseButton(0, false);
        frames(1);
    }
    // The centre of the control of the last GUI pass that shows this text.
    std::optional<engine::Vec2> controlAt(const std::string& text) const
    {
        for (const auto& r : eng->gui().records())
            if (r.text == text) return engine::Vec2(r.rect.x + r.rect.width / 2, r.rect.y + r.rect.height / 2);
        return std::nullopt;
    }

    engine::GameObject* rig = nullptr;
    game_mode_manager* match = nullptr;
    spawn_manager* spawns = nullptr;

private:
    double m_loadedAt = 0;
};

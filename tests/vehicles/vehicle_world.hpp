#pragma once
// A small physics world for one of the game's own vehicle models: the game's components and
// resources, a progress store in memory, a flat ground, a ramp like the map's and the battle
// camera rig. The driving tests and the walker's tests build on it.
#include <gtest/gtest.h>

#include <memory>

#include "app/game_setup.hpp"
#include "platform/audio_source.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/mesh.hpp"
#include "platform/physics_components.hpp"
#include "platform/prefs_store.hpp"
#include "platform/render_components.hpp"
#include "platform/scene.hpp"
#include "state/zolt.hpp"
#include "tests/support/game_fixture.hpp"

class VehicleWorld : public test_support::GameFixture<> {
protected:
    void SetUp() override
    {
        openStore();
        Zolt::InputLeft = -1; // nothing held until a test presses the pad
        startGame({.seed = 3});
    }
    // Flat ground with its top at y = 0, far wider than any test drives.
    void ground()
    {
        engine::GameObject* g = eng->scene().createObject("ground");
        g->setPosition({0, -0.5f, 0});
        g->addComponent<engine::BoxCollider>()->size = {200, 1, 200};
        eng->scene().wake(g);
    }
    // A ramp like the map's, 1.6 high and 7 long, climbing along +z from z0 onto a flat top.
    void rampAt(float z0, float width, float topLength)
    {
        engine::GameObject* ramp = eng->scene().createObject("ramp");
        ramp->setPosition({0, 0.8f - 0.05f, z0 + 3.5f});
        ramp->addComponent<engine::MeshCollider>()->setMesh(
            std::make_shared<engine::Mesh>(engine::Mesh::wedge({width, 1.6f, 7})));
        engine::GameObject* top = eng->scene().createObject("top");
        top->setPosition({0, 0.75f, z0 + 7 + topLength / 2});
        top->addComponent<engine::BoxCollider>()->size = {width, 1.6f, topLength};
        eng->scene().wake(ramp);
        eng->scene().wake(top);
    }
    // The battle camera rig facing along a heading; its camera may carry a sound source.
    engine::GameObject* rig(float yaw, bool cameraSound = false)
    {
        engine::GameObject* r = eng->scene().createObject("Camera_unit");
        r->setEulerAngles({0, yaw, 0});
        engine::GameObject* cam = eng->scene().createObject("Main Camera", r);
        cam->setTag("MainCamera");
        cam->addComponent<engine::Camera>();
        if (cameraSound) cam->addComponent<engine::AudioSource>();
        eng->scene().wake(r);
        return r;
    }
};

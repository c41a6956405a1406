#pragma once
// The game's components and generated resources in a private asset folder, with one empty scene
// loaded: for tests that instantiate prefabs (vehicles, map pieces) and look at what they build.
#include "app/game_setup.hpp"
#include "platform/resources.hpp"
#include "tests/support/engine_fixture.hpp"

class EmptySceneGame : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        setupGame(*eng);
        writeScene("empty", R"({"objects": []})");
        eng->loadSceneNow("empty");
    }
    // The prefab at path, built at the origin, facing +z.
    engine::GameObject* instantiate(const std::string& path, engine::Vec3 at = engine::Vec3(0))
    {
        return eng->resources().instantiate(path, at, engine::Quat(1, 0, 0, 0));
    }
};

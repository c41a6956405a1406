// Scene and prefab files that once crashed or stalled the loader: each must fail the load with
// a SceneError that names the file and the place, and leave the engine able to load a good scene.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/engine.hpp"
#include "platform/resources.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

// Loads broken scene and prefab files and checks that each load throws a SceneError with the
// expected text. One table holds the scene, its prefabs and the message parts, and a single loop
// writes the files, loads the bad scene and then loads a good one on the same engine. Helpers
// build the deeply nested texts and write prefabs into the fixture's folder. A last test takes the
// run-time path, where a failure gives a null pointer instead of an exception.
std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Objects nested through their children lists, n levels deep.
std::string nestedChildren(int n) { return repeat(R"({"children": [)", n) + "{}" + repeat("]}", n); }

class BadSceneInput : public EngineFixture {
protected:
    // Creates the folder on each call, since the loop below deletes it between cases.
    void writePrefab(const std::string& name, const std::string& json)
    {
        std::filesystem::create_directories(dir / "prefabs");
        std::ofstream(dir / "prefabs" / (name + ".json")) << json;
    }
};

} // namespace

TEST_F(BadSceneInput, EachFailsTheLoadNamingTheFileAndThePlace)
{
    // Prefabs a chain of 80 deep, each holding the next as a child: no cycle, but too deep.
    std::map<std::string, std::string> chain;
    for (int i = 0; i < 80; ++i) chain["chain" + std::to_string(i)] = R"({"children": [{"prefab": "chain)" + std::to_string(i + 1) + R"("}]})";
    // The empty last prefab ends the chain, so no name repeats and no file is missing: depth alone
    // can make this load fail.
    chain["chain80"] = "{}";

    struct Case {
        const char* label;
        std::string scene;
        std::map<std::string, std::string> prefabs;
        std::vector<std::string> says; // each must appear in the message
    } cases[] = {
        {"a number beyond a double", "{\"objects\": [\n  {\"position\": [0, 1e400, 0]}\n]}", {},
         {"bad.json:2:20: the number 1e400 is out of range"}},
        {"a number beyond a float", R"({"objects": [{"position": [0, 1e300, 0]}]})", {},
         {"bad.json: /objects/0/position: the number 1e+300 is out of range"}},
        {"a whole number beyond an int", R"({"objects": [{"components": [{"type": "ParticleSystem", "burst": 10000000000}]}]})",
         {}, {"bad.json: /objects/0/components/0/burst: the whole number 10000000000 is out of range"}},
        {"lists nested 20,000 deep", R"({"objects": )" + repeat("[", 20000) + repeat("]", 20000) + "}", {},
         {"bad.json:1:", "nested deeper than 64 levels"}},
        {"objects nested 20,000 deep", R"({"objects": [)" + nestedChildren(20000) + "]}", {},
         {"bad.json:1:", "nested deeper than 64 levels"}},
        {"a prefab nested 20,000 deep", R"({"objects": [{"prefab": "deep"}]})", {{"deep", nestedChildren(20000)}},
         {"deep.json:1:", "nested deeper than 64 levels"}},
        {"a prefab that includes itself", R"({"objects": [{"prefab": "loop"}]})", {{"loop", R"({"prefab": "loop"})"}},
         {"loop.json: /prefab: prefab \"loop\" includes itself (\"loop\" includes \"loop\")"}},
        {"prefabs that include each other", R"({"objects": [{"prefab": "a"}]})",
         {{"a", R"({"children": [{"name": "x"}, {"prefab": "b"}]})"}, {"b", R"({"prefab": "a"})"}},
         {"b.json: /prefab: prefab \"a\" includes itself (\"a\" includes \"b\" includes \"a\")"}},
        {"prefabs inside prefabs 80 deep", R"({"objects": [{"prefab": "chain0"}]})", chain,
         {".json: /children/0: objects nested deeper than 64 levels"}},
        {"a solid collider far away",
         R"({"objects": [{"name": "floor", "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
                         {"name": "rock", "position": [1e30, 0, 0], "components": [{"type": "BoxCollider"}]}]})",
         {}, {"bad.json: the solid collider of object \"rock\" reaches x = 1e+30"}},
        {"a floor 3000 m wide",
         R"({"objects": [{"name": "floor", "components": [{"type": "BoxCollider", "size": [3000, 1, 3000]}]}]})", {},
         {"bad.json: the solid ground spans 3000 m along x", "(object \"floor\")", "at most 500 m"}},
    };
    writeScene("good", R"({"objects": [{"name": "fine"}]})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Removes the prefabs of the case before, so each case sees only the files it lists.
        std::filesystem::remove_all(dir / "prefabs");
        for (const auto& [name, json] : c.prefabs) writePrefab(name, json);
        writeScene("bad", c.scene);
        try {
            eng->loadSceneNow("bad");
            // Reached only when the load did not throw. An exception of another type is not caught
            // here and fails the test too.
            ADD_FAILURE() << "loaded";
        } catch (const engine::SceneError& e) {
            for (const auto& part : c.says) EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
        }
        // The list of prefabs under construction must be emptied even when the build is left by an
        // exception, or its entries would outlive the failed load.
        EXPECT_TRUE(eng->resources().prefabsBeingBuilt().empty());
        eng->loadSceneNow("good");
        EXPECT_NE(eng->scene().find("fine"), nullptr);
    }
}

TEST_F(BadSceneInput, APrefabThatIncludesItselfMakesNoInstanceAtRunTime)
{
    writePrefab("loop", R"({"children": [{"prefab": "loop"}]})");
    // Counted beforehand to show that the failed call leaves no partly built objects behind in the
    // scene.
    const size_t before = eng->scene().objectCount();
    EXPECT_EQ(eng->resources().instantiate("loop"), nullptr);
    EXPECT_EQ(eng->scene().objectCount(), before);
}

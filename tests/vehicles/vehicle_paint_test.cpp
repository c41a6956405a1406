// Skins and team colours on the real vehicle models: the player's model paints itself with the
// garage's skin, a bot's parts take the first team skin they are given, and painting a model
// through the one paint function changes exactly its paint layers and team lights.
#include <gtest/gtest.h>

#include <map>

#include "assets/vehicle_models.hpp"
#include "platform/game_object.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "platform/scene.hpp"
#include "tests/battle/battle_fixture.hpp"
#include "vehicles/fx_paint.hpp"
#include "vehicles/skin_table.hpp"
#include "vehicles/vehicle_paint.hpp"

namespace {

// The parts of a renderer's appearance that the tests compare. The texture is kept as a bare
// address, so two looks are equal only when they share the same texture object, not merely similar
// pixels.
struct Look {
    engine::Color color, emission;
    const void* texture;
    bool operator==(const Look&) const = default;
};

Look lookOf(const engine::MeshRenderer& r) { return {r.material().color, r.material().emission, r.material().texture.get()}; }

// The colour a part is expected to wear, read from the skin table with its 0 to 255 channels
// divided by 255 and alpha 1. Skin 6, layer 2 is 193, 254, 0 and becomes about 0.757, 0.996, 0.
engine::Color paintColor(int skin, int layer)
{
    // The lookup is dereferenced unchecked, so the skin and layer must exist in the table. Callers
    // pass a part's own layer after ruling out 0, which marks a part that takes no paint.
    const LayerPaint p = *skinLayerPaint(skin, layer);
    return engine::Color{p.r / 255.f, p.g / 255.f, p.b / 255.f, 1};
}

class VehiclePaint : public BattleFixture {
protected:
    // Makes the playable or the bot prefab at the origin and runs no frame, so each test decides
    // what happens before the model's first one.
    engine::GameObject* make(const std::string& code, bool playable, int team = 1)
    {
        engine::GameObject* v = eng->resources().instantiate(
            "prefabs/vehicle/" + code + (playable ? "/playable" : "/AI"), engine::Vec3(0), engine::Quat(1, 0, 0, 0));
        EXPECT_NE(v, nullptr) << code;
        // The expectation above does not stop the test, so a null vehicle has to be survived here.
        // The team is written before any frame runs, in time for parts that read it on their first
        // one.
        if (auto* stats = v ? v->getComponent<vehicle_stats>() : nullptr) stats->vehicleTeam = team;
        return v;
    }
    // Every drawn part of a model by its path.
    static std::map<std::string, Look> looks(engine::GameObject& root, const std::string& code)
    {
        // Parts without a mesh renderer are left out of the map, so callers must check for a path
        // before using it. A path that the model info lists but the model lacks would crash here.
        std::map<std::string, Look> out;
        for (const auto& part : vehicleModelInfo(code)->parts)
            if (auto* r = root.find(part.path)->getComponent<engine::MeshRenderer>()) out[part.path] = lookOf(*r);
        return out;
    }
    static engine::Color colorAt(engine::GameObject& root, const std::string& path)
    {
        return root.find(path)->getComponent<engine::MeshRenderer>()->material().color;
    }
    // Team 1 is red and any other number gives blue, so only 1 and 2 are meaningful arguments.
    engine::Color teamColor(int team) { return eng->resources().material(team == 1 ? "mats/RedTeam" : "mats/BlueTeam")->color; }
};

} // namespace

// Two vehicles of one model are made for team 1, and only the first is painted, with skin 5 for
// team 2. The second one shows whether paint leaks through a material that both share.
TEST_F(VehiclePaint, PaintingAModelChangesExactlyItsPaintLayersAndTeamLights)
{
    for (const char* code : {"tn3", "hs4", "px5"}) {
        engine::GameObject* a = make(code, true);
        engine::GameObject* b = make(code, true);
        // The models get their first frame before the snapshots, so that paint they put on
        // themselves is not mistaken for an effect of paintVehicle.
        frames(1);
        const auto before = looks(*a, code), otherBefore = looks(*b, code);
        paintVehicle(*a, 5, 2);
        const auto after = looks(*a, code);
        int painted = 0, lights = 0;
        for (const auto& part : vehicleModelInfo(code)->parts) {
            // Parts that draw nothing are not in the map, and at() would throw for them.
            if (!after.contains(part.path)) continue;
            if (part.paintLayer > 0) {
                EXPECT_EQ(after.at(part.path).color, paintColor(5, part.paintLayer)) << code << " " << part.path;
                ++painted;
            } else if (part.role == VehiclePartRole::TeamLight) {
                EXPECT_EQ(after.at(part.path).color, teamColor(2)) << code << " " << part.path;
                ++lights;
            } else {
                // The whole look is compared here, so a changed emission or texture fails as well
                // as a changed colour.
                EXPECT_EQ(after.at(part.path), before.at(part.path)) << code << " " << part.path << " is no paint part";
            }
        }
        // Without these lower bounds a model whose parts list had no paint layers or team lights
        // would pass with nothing checked.
        EXPECT_GE(painted, 3) << code;
        EXPECT_GE(lights, 1) << code;
        EXPECT_EQ(looks(*b, code), otherBefore) << code << ": the other vehicle of the same model keeps its paint";
        eng->scene().destroyImmediate(a);
        eng->scene().destroyImmediate(b);
    }
}

// Skin 7 replaces the third layer's material with the gold one and colours the other layers from
// the table. Skin 0 then goes on the same vehicle, to show that nothing of the gold stays behind.
TEST_F(VehiclePaint, GoldOnTheThirdLayerAndItsShineGoesWithTheNextSkin)
{
    engine::GameObject* v = make("tn4", true);
    frames(1);
    paintVehicle(*v, 7, 1);
    const auto gold = eng->resources().material("mats/GOLD");
    for (const auto& part : vehicleModelInfo("tn4")->parts) {
        if (part.paintLayer == 0) continue;
        auto* r = v->find(part.path)->getComponent<engine::MeshRenderer>();
        if (part.paintLayer == 3) {
            EXPECT_EQ(r->sharedMaterial(), gold) << part.path;
            EXPECT_EQ(r->material().color, gold->color) << part.path;
        } else {
            EXPECT_EQ(r->material().color, paintColor(7, part.paintLayer)) << part.path;
        }
    }
    paintVehicle(*v, 0, 1);
    for (const auto& part : vehicleModelInfo("tn4")->parts)
        if (part.paintLayer == 3) {
            auto* r = v->find(part.path)->getComponent<engine::MeshRenderer>();
            EXPECT_EQ(r->material().color, paintColor(0, 3)) << part.path;
            // The colour alone would not prove the change: a part could take the new colour and
            // still glow with the gold's emission.
            EXPECT_EQ(r->material().emission, (engine::Color{0, 0, 0, 1})) << part.path;
        }
}

// Nothing here calls paintVehicle: the model has to pick up the stored skin by itself in its first
// frame. Stored values outside the table, 99 and -3, are worn as skin 0.
TEST_F(VehiclePaint, ThePlayersModelWearsTheStoredSkinAndABadOneAsGray)
{
    const struct {
        int stored, worn;
    } cases[] = {{6, 6}, {2, 2}, {99, 0}, {-3, 0}};
    for (const auto& c : cases) {
        // Stored before the model is made, because the model reads it while coming up.
        Zolt::playerSkin = c.stored;
        engine::GameObject* v = make("ts3", true, 2);
        frames(1);
        for (const auto& part : vehicleModelInfo("ts3")->parts) {
            if (part.paintLayer > 0) {
                EXPECT_EQ(colorAt(*v, part.path), paintColor(c.worn, part.paintLayer)) << c.stored;
            }
        }
        EXPECT_EQ(colorAt(*v, vehicleModelInfo("ts3")->first(VehiclePartRole::TeamLight)->path), teamColor(2));
        // The fallback to skin 0 applies to the painting only, so 99 is still 99 in the store
        // afterwards.
        EXPECT_EQ(Zolt::playerSkin, c.stored) << "the store's value is left as it was";
        eng->scene().destroyImmediate(v);
    }
    // Skin 6's second layer is the bright green.
    EXPECT_EQ(paintColor(6, 2), engine::Color::from255(193, 254, 0));
}

// The stored skin 1 and team 1 compete with an explicit painting of skin 4 for team 2. The
// explicit one must win, although the model's own start comes after it.
TEST_F(VehiclePaint, APaintingBeforeTheFirstFrameIsKept)
{
    // The garage paints a model it has just made, before the model's own first frame.
    Zolt::playerSkin = 1;
    engine::GameObject* v = make("hn3", true, 1);
    paintVehicle(*v, 4, 2);
    // The second frame would reveal a repaint that comes later than the first.
    frames(2);
    for (const auto& part : vehicleModelInfo("hn3")->parts) {
        if (part.paintLayer > 0) {
            EXPECT_EQ(colorAt(*v, part.path), paintColor(4, part.paintLayer)) << part.path;
        }
    }
    EXPECT_EQ(colorAt(*v, vehicleModelInfo("hn3")->first(VehiclePartRole::TeamLight)->path), teamColor(2));
}

// The red bot is given skin 2 and the blue one skin 4, but the call with 4 reaches the red bot's
// parts too. They must ignore it, since they have already taken a skin.
TEST_F(VehiclePaint, ABotTakesTheFirstSkinItIsGivenAndItsTeamsLight)
{
    engine::GameObject* red = make("tn2", false, 1);
    frames(1);
    // A first frame without a skin leaves the parts waiting; only setUniform supplies one.
    for (auto* p : red->getComponentsInChildren<FX_tankColor_AI>()) EXPECT_TRUE(p->waiting);
    for (auto* p : red->getComponentsInChildren<FX_tankColor_AI>()) p->setUniform(2);
    engine::GameObject* blue = make("tn2", false, 2);
    frames(1);
    // Spawning paints every bot part in the scene with the second team's skin: only the new bot's take it.
    for (auto* p : eng->scene().findObjectsOfType<FX_tankColor_AI>()) p->setUniform(4);
    for (const auto& part : vehicleModelInfo("tn2")->parts) {
        if (part.paintLayer == 0) continue;
        EXPECT_EQ(colorAt(*red, part.path), paintColor(2, part.paintLayer)) << part.path;
        EXPECT_EQ(colorAt(*blue, part.path), paintColor(4, part.paintLayer)) << part.path;
    }
    const std::string light = vehicleModelInfo("tn2")->first(VehiclePartRole::TeamLight)->path;
    // setUniform carries a skin and no team, so each light's colour has to come from the team that
    // make() stored in the vehicle's stats.
    EXPECT_EQ(colorAt(*red, light), teamColor(1));
    EXPECT_EQ(colorAt(*blue, light), teamColor(2));
}

TEST_F(VehiclePaint, EveryBotPaintPartIsWhereARespawnPaintsIt)
{
    // A respawned bot is painted two and three levels below its root.
    for (const auto* list : {&Zolt::tier1Vehs, &Zolt::tier2Vehs, &Zolt::tier3Vehs, &Zolt::tier4Vehs, &Zolt::tier5Vehs})
        for (const std::string& code : *list) {
            engine::GameObject* v = make(code, false);
            // Stops the test here, because the vehicle is dereferenced on the next line.
            ASSERT_NE(v, nullptr);
            const auto parts = v->getComponentsInChildren<FX_tankColor_AI>();
            // An empty list would let the depth loop below pass without checking a single part.
            EXPECT_FALSE(parts.empty()) << code;
            for (auto* p : parts) {
                // Counts the steps up from the part to the root: a direct child is at depth 1, its
                // child at 2. A part at depth 1 or 4 would be missed by a respawn's painting.
                int depth = 0;
                for (auto* o = &p->gameObject(); o != v; o = o->parent()) ++depth;
                EXPECT_TRUE(depth == 2 || depth == 3) << code << " " << p->gameObject().name() << " at depth " << depth;
            }
            // A bot must not also carry the component of the player's models, and the checks above
            // would not notice one.
            EXPECT_TRUE(v->getComponentsInChildren<FX_tankColor>().empty()) << code;
            eng->scene().destroyImmediate(v);
        }
}

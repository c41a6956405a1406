// The vehicle models built from the vehicle table: every catalog code has both variants, their
// stats match the table, and each kind keeps the layout its components rely on (colliders two
// levels below the root, the turret's aiming points, tracks, guns with sight points, engine
// streams, legs with knees). Rays from the aiming points and the hover's lift ray must not stop
// on the vehicle's own colliders, and no two models share a silhouette.
#include "assets/vehicle_models.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "assets/vehicle_table.hpp"
#include "platform/game_object.hpp"
#include "platform/mesh.hpp"
#include "platform/physics_components.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "platform/scene.hpp"
#include "state/zolt.hpp"
#include "tests/support/empty_scene_game.hpp"
#include "vehicles/vehicle_stats.hpp"

namespace {

using engine::GameObject;
using engine::Vec3;

// Joins the five tier lists in tier order, so the tests that loop over it pick up a newly listed
// code without being edited.
std::vector<std::string> catalog()
{
    std::vector<std::string> codes;
    for (const auto* list : {&Zolt::tier1Vehs, &Zolt::tier2Vehs, &Zolt::tier3Vehs, &Zolt::tier4Vehs, &Zolt::tier5Vehs})
        codes.insert(codes.end(), list->begin(), list->end());
    return codes;
}

// Counts the parent steps from o up to root: root itself gives 0, a grandchild 2. An object
// outside root's tree runs out of parents and gives -1, which fails the depth checks.
int depthBelow(const GameObject* o, const GameObject* root)
{
    int d = 0;
    for (; o && o != root; o = o->parent()) ++d;
    return o == root ? d : -1;
}

class VehicleModels : public EmptySceneGame {
protected:
    GameObject* make(const std::string& code, const std::string& variant, Vec3 at = Vec3(0))
    {
        return instantiate("prefabs/vehicle/" + code + "/" + variant, at);
    }
    // Passes a missing part entry on as null, so one null check in the caller covers both a role
    // the model lacks and a path that names no object.
    GameObject* part(GameObject* root, const VehiclePartInfo* p) { return p ? root->find(p->path) : nullptr; }
};

} // namespace

TEST(VehicleTable, OneRowPerCatalogCodeWithTierCodesByKind)
{
    const auto codes = catalog();
    // Together with the lookup of each code below, equal counts leave no room for rows outside the
    // catalog, as long as the catalog repeats no code.
    ASSERT_EQ(vehicleRows().size(), codes.size());
    for (const std::string& code : codes) {
        SCOPED_TRACE(code);
        const VehicleRow* row = vehicleRow(code);
        ASSERT_NE(row, nullptr);
        const std::string tier = std::to_string(Zolt::getTierForTank(code));
        // The first letter catches tn, ts and td, while the premium tanks start with p and need
        // their own prefix test. The remaining codes count as hovers, apart from px5.
        const bool tankLine = code[0] == 't' || code.starts_with("pt");
        // The walker is taken out first; its code is not in the tank line, so it would otherwise
        // be held to the hover rules.
        if (code == "px5") {
            EXPECT_EQ(row->tierCode, "Tx5");
            EXPECT_EQ(row->kind, VehicleKind::Spider);
        } else if (tankLine) {
            EXPECT_EQ(row->tierCode, "T" + tier);
            EXPECT_EQ(row->kind, VehicleKind::Tank);
            EXPECT_TRUE(row->vehicleTank);
        } else {
            EXPECT_EQ(row->tierCode, "H" + tier);
            EXPECT_EQ(row->kind, VehicleKind::Hover);
            EXPECT_FALSE(row->vehicleTank);
        }
        EXPECT_GE(row->GunSoundID, 1);
        EXPECT_LE(row->GunSoundID, 6);
        EXPECT_GT(row->mass, 0.0f);
        for (float m : {row->HPMul, row->DMGMul, row->SPDMul, row->RLDMul}) {
            EXPECT_GT(m, 0.3f);
            EXPECT_LT(m, 2.0f);
        }
    }
    // Unknown and empty codes give null rather than a default row, so callers can tell that there
    // is no such vehicle.
    EXPECT_EQ(vehicleRow("zz9"), nullptr);
    EXPECT_EQ(vehicleRow(""), nullptr);
    EXPECT_EQ(vehicleModelInfo("zz9"), nullptr);
}

TEST(VehicleTable, EachLineHasItsCharacterAndGrowsWithTier)
{
    // Copies the row and dereferences the lookup unchecked, so it may only be asked for codes that
    // exist. That is why td is read from tier 4 up and pt and ph only up to tier 4.
    const auto r = [](const char* c) { return *vehicleRow(c); };
    for (int tier = 2; tier <= 5; ++tier) {
        SCOPED_TRACE(tier);
        const std::string t = std::to_string(tier);
        const VehicleRow tn = r(("tn" + t).c_str()), ts = r(("ts" + t).c_str());
        const VehicleRow hs = r(("hs" + t).c_str()), hn = r(("hn" + t).c_str());
        EXPECT_GT(ts.HPMul, tn.HPMul);   // heavy: tougher
        EXPECT_LT(ts.SPDMul, tn.SPDMul); // and slower
        EXPECT_GT(hs.SPDMul, hn.SPDMul); // fast hover
        // A lower RLDMul means a quicker reload, so the better vehicle has the smaller number
        // here, unlike the other multipliers.
        EXPECT_LT(hn.RLDMul, hs.RLDMul); // quick to reload
        EXPECT_LT(hn.RLDMul, tn.RLDMul);
        if (tier >= 4) {
            const VehicleRow td = r(("td" + t).c_str());
            EXPECT_GT(td.DMGMul, tn.DMGMul); // hard-hitting
            EXPECT_GT(td.DMGMul, ts.DMGMul);
        }
        if (tier <= 4) { // premium: a step stronger than the balanced line of its kind
            const VehicleRow pt = r(("pt" + t).c_str()), ph = r(("ph" + t).c_str());
            // The product of health and damage is compared, so a premium may give up some of one
            // for more of the other: 0.9 * 1.3 = 1.17 still beats 1.0 * 1.0.
            EXPECT_GT(pt.HPMul * pt.DMGMul, tn.HPMul * tn.DMGMul);
            EXPECT_GT(ph.HPMul * ph.DMGMul, hs.HPMul * hs.DMGMul);
        }
    }
    // Within a line each tier is bigger than the one before.
    for (const char* line : {"tn", "ts", "td", "hs", "hn", "pt", "ph"}) {
        // Starting from zero, the first tier a line has needs only a positive volume.
        float last = 0;
        for (int tier = 2; tier <= 5; ++tier) {
            const VehicleRow* row = vehicleRow(std::string(line) + std::to_string(tier));
            // Not each line covers each tier. A gap is skipped and last is kept, so the next model
            // is compared with the nearest smaller tier that exists.
            if (!row) continue;
            const float volume = row->shape.hull.x * row->shape.hull.y * row->shape.hull.z;
            EXPECT_GT(volume, last) << line << tier;
            last = volume;
        }
    }
}

TEST_F(VehicleModels, EveryCodeBuildsBothVariantsWithItsStatsAndColliders)
{
    for (const std::string& code : catalog())
        for (const std::string variant : {"playable", "AI"}) {
            SCOPED_TRACE(code + "/" + variant);
            // Each model is built at the origin without rotation, which lets these tests read
            // world positions as positions relative to the vehicle.
            GameObject* root = make(code, variant);
            ASSERT_NE(root, nullptr);
            // The object is named after the variant, not the vehicle code, so the code has to be
            // read from prefabFolder.
            EXPECT_EQ(root->name(), variant + "(Clone)");
            EXPECT_EQ(root->tag(), variant == "playable" ? "player" : "BOT");

            const VehicleRow& row = *vehicleRow(code);
            auto* stats = root->getComponent<vehicle_stats>();
            ASSERT_NE(stats, nullptr);
            EXPECT_EQ(stats->typeName(), "vehicle_stats");
            EXPECT_EQ(stats->vehicleTierCode, row.tierCode);
            EXPECT_EQ(stats->prefabFolder, code);
            EXPECT_EQ(stats->vehicleTank, row.vehicleTank);
            // The multipliers must match the table to the bit, so any rescaling on the way into
            // the component shows up here.
            EXPECT_EQ(stats->HPMul, row.HPMul);
            EXPECT_EQ(stats->DMGMul, row.DMGMul);
            EXPECT_EQ(stats->SPDMul, row.SPDMul);
            EXPECT_EQ(stats->RLDMul, row.RLDMul);
            EXPECT_EQ(stats->GunSoundID, row.GunSoundID);
            EXPECT_EQ(stats->vehicleTeam, 1); // written by spawning
            EXPECT_EQ(stats->health, 100);    // derived when the vehicle enters play
            EXPECT_EQ(stats->shieldStat, 0);

            auto* body = root->getComponent<engine::Rigidbody>();
            ASSERT_NE(body, nullptr);
            EXPECT_FLOAT_EQ(body->mass, row.mass);

            const auto colliders = root->getComponentsInChildren<engine::Collider>();
            EXPECT_GE(colliders.size(), 1u);
            for (auto* c : colliders) {
                // Two levels means a grandchild of the root: a collider placed on the root or on
                // one of its direct children fails.
                EXPECT_EQ(depthBelow(&c->gameObject(), root), 2) << c->gameObject().name();
                EXPECT_FALSE(c->isTrigger());
                // All colliders have to belong to the root's body. A second Rigidbody further down
                // would claim those beneath it.
                EXPECT_EQ(c->attachedRigidbody(), body);
            }

            // The part list names real objects, paint parts sit where respawn painting reaches them,
            // and every model wears all three paint layers.
            const VehicleModelInfo* info = vehicleModelInfo(code);
            ASSERT_NE(info, nullptr);
            std::set<int> layers;
            for (const VehiclePartInfo& p : info->parts) {
                GameObject* o = root->find(p.path);
                ASSERT_NE(o, nullptr) << p.path;
                // Layer 0 marks a part that isn't painted. Its path still has to resolve, but it
                // needs no renderer and may sit at any depth.
                if (p.paintLayer == 0) continue;
                layers.insert(p.paintLayer);
                EXPECT_NE(o->getComponent<engine::MeshRenderer>(), nullptr) << p.path;
                const int depth = depthBelow(o, root);
                EXPECT_TRUE(depth == 2 || depth == 3) << p.path << " at depth " << depth;
            }
            // Comparing whole sets catches a missing layer as well as a stray fourth one.
            EXPECT_EQ(layers, (std::set<int>{1, 2, 3}));

            // The team light starts red; the shield bubble is there but hidden.
            const auto* light = part(root, info->first(VehiclePartRole::TeamLight));
            ASSERT_NE(light, nullptr);
            auto* lightRenderer = light->getComponent<engine::MeshRenderer>();
            ASSERT_NE(lightRenderer, nullptr);
            EXPECT_EQ(lightRenderer->sharedMaterial(), eng->resources().material("mats/RedTeam"));
            const auto* shield = part(root, info->first(VehiclePartRole::Shield));
            ASSERT_NE(shield, nullptr);
            ASSERT_NE(shield->getComponent<engine::MeshRenderer>(), nullptr);
            // Only the renderer is switched off; the shield object itself stays findable, so it
            // can be shown later without being built.
            EXPECT_FALSE(shield->getComponent<engine::MeshRenderer>()->enabled());
            EXPECT_GT(shield->localScale().x, 1.0f);
            eng->scene().destroy(root);
            // Gives the destroy a frame to take effect before the next model is built on the same
            // spot.
            frames(1);
        }
}

TEST_F(VehicleModels, TanksHaveATurretWithAimingPointsAMantletAndTwoTracks)
{
    for (const std::string& code : catalog()) {
        const VehicleModelInfo* info = vehicleModelInfo(code);
        if (info->kind != VehicleKind::Tank) continue;
        SCOPED_TRACE(code);
        GameObject* root = make(code, "AI");
        ASSERT_NE(root, nullptr);
        GameObject* turret = part(root, info->first(VehiclePartRole::Turret));
        ASSERT_NE(turret, nullptr);
        // The tree is root, turret, mantlet, muzzle. Turning the turret therefore carries the gun
        // along, and tilting the mantlet moves the muzzle without tilting the turret.
        EXPECT_EQ(turret->parent(), root);
        GameObject* barrelPos = part(root, info->first(VehiclePartRole::BarrelPos));
        GameObject* muzzle = part(root, info->first(VehiclePartRole::VisualBarrelPos));
        GameObject* mantlet = part(root, info->first(VehiclePartRole::Mantlet));
        ASSERT_TRUE(barrelPos && muzzle && mantlet);
        EXPECT_EQ(mantlet->parent(), turret);
        EXPECT_EQ(muzzle->parent(), mantlet); // the muzzle tilts with the mantlet
        // The aiming point sits one level higher than the muzzle, so it is not below the mantlet
        // and keeps still when the mantlet tilts.
        EXPECT_EQ(depthBelow(barrelPos, root), 2);
        // Both aim straight ahead, at the same point, in front of the whole vehicle.
        EXPECT_NEAR(glm::distance(barrelPos->position(), muzzle->position()), 0.0f, 0.3f);
        EXPECT_NEAR(barrelPos->forward().z, 1.0f, 1e-4f);
        // The hull is centred lengthwise for this test, so half its length marks the front: with a
        // hull 6 long the aiming point must lie beyond z = 3.
        EXPECT_GT(barrelPos->position().z, vehicleRow(code)->shape.hull.z * 0.5f);

        const auto tracks = info->all(VehiclePartRole::Track);
        ASSERT_EQ(tracks.size(), 2u);
        std::set<int> sides;
        for (const auto* t : tracks) {
            GameObject* o = part(root, t);
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(depthBelow(o, root), 2);
            // The tracks grip through a sphere collider at each end of the belt, on a direct child of
            // the chassis beside the track (the friction switch reaches it there).
            int front = 0, rear = 0;
            // Searches the track's siblings, since the end colliders hang beside the belt and not
            // under it.
            for (GameObject* c : o->parent()->children()) {
                const auto* sphere = c->getComponent<engine::SphereCollider>();
                // A sphere more than 0.05 away sideways belongs to the other track or to something
                // else, so each track counts only its own ends.
                if (!sphere || std::abs(c->localPosition().x - o->localPosition().x) > 0.05f) continue;
                // Position as a fraction of the hull length, with the ends near 0.5 and -0.5. On a
                // hull 6 long, a sphere at z = 2.4 gives 0.4 and counts as front; one at z = 1
                // gives 0.17 and counts as neither.
                const float along = c->localPosition().z / vehicleRow(code)->shape.hull.z;
                front += along > 0.3f;
                rear += along < -0.3f;
                // Compares the lowest point of the sphere, its centre minus its radius, with the
                // height of the track object.
                EXPECT_LT(c->position().y - sphere->radius, o->position().y) << c->name(); // low on the belt
            }
            EXPECT_EQ(front, 1) << o->name();
            EXPECT_EQ(rear, 1) << o->name();
            auto* r = o->getComponent<engine::MeshRenderer>();
            ASSERT_NE(r, nullptr);
            EXPECT_NE(r->material().texture, nullptr); // a belt texture to scroll
            // Negative x is side -1 and positive x is side 1; the part list has to agree with
            // where the track really is.
            EXPECT_EQ(o->localPosition().x < 0 ? -1 : 1, t->side);
            sides.insert(t->side);
        }
        // With exactly two tracks, finding both values means one on each side and not two on the
        // same one.
        EXPECT_EQ(sides, (std::set<int>{-1, 1}));
        // The friction switch works on the chassis' direct children: the tracks and their ends.
        GameObject* chassis = part(root, info->first(VehiclePartRole::Chassis));
        ASSERT_NE(chassis, nullptr);
        EXPECT_EQ(chassis->parent(), root);
        // The spheres were found among the track's siblings, so a track directly below the chassis
        // puts its end colliders there too.
        EXPECT_EQ(part(root, tracks[0])->parent(), chassis);
        eng->scene().destroy(root);
        frames(1);
    }
}

TEST_F(VehicleModels, HoversAndTheWalkerCarryGunsWithSightsAndHoversHaveEngineStreams)
{
    for (const std::string& code : catalog()) {
        const VehicleModelInfo* info = vehicleModelInfo(code);
        if (info->kind == VehicleKind::Tank) continue;
        SCOPED_TRACE(code);
        GameObject* root = make(code, "playable");
        ASSERT_NE(root, nullptr);
        const auto mains = info->all(VehiclePartRole::MainGun);
        const auto sides = info->all(VehiclePartRole::SideGun);
        ASSERT_EQ(mains.size(), 1u);
        // Side guns are optional: none, one or two are accepted, while the main gun is required.
        EXPECT_LE(sides.size(), 2u);
        auto guns = mains;
        guns.insert(guns.end(), sides.begin(), sides.end());
        for (const auto* g : guns) {
            GameObject* o = part(root, g);
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(o->parent(), root);
            // The sight must be the gun's first child, not just a child of that name, so adding
            // another child ahead of it breaks this rule.
            ASSERT_NE(o->child(0), nullptr);
            EXPECT_EQ(o->child(0)->name(), "sight");
            EXPECT_GT(o->child(0)->position().z, o->position().z); // ahead of the muzzle
            // At rest the guns point along +z, the vehicle's own forward direction.
            EXPECT_NEAR(o->forward().z, 1.0f, 1e-4f);
        }
        if (info->kind == VehicleKind::Hover) {
            // The movement code switches the streams below the root's first child.
            int streams = 0;
            // A child counts once however many particle systems it holds, so streams is the number
            // of engines and not of emitters.
            for (GameObject* c : root->child(0)->children())
                if (c->getComponentInChildren<engine::ParticleSystem>()) ++streams;
            EXPECT_GE(streams, 2);
            // The part list must name as many engines as the object tree has, or code using one
            // would miss streams that code using the other finds.
            EXPECT_EQ(streams, static_cast<int>(info->all(VehiclePartRole::Engine).size()));
        }
        eng->scene().destroy(root);
        frames(1);
    }
}

TEST_F(VehicleModels, TheWalkerStandsOnThreeLegsASideEachHipWithItsKneeFirst)
{
    const VehicleModelInfo* info = vehicleModelInfo("px5");
    ASSERT_NE(info, nullptr);
    GameObject* root = make("px5", "playable");
    ASSERT_NE(root, nullptr);
    // Missing keys start at zero, so the increments below need no setup, and a side value other
    // than -1 or 1 would show up as an extra entry.
    std::map<int, int> legsBySide;
    std::set<int> phases;
    for (const auto* hip : info->all(VehiclePartRole::Hip)) {
        SCOPED_TRACE(hip->path);
        GameObject* o = part(root, hip);
        ASSERT_NE(o, nullptr);
        ++legsBySide[hip->side];
        phases.insert(hip->phase);
        ASSERT_NE(o->child(0), nullptr);
        // The knee is reached by index as well as by path, so it must stay the first child of the
        // hip.
        EXPECT_EQ(o->child(0)->name(), "knee");
        // The side is where the leg is, and the leg points outward from the body.
        EXPECT_EQ(o->position().x < 0 ? -1 : 1, hip->side);
        // Multiplying by the side mirrors the left legs onto the right: a hip at -1.0 with its
        // knee at -1.6 compares as 1.6 > 1.0.
        EXPECT_GT(o->child(0)->position().x * hip->side, o->position().x * hip->side);
        const std::string knee = hip->path + "/knee";
        // Looks the knee up by its full path, which ties it to this hip; a search by role alone
        // would find all the knees.
        const auto found = std::find_if(info->parts.begin(), info->parts.end(),
                                        [&](const VehiclePartInfo& p) { return p.path == knee; });
        ASSERT_NE(found, info->parts.end());
        EXPECT_EQ(found->role, VehiclePartRole::Knee);
        // Hip and knee share one phase, so both joints of a leg belong to the same step.
        EXPECT_EQ(found->phase, hip->phase);
    }
    EXPECT_EQ(legsBySide, (std::map<int, int>{{-1, 3}, {1, 3}}));
    // Exactly two different phases occur among the six legs.
    EXPECT_EQ(phases.size(), 2u); // legs step out of phase
    EXPECT_EQ(info->all(VehiclePartRole::LegLight).size(), 6u);
}

TEST_F(VehicleModels, OwnRaysPassTheVehiclesOwnColliders)
{
    // No ground: anything a ray meets belongs to the vehicle itself.
    for (const std::string& code : catalog()) {
        SCOPED_TRACE(code);
        GameObject* root = make(code, "AI");
        ASSERT_NE(root, nullptr);
        // Raycasts ask the physics world, so the model gets a frame first. Otherwise a miss could
        // merely mean that its colliders were not there yet.
        frames(1);
        const VehicleModelInfo* info = vehicleModelInfo(code);
        std::vector<GameObject*> sights;
        // Tanks aim from the barrel point, the others from their gun sights. Both are gathered
        // here so that one loop casts for every kind.
        if (auto* bp = part(root, info->first(VehiclePartRole::BarrelPos))) sights.push_back(bp);
        for (const auto* s : info->all(VehiclePartRole::GunSight)) sights.push_back(part(root, s));
        // With no aiming point the loop below would cast nothing and the test would pass without
        // checking anything.
        ASSERT_FALSE(sights.empty());
        for (GameObject* s : sights) {
            // Line of sight starts clear of the own hull, ahead and toward a target off to the side.
            for (Vec3 dir : {Vec3(0, 0, 1), Vec3(0.3f, 0, 1), Vec3(-0.3f, 0, 1), Vec3(0, -0.15f, 1)}) {
                // The directions are given in the vehicle's frame and turned into world space by
                // the root. A sideways part of 0.3 is about 17 degrees off centre, and -0.15 about
                // 9 degrees down.
                const auto hit = engine::raycast(s->position(), root->transformDirection(dir), 50);
                EXPECT_FALSE(hit) << s->name() << " hits " << (hit ? hit->collider->gameObject().name() : "");
            }
        }
        // A hover's lift ray starts at the root and must not stop on its own hull.
        if (info->kind == VehicleKind::Hover) {
            EXPECT_FALSE(engine::raycast(root->position(), Vec3(0, -1, 0), 2));
        }
        eng->scene().destroy(root);
        frames(1);
    }
}

TEST_F(VehicleModels, NoTwoModelsShareASilhouette)
{
    // Outline of each model at rest: the bounds of everything it draws and the names of its parts.
    std::map<std::string, std::string> seen;
    for (const std::string& code : catalog()) {
        GameObject* root = make(code, "playable");
        ASSERT_NE(root, nullptr);
        // The box starts inside out, so the first corner replaces both limits.
        Vec3 lo(1e9f), hi(-1e9f);
        std::vector<std::string> names;
        for (auto* r : root->getComponentsInChildren<engine::MeshRenderer>()) {
            // The name is recorded before the skip below, so the hidden shield adds to the part
            // names but not to the measured size.
            names.push_back(r->gameObject().name());
            if (!r->enabled() || !r->mesh()) continue;
            const engine::Bounds b = r->mesh()->bounds();
            // The three bits of i choose max or min for x, y and z: i = 5 (binary 101) takes max
            // x, min y and max z. All eight corners are needed because a rotated part can reach
            // its extremes at any of them.
            for (int i = 0; i < 8; ++i) {
                const Vec3 corner(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z);
                const Vec3 w = r->gameObject().transformPoint(corner);
                lo = glm::min(lo, w);
                hi = glm::max(hi, w);
            }
        }
        // Sorting makes the signature independent of the order in which the renderers are found.
        std::sort(names.begin(), names.end());
        std::ostringstream sig;
        const Vec3 size = hi - lo;
        // Sizes are rounded to twentieths of a unit: 3.02 gives 60 and 3.04 gives 61. Models that
        // round alike on all three axes need different part names to pass.
        sig << std::lround(size.x * 20) << "x" << std::lround(size.y * 20) << "x" << std::lround(size.z * 20);
        for (const auto& n : names) sig << " " << n;
        // Compares with the models seen so far, which covers each pair once.
        for (const auto& [other, otherSig] : seen) EXPECT_NE(sig.str(), otherSig) << code << " looks like " << other;
        seen[code] = sig.str();
        eng->scene().destroy(root);
        frames(1);
    }
}

TEST_F(VehicleModels, AnUnknownCodeOrVariantIsNoModel)
{
    // In order: an unknown code, an unknown variant, no variant, nothing after the folder, and one
    // path segment too many.
    for (const char* path : {"prefabs/vehicle/zz9/playable", "prefabs/vehicle/tn2/boss", "prefabs/vehicle/tn2",
                             "prefabs/vehicle/", "prefabs/vehicle/tn2/playable/extra"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(eng->resources().prefabExists(path));
        EXPECT_EQ(eng->resources().instantiate(path), nullptr);
    }
    // The counter-check: without it a prefabExists that refuses all paths would pass.
    EXPECT_TRUE(eng->resources().prefabExists("prefabs/vehicle/tn2/playable"));
}

TEST_F(VehicleModels, SceneFilesSetStatsByNameAndPlaceModelsThatRestOnTheGround)
{
    // The ground box is 1 high and centred at y = -0.5, so its top lies at y = 0. The three
    // vehicles start above it, 12 units apart, so that they settle without touching.
    writeScene("yard", R"({"objects": [
      {"name": "ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
      {"name": "custom", "components": [{"type": "vehicle_stats", "health": 640, "vehicleTierCode": "T9",
        "vehicleTank": false, "SPDMul": 1.5, "GunSoundID": 3, "vehicleTeam": 2}]},
      {"name": "tank", "prefab": "prefabs/vehicle/ts5/AI", "position": [0, 1, 0]},
      {"name": "hover", "prefab": "prefabs/vehicle/hn3/AI", "position": [12, 1, 0]},
      {"name": "walker", "prefab": "prefabs/vehicle/px5/playable", "position": [-12, 3, 0]}
    ]})");
    eng->loadSceneNow("yard");
    auto* custom = eng->scene().find("custom")->getComponent<vehicle_stats>();
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->health, 640);
    EXPECT_EQ(custom->vehicleTierCode, "T9");
    EXPECT_FALSE(custom->vehicleTank);
    EXPECT_EQ(custom->SPDMul, 1.5f);
    EXPECT_EQ(custom->GunSoundID, 3);
    EXPECT_EQ(custom->vehicleTeam, 2);
    // Setting health to 640 does not raise maxHP. These fields are read before the run below,
    // while they still hold what the scene file and the defaults gave them.
    EXPECT_EQ(custom->maxHP, 100); // unset fields keep their defaults
    EXPECT_EQ(custom->prefabFolder, "t1");
    EXPECT_EQ(custom->HPMul, 1.0f);

    // Gives the vehicles, placed at heights 1 and 3, time to drop and come to rest before their
    // pose is checked.
    run(3);
    for (const char* name : {"tank", "hover", "walker"}) {
        SCOPED_TRACE(name);
        GameObject* o = eng->scene().find(name);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->getComponent<vehicle_stats>()->prefabFolder, std::string(name) == "tank" ? "ts5"
                                                                    : std::string(name) == "hover" ? "hn3" : "px5");
        EXPECT_GT(o->position().y, 0.1f);  // resting on its colliders, not sunk through the ground
        EXPECT_LT(o->position().y, 3.0f);
        // The y part of the up vector is the cosine of the tilt, so 0.95 allows a lean of about 18
        // degrees.
        EXPECT_GT(o->up().y, 0.95f);       // and upright
    }
}

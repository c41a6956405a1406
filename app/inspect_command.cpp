/*
 * Loads one scene into an engine without view or sound, runs a single frame and measures what is
 * then there. Points found by tag feed two checks, nearness to the navigation mesh and routes
 * between them, and the results go into one JSON report and the exit code. The prefs binding and
 * the Zolt state are global, so both are set up before the engine exists and the binding is undone
 * on each way out after that.
 */
#include "app/inspect_command.hpp"

#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>

#include "app/game_setup.hpp"
#include "app/options.hpp"
#include "battle/match_rules.hpp"
#include "battle/spawner.hpp"
#include "platform/asset_root.hpp"
#include "platform/engine.hpp"
#include "platform/nav_mesh.hpp"
#include "platform/path_finder.hpp"
#include "platform/prefs_store.hpp"
#include "platform/text_format.hpp"
#include "state/zolt.hpp"

namespace {

constexpr int kOk = 0;
constexpr int kFaulty = 1;
constexpr int kBadUsage = 2;

// How far a point may stand from the drivable surface: a vehicle's root sits about a metre up,
// and a point closer to a wall than the vehicle's half width is not on the surface at all.
const engine::Vec3 kOnMeshExtents{1.0f, 3.0f, 1.0f};

// Returns the exit code, so a caller can report and leave in one statement.
int badUsage(std::ostream& err, const std::string& why)
{
    err << "zolt inspect: " << why << "\nusage: zolt inspect SCENE [--target N]\n";
    return kBadUsage;
}

// Name and position are copies, so the checks below need no scene objects.
struct Point {
    std::string name;
    engine::Vec3 position;
};

} // namespace

int runInspectCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::string scene;
    std::optional<int> target;
    // The first word that is not --target is the scene and a second one is refused, while a
    // repeated --target overwrites the one before: `TDM_mars --target 5 --target 8` runs with 8.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--target") {
            if (i + 1 >= args.size()) return badUsage(err, "--target needs a whole number above 0");
            target = parseTarget(args[++i]);
            if (!target) return badUsage(err, "--target needs a whole number above 0, not \"" + args[i] + "\"");
        } else if (scene.empty()) {
            scene = args[i];
        } else {
            return badUsage(err, "one scene at a time (\"" + args[i] + "\" is one too many)");
        }
    }
    if (scene.empty()) return badUsage(err, "which scene?");

    // An in-memory store takes the place of the player's progress file, which an inspection must
    // leave alone.
    auto store = engine::PrefsStore::openInMemory();
    engine::bindPrefs(store.get());
    Zolt::resetToDefaults();
    // Set after the reset, so that this value stands. The command line wins, then the scene's own
    // first target; a scene with neither keeps the value already there.
    Zolt::gameScoreTarget = target ? *target : firstTargetOf(scene).value_or(Zolt::gameScoreTarget);

    int code = kOk;
    {
        // On the normal path this block destroys the engine before the prefs are unbound. The seed
        // is fixed at 1, so repeated inspections start from the same random numbers.
        engine::Engine e({engine::assetRoot(), 1280, 720, 1});
        setupGame(e);
        if (!e.sceneExists(scene)) {
            engine::bindPrefs(nullptr);
            return badUsage(err, "unknown scene \"" + scene + "\"");
        }
        // The time reported covers the load and the first frame together.
        const auto started = std::chrono::steady_clock::now();
        try {
            e.loadSceneNow(scene);
            e.frame(1.0f / 60.0f); // the removed spawn points leave at the end of the first frame
        } catch (const engine::SceneError& what) {
            err << "zolt inspect: " << what.what() << "\n";
            e.scene().clearAll();
            engine::bindPrefs(nullptr);
            return kFaulty;
        }
        const double loadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

        std::vector<Point> markers, spawns;
        for (auto* o : e.scene().findAllWithTag("AI_node")) markers.push_back({o->name(), o->position()});
        int team1 = 0, team2 = 0;
        for (auto* o : e.scene().findAllWithTag("spawner")) {
            const auto* s = o->getComponent<spawner>();
            (s && s->team == 1 ? team1 : team2)++;
            spawns.push_back({o->name(), o->position()});
        }

        const engine::NavMesh* mesh = e.pathFinder().mesh();
        // Names the points with no surface within kOnMeshExtents. Without a mesh each point is
        // listed, so a scene that has points but no mesh comes out faulty.
        auto offMesh = [&](const std::vector<Point>& points) {
            nlohmann::ordered_json list = nlohmann::ordered_json::array();
            for (const auto& p : points)
                if (!mesh || !mesh->nearestPoint(p.position, kOnMeshExtents)) list.push_back(p.name);
            return list;
        };

        // Every route goes through the bots' own route service, answered in one round of its work.
        nlohmann::ordered_json unrouted = nlohmann::ordered_json::array();
        nlohmann::ordered_json spawnsUnrouted = nlohmann::ordered_json::array();
        // asked and routed grow in step: slot k of one names the two ends whose answer is in slot
        // k of the other.
        std::vector<std::pair<std::string, std::string>> asked;
        std::vector<char> routed;
        auto ask = [&](const Point& a, const Point& b) {
            // The callback keeps a slot number, not a pointer, because routed may move in memory
            // as later requests are added. An empty route counts as no route.
            const size_t slot = routed.size();
            routed.push_back(0);
            asked.push_back({a.name, b.name});
            e.pathFinder().request(a.position, b.position,
                                   [&routed, slot](std::vector<engine::Vec3> route) { routed[slot] = !route.empty(); });
        };
        // Each pair is asked once, in one direction: markers A, B and C give AB, AC and BC.
        for (size_t i = 0; i < markers.size(); ++i)
            for (size_t j = i + 1; j < markers.size(); ++j) ask(markers[i], markers[j]);
        // Marks where the marker pairs end and the spawn points begin. With 4 markers and 3 spawn
        // points, slots 0 to 5 are pairs and 6 to 8 are spawn points.
        const size_t pairCount = routed.size();
        // One marker is enough for a spawn point, as the pairs already show whether the markers
        // reach each other. Without markers no spawn route is asked, and unroutedSpawners stays
        // empty.
        if (!markers.empty())
            for (const auto& s : spawns) ask(s, markers.front());
        e.pathFinder().update();
        for (size_t k = 0; k < routed.size(); ++k) {
            if (routed[k]) continue;
            if (k < pairCount) unrouted.push_back({asked[k].first, asked[k].second});
            else spawnsUnrouted.push_back(asked[k].first);
        }

        nlohmann::ordered_json report;
        report["scene"] = scene;
        report["target"] = Zolt::gameScoreTarget;
        report["tags"] = {{"AI_node", markers.size()}, {"spawner", {{"team1", team1}, {"team2", team2}}}};
        nlohmann::ordered_json named;
        for (const char* n : {"Camera_unit", "pointA", "pointB", "payload"}) named[n] = e.scene().find(n) != nullptr;
        report["objects"] = named;
        report["navPolygons"] = mesh ? mesh->polygonCount() : 0;
        report["unroutedPairs"] = unrouted;
        report["offMesh"] = {{"spawners", offMesh(spawns)}, {"markers", offMesh(markers)}};
        report["unroutedSpawners"] = spawnsUnrouted;
        // Rounds to milliseconds: 1.23456 becomes 1234.56, then 1235, then 1.235.
        report["loadSeconds"] = std::round(loadSeconds * 1000) / 1000;
        out << report.dump(2) << "\n";
        // Only these four lists decide the code. A missing named object or an empty spawn team
        // shows in the report but does not make the scene faulty by itself.
        if (!unrouted.empty() || !spawnsUnrouted.empty() || !report["offMesh"]["spawners"].empty() ||
            !report["offMesh"]["markers"].empty())
            code = kFaulty;
        e.scene().clearAll();
    }
    // The store dies with this function, so the global binding must not be left pointing at it.
    engine::bindPrefs(nullptr);
    return code;
}

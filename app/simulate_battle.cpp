/*
 * Plays one battle without drawing it and writes the outcome as one line to a result file. The
 * option pairs become a BattleSetup, playBattle steps the engine until the battle is won, runs out
 * of time or breaks off, and the SimBattle it returns is turned into the line. The Zolt fields and
 * the bound prefs store are shared by the whole process, so battles in one process must run one
 * after another.
 */
#include "app/simulate_battle.hpp"

#include <fstream>
#include <iostream>

#include "app/game_setup.hpp"
#include "app/options.hpp"
#include "battle/battle_report.hpp"
#include "battle/game_mode_manager.hpp"
#include "flow/splash.hpp"
#include "platform/asset_root.hpp"
#include "platform/engine.hpp"
#include "platform/gui.hpp"
#include "platform/input.hpp"
#include "platform/prefs_store.hpp"
#include "platform/scene.hpp"
#include "state/zolt.hpp"

namespace {

void takeFacts(SimBattle& b, const BattleReport& r)
{
    b.mode = r.mode;
    for (int t = 0; t < 2; ++t) {
        b.score[t] = r.score[t];
        b.deaths[t] = r.deaths[t];
    }
    b.playerTeam = r.playerTeam;
    b.reward = r.playerReward;
    b.vehicles = r.lineup;
}

} // namespace

SimBattle playBattle(const BattleSetup& setup)
{
    SimBattle b;
    b.seed = setup.seed;
    b.scene = setup.scene;
    b.target = setup.target;

    engine::Engine e({engine::assetRoot(), 1280, 720, setup.seed});
    setupGame(e, GameSettings{true});
    e.gui().setDrawing(false); // nobody sees a simulated battle
    // The player's progress is never read or written: a fresh store in memory, gone with the run.
    auto store = engine::PrefsStore::openInMemory();
    engine::bindPrefs(store.get());
    Zolt::resetToDefaults();
    Zolt::playerTeam = setup.team; // stored with the first-run defaults, read as the battle starts
    Zolt::gameScoreTarget = setup.target; // before the scene: its spawn point removers read it
    launchGame(e, setup.scene);
    // The line-up is drawn a second into the battle, from the vehicle of the stored progress.
    if (!setup.vehicle.empty()) Zolt::playerVehicle = setup.vehicle;

    auto* match = e.scene().findObjectOfType<game_mode_manager>();
    if (!match) {
        b.problem = "the scene \"" + setup.scene + "\" has no match manager";
        // The binding is a raw pointer to the local store, so it is dropped before the return
        // destroys that store.
        engine::bindPrefs(nullptr);
        return b;
    }
    const double limit = battleTimeLimit(match->gameMode, setup.target);
    const double start = e.time().time;
    const float frameDt = 1.0f / 60.0f;
    for (;;) {
        e.input().beginFrame();
        // Each step is 1/60 s whatever the real time, so the course of a battle does not depend on
        // the machine's speed.
        e.frame(frameDt);
        // The match manager lives until the battle leaves for the reward scene, after its end.
        if (e.sceneName() != setup.scene) {
            b.problem = "the battle left for \"" + e.sceneName() + "\" without an end";
            break;
        }
        // match is read only after the scene check above: once the scene has changed, the pointer
        // may no longer lead to a living object.
        if (match->gameHasEnded != 0) {
            const auto report = reportBattle(e);
            if (report) takeFacts(b, *report);
            b.end = BattleEnd::Won;
            // 1 means the player's team won. 3 - team swaps 1 and 2, so with the player in team 2
            // another value gives team 1.
            b.winner = match->gameHasEnded == 1 ? b.playerTeam : 3 - b.playerTeam;
            break;
        }
        // Tested after the win, so a battle that ends on the very frame the limit is reached still
        // counts as won.
        if (e.time().time - start >= limit) {
            const auto report = reportBattle(e);
            if (report) takeFacts(b, *report);
            b.end = BattleEnd::Draw;
            b.problem = "no end within " + std::to_string(int(limit)) + " game seconds";
            break;
        }
        if (e.quitRequested()) {
            b.problem = "the game quit in the middle of the battle";
            break;
        }
    }
    b.seconds = e.time().time - start;
    // The scene is torn down while the store is still bound, so objects that use preferences as
    // they go still find one.
    e.scene().clearAll();
    engine::bindPrefs(nullptr);
    return b;
}

int runSimulatedBattle(const std::vector<std::string>& args, std::ostream& err)
{
    BattleSetup setup;
    std::string result;
    bool haveSeed = false;
    // A leftover last word is not looked at here but makes the count odd, which the test below
    // turns down. A repeated option takes its last value.
    for (size_t i = 0; i + 1 < args.size(); i += 2) {
        const std::string &a = args[i], &v = args[i + 1];
        if (a == "--scene") setup.scene = v;
        else if (a == "--vehicle") setup.vehicle = v;
        else if (a == "--result") result = v;
        else if (a == "--team" && (v == "1" || v == "2")) setup.team = v == "1" ? 1 : 2;
        else if (a == "--target" && parseTarget(v)) setup.target = *parseTarget(v);
        else if (a == "--seed" && parseSeed(v)) setup.seed = *parseSeed(v), haveSeed = true;
        else {
            err << "zolt simulate-battle: bad option \"" << a << "\" \"" << v << "\"\n";
            return 2;
        }
    }
    if (args.size() % 2 || setup.scene.empty() || setup.target < 1 || !haveSeed || result.empty()) {
        err << "zolt simulate-battle: needs --scene, --target, --seed and --result (it is started by zolt simulate)\n";
        return 2;
    }
    SimBattle b;
    try {
        b = playBattle(setup);
    } catch (const engine::SceneError& e) {
        err << "zolt simulate-battle: " << e.what() << "\n";
        return 1;
    }
    if (b.end == BattleEnd::Crashed) {
        err << "zolt simulate-battle: " << b.problem << "\n";
        return 1;
    }
    std::ofstream out(result, std::ios::binary | std::ios::trunc);
    out << battleLine(b) << "\n";
    // Closing flushes the buffer, so a failed write shows in the stream's state before it is
    // tested.
    out.close();
    if (!out) {
        err << "zolt simulate-battle: cannot write " << result << "\n";
        return 1;
    }
    return 0;
}

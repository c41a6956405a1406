// Battles in the real scenes, headless: the countdown with the objective, the vehicles at the spawn
// points at 8 s, deaths that score and come back 5 s later, teams that never shrink or grow, the
// pause, the end and the road to the reward screen, and stored settings out of range.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "battle/spawn_rules.hpp"
#include "platform/euler.hpp"
#include "tests/battle/battle_fixture.hpp"

namespace {

float flatDistance(engine::Vec3 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

class Battle : public BattleFixture {
protected:
    bool spawned()
    {
        return runUntil([&] { return !vehicles().empty(); }, 9.0);
    }
    // Both teams hold N vehicles, counting those on their way back.
    void expectFullTeams(const char* when)
    {
        for (int t : {1, 2}) {
            const int n = int(points(t).size());
            EXPECT_EQ(int(team(t).size()) + pending(t), n) << "team " << t << " " << when;
        }
    }
    vehicle_stats* firstOf(int t, const char* tag)
    {
        for (auto* v : team(t))
            if (v->gameObject().compareTag(tag)) return v;
        return nullptr;
    }
};

} // namespace

TEST_F(Battle, TeamBattleCountsDownSpawnsAtTheSpawnPointsAndRespawnsTheDead)
{
    load("TDM_mars");
    EXPECT_EQ(match->countDown, 8);
    EXPECT_EQ(match->countMsg, "destroy the enemy");
    runGame(2.0);
    EXPECT_TRUE(eng->gui().showsText("destroy the enemy"));
    EXPECT_TRUE(eng->gui().showsText("6"));
    EXPECT_TRUE(vehicles().empty());

    ASSERT_TRUE(spawned());
    EXPECT_NEAR(battleTime(), 8.0, 0.05);
    ASSERT_EQ(points(1).size(), 4u);
    ASSERT_EQ(points(2).size(), 4u);
    // One vehicle on each spawn point, facing its team's heading; the player's is the only "player".
    int players = 0;
    for (int t : {1, 2}) {
        std::set<const spawner*> taken;
        for (auto* v : team(t)) {
            const auto& o = v->gameObject();
            for (auto* p : points(t))
                if (flatDistance(o.position(), p->gameObject().position()) < 0.3f) taken.insert(p);
            EXPECT_NEAR(o.eulerAngles().y, t == 1 ? 180.0f : 0.0f, 0.5f);
            if (o.compareTag("player")) {
                ++players;
                EXPECT_EQ(t, 1);
                EXPECT_EQ(o.name(), "playable(Clone)");
                EXPECT_EQ(v->prefabFolder, "t1") << "no vehicle chosen yet: the first one";
            } else {
                EXPECT_EQ(o.tag(), "BOT");
                EXPECT_EQ(o.name(), "AI(Clone)");
                EXPECT_TRUE(v->prefabFolder == "t1" || v->prefabFolder == "h1") << v->prefabFolder;
            }
        }
        EXPECT_EQ(taken.size(), 4u) << "team " << t;
    }
    EXPECT_EQ(players, 1);
    frames(1);
    for (auto* v : vehicles()) EXPECT_EQ(v->health, v->maxHP) << "numbers derived at the first frame";
    EXPECT_EQ(firstOf(1, "BOT")->health, firstOf(1, "BOT")->prefabFolder == "t1" ? 400 : 300);

    // Three hits and two more calls to Die in one frame destroy a blue bot once: one point, one respawn.
    vehicle_stats* bot = firstOf(2, "BOT");
    ASSERT_NE(bot, nullptr);
    const engine::ObjectHandle botHandle(&bot->gameObject());
    const std::string botCode = bot->prefabFolder;
    bot->applyDamage(bot->health);
    bot->applyDamage(500);
    bot->Die();
    bot->applyDamage(500);
    bot->Die();
    EXPECT_EQ(match->scoreTeam1, 1);
    EXPECT_EQ(match->scoreTeam2, 0);
    EXPECT_EQ(match->deathsOf(2), 1);
    EXPECT_EQ(match->deathsOf(1), 0);
    EXPECT_EQ(pending(2), 1);
    expectFullTeams("right after the death");
    frames(1);
    EXPECT_FALSE(botHandle.alive());
    spawner* booked = nullptr;
    for (auto* p : points(2))
        if (!p->isFree) booked = p;
    ASSERT_NE(booked, nullptr);
    EXPECT_EQ(booked->Rspawn, vehiclePath(botCode, "AI"));
    const double diedAt = battleTime();
    ASSERT_TRUE(runUntil([&] { return booked->isFree; }, 6.0));
    EXPECT_NEAR(battleTime() - diedAt, 5.0, 0.05);
    ASSERT_EQ(team(2).size(), 4u);
    bool backOnThePoint = false;
    for (auto* v : team(2))
        backOnThePoint |= flatDistance(v->gameObject().position(), booked->gameObject().position()) < 0.3f &&
                          v->gameObject().compareTag("BOT");
    EXPECT_TRUE(backOnThePoint);

    // The player dies: the other team scores, a 5 s countdown without text, the same vehicle comes back.
    vehicle_stats* player = firstOf(1, "player");
    ASSERT_NE(player, nullptr);
    Zolt::isPlayerAlive = true; // the player's driving sets this when it starts
    player->applyDamage(100000);
    player->applyDamage(100000);
    EXPECT_EQ(match->scoreTeam2, 1);
    EXPECT_EQ(match->deathsOf(1), 1);
    EXPECT_FALSE(Zolt::isPlayerAlive);
    EXPECT_EQ(match->countDown, 5);
    EXPECT_EQ(match->countMsg, "");
    ASSERT_TRUE(runUntil([&] { return firstOf(1, "player") != nullptr; }, 6.0));
    EXPECT_EQ(firstOf(1, "player")->prefabFolder, "t1");
    expectFullTeams("after the player came back");
    EXPECT_FALSE(eng->gui().showsText("destroy the enemy"));
}

TEST_F(Battle, TeamsKeepTheirSizeThroughVolleysAndKillVolumes)
{
    Zolt::gameScoreTarget = 100;
    load("TDM_ceres");
    ASSERT_TRUE(spawned());
    frames(1);
    expectFullTeams("at the start");
    int deaths = 0;
    // A volley: every red vehicle hit twice in the same frame, and the kill volume under the map
    // reports a blue bot once per collider and per step until it is gone.
    for (auto* v : team(1)) {
        v->applyDamage(100000);
        v->applyDamage(100000);
        ++deaths;
    }
    vehicle_stats* faller = firstOf(2, "BOT");
    ASSERT_NE(faller, nullptr);
    engine::GameObject* below = eng->scene().find("deathBelow");
    ASSERT_NE(below, nullptr);
    faller->gameObject().setPosition(below->position());
    ++deaths;
    expectFullTeams("after the volley");
    for (int i = 0; i < 60 * 12; ++i) {
        frames(1);
        expectFullTeams("while they come back");
        if (HasFailure()) break;
        // Keep killing the blue bots as they come back, two hits in a frame each.
        if (i % 90 == 0)
            if (auto* b = firstOf(2, "BOT")) {
                b->applyDamage(100000);
                b->applyDamage(100000);
                ++deaths;
            }
    }
    EXPECT_EQ(match->scoreTeam1 + match->scoreTeam2, deaths) << "one point for each death, no more";
    EXPECT_EQ(match->deathsOf(1) + match->deathsOf(2), deaths) << "each death counted once";
    EXPECT_EQ(int(team(1).size()) + int(team(2).size()) + pending(1) + pending(2), 8);
}

TEST_F(Battle, TheTargetEndsTheBattleInSlowMotionAndLeavesForTheRewardScreen)
{
    Zolt::gameScoreTarget = 3;
    Zolt::playerReward = 101;
    load("TDM_mars");
    ASSERT_TRUE(spawned());
    frames(1);
    for (int i = 0; i < 3; ++i) {
        vehicle_stats* b = firstOf(2, "BOT");
        ASSERT_NE(b, nullptr);
        b->applyDamage(100000);
    }
    EXPECT_EQ(match->gameHasEnded, 1);
    EXPECT_FLOAT_EQ(eng->time().timeScale, 0.1f);
    EXPECT_EQ(Zolt::winsWithRed, 1);
    EXPECT_EQ(Zolt::winsWithBlu, 0);
    EXPECT_EQ(Zolt::playerReward, 452);
    EXPECT_EQ(Zolt::game_dif_counter, -4);
    EXPECT_FALSE(Zolt::isPlayerAlive);
    // Later deaths score nothing and the end is not booked twice.
    firstOf(1, "BOT")->applyDamage(100000);
    match->ended(false);
    EXPECT_EQ(match->scoreTeam2, 0);
    EXPECT_EQ(Zolt::winsWithRed, 1);
    EXPECT_EQ(Zolt::game_dif_counter, -4);
    pressPause(); // a pause asked for in the slow motion is let go
    EXPECT_FALSE(Zolt::InputPause);
    EXPECT_TRUE(Zolt::InputShowPause);
    EXPECT_FLOAT_EQ(eng->time().timeScale, 0.1f);
    EXPECT_TRUE(eng->gui().showsText("VICTORY"));
    EXPECT_FALSE(eng->gui().showsText("0")) << "the banner is all that is drawn";
    // 0.1 s of game time in slow motion: a second on the player's clock.
    const double realStart = eng->time().unscaledTime;
    ASSERT_TRUE(runUntil([&] { return eng->sceneName() == "postRun"; }, 1.0));
    EXPECT_NEAR(eng->time().unscaledTime - realStart, 1.0, 0.05);
    EXPECT_FLOAT_EQ(eng->time().timeScale, 1.0f);
}

TEST_F(Battle, PauseStopsTimeAndTheBotsAndContinueGivesBackWhatWasShown)
{
    // The bots' driving comes later; a stand-in under its name shows what the pause switches off.
    struct StandIn : engine::Component {};
    if (!eng->registry().has("AI_tank_movement")) eng->registry().add<StandIn>("AI_tank_movement");
    load("DOM_mars");
    EXPECT_EQ(match->countMsg, "capture and hold both drills");
    ASSERT_TRUE(spawned());
    for (auto* v : vehicles())
        if (v->gameObject().compareTag("BOT")) v->gameObject().addComponent("AI_tank_movement");
    auto botParts = [&] {
        std::vector<engine::Component*> out;
        for (auto* c : eng->scene().components())
            if (c->typeName() == "AI_tank_movement") out.push_back(c);
        return out;
    };
    ASSERT_FALSE(botParts().empty());
    Zolt::InputShowFire = false; // the gun is reloading
    Zolt::playerSpecialEquipped = 2; // a shield in stock keeps the special button up
    Zolt::playerSpecialInventory = {0, 3, 0, 0};
    Zolt::InputShowSpecial = true;
    Zolt::InputCanMove = true;
    const int countBefore = match->countDown;
    pressPause();
    EXPECT_FALSE(Zolt::InputPause);
    EXPECT_FALSE(Zolt::InputShowPause);
    EXPECT_FLOAT_EQ(eng->time().timeScale, 0.0f);
    EXPECT_FALSE(Zolt::InputShowSpecial);
    EXPECT_FALSE(Zolt::InputCanMove);
    for (auto* c : botParts()) EXPECT_FALSE(c->enabled());
    frames(120);
    EXPECT_TRUE(eng->gui().showsText("paused"));
    EXPECT_EQ(match->countDown, countBefore) << "the countdown stands still";
    const auto cont = controlAt("continue");
    ASSERT_TRUE(cont);
    click(*cont);
    EXPECT_TRUE(Zolt::InputShowPause);
    EXPECT_FLOAT_EQ(eng->time().timeScale, 1.0f);
    EXPECT_FALSE(Zolt::InputShowFire) << "hidden before the pause, hidden after";
    EXPECT_TRUE(Zolt::InputShowSpecial);
    EXPECT_TRUE(Zolt::InputCanMove);
    for (auto* c : botParts()) EXPECT_TRUE(c->enabled());

    // In a control battle a death scores nothing but still comes back.
    vehicle_stats* b = firstOf(2, "BOT");
    b->applyDamage(100000);
    EXPECT_EQ(match->scoreTeam1, 0);
    EXPECT_EQ(pending(2), 1);

    // "exit" from the pause is a defeat.
    pressPause();
    frames(1);
    const auto exitButton = controlAt("exit");
    ASSERT_TRUE(exitButton);
    click(*exitButton);
    EXPECT_EQ(match->gameHasEnded, 2);
    EXPECT_EQ(Zolt::winsWithRed + Zolt::winsWithBlu, 0);
    EXPECT_EQ(Zolt::game_dif_counter, 0) << "-5 - 1 drops the level at once and clears the counter";
    EXPECT_EQ(Zolt::game_diff, 0);
    EXPECT_TRUE(Zolt::InputShowPause);
    frames(1);
    EXPECT_TRUE(eng->gui().showsText("DEFEAT"));
}

TEST_F(Battle, PushBattleDeathsScoreNothingAndComeBack)
{
    Zolt::playerTeam = 2;
    load("PUSH_ceres");
    EXPECT_EQ(match->countMsg, "keep the enemy away from the reactor");
    ASSERT_TRUE(spawned());
    frames(1);
    EXPECT_NE(firstOf(2, "player"), nullptr);
    EXPECT_EQ(firstOf(1, "player"), nullptr);
    firstOf(1, "BOT")->applyDamage(100000);
    firstOf(2, "player")->applyDamage(100000);
    EXPECT_EQ(match->scoreTeam1 + match->scoreTeam2, 0);
    EXPECT_EQ(pending(1) + pending(2), 2);
    runGame(5.1);
    expectFullTeams("after the respawns");
    EXPECT_EQ(pending(1) + pending(2), 0);
    EXPECT_NE(firstOf(2, "player"), nullptr);
}

TEST_F(Battle, StoredValuesOutOfRangePlayAsSoundOnesAndStayStored)
{
    const struct {
        int skin, team;
        const char* vehicle;
        int diff, mod;
    } cases[] = {
        {99, 7, "", 9, 6},
        {-3, 0, "zz9", -4, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vehicle);
        Zolt::resetToDefaults();
        Zolt::playerSkin = c.skin;
        Zolt::playerTeam = c.team;
        Zolt::playerVehicle = c.vehicle;
        Zolt::game_diff = c.diff;
        Zolt::playerSpecialEquipped = c.mod;
        Zolt::playerSpecialInventory = {8, 8, 8, 8};
        load("TDM_mars");
        ASSERT_TRUE(spawned());
        frames(1);
        vehicle_stats* player = firstOf(1, "player");
        ASSERT_NE(player, nullptr) << "the player fights for red";
        EXPECT_EQ(player->prefabFolder, "t1");
        for (auto* v : vehicles()) EXPECT_TRUE(v->prefabFolder == "t1" || v->prefabFolder == "h1") << "tier-1 bots";
        EXPECT_EQ(Zolt::AISkin1, 0);
        EXPECT_EQ(Zolt::AISkin2, 0);
        // The special control does nothing with no sound mod equipped.
        Zolt::InputSpecial = true;
        frames(3);
        Zolt::InputSpecial = false;
        EXPECT_EQ(player->shieldStat, 0);
        EXPECT_EQ(Zolt::playerSpecialInventory, (std::array<int, 4>{8, 8, 8, 8}));
        player->applyDamage(100000);
        runGame(5.1);
        EXPECT_NE(firstOf(1, "player"), nullptr);
        // Nothing stored was rewritten.
        EXPECT_EQ(Zolt::playerSkin, c.skin);
        EXPECT_EQ(Zolt::playerTeam, c.team);
        EXPECT_EQ(Zolt::playerVehicle, c.vehicle);
        EXPECT_EQ(Zolt::game_diff, c.diff);
        EXPECT_EQ(Zolt::playerSpecialEquipped, c.mod);
    }
}

TEST_F(Battle, EverySceneRunsItsModeCountdownAndFillsBothTeams)
{
    const struct {
        const char* scene;
        const char* mode;
        const char* objective;
    } cases[] = {
        {"TDM_mars", "TDM", "destroy the enemy"},
        {"TDM_ceres", "TDM", "destroy the enemy"},
        {"DOM_mars", "DOM", "capture and hold both drills"},
        {"DOM_ceres", "DOM", "capture and hold both drills"},
        {"PUSH_mars", "PUSH", "push the reactor forward"},
        {"PUSH_ceres", "PUSH", "push the reactor forward"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        Zolt::gameScoreTarget = std::string(c.mode) == "DOM" ? 300 : 15; // three a side in a control battle
        load(c.scene);
        EXPECT_EQ(match->gameMode, c.mode);
        EXPECT_EQ(match->countMsg, c.objective);
        ASSERT_TRUE(spawned());
        const size_t n = std::string(c.mode) == "DOM" ? 3 : 4;
        EXPECT_EQ(points(1).size(), n);
        EXPECT_EQ(team(1).size(), n);
        EXPECT_EQ(team(2).size(), n);
        EXPECT_EQ(Zolt::aiNodes.size(), size_t(eng->scene().findAllWithTag("AI_node").size()));
    }
}

/*
 * Runs one battle from countdown to reward screen. Objectives report points through TeamScore,
 * which calls ended when the target is reached; ended books the result in Zolt and schedules GTFO,
 * which loads the next scene. gameHasEnded is the shared guard: once it is set, further points, a
 * second end and a pause are refused. The pause works beside this by saving the input flags it
 * clears.
 */
#include "battle/game_mode_manager.hpp"

#include "battle/match_rules.hpp"
#include "flow/scene_loader.hpp"
#include "platform/component_registry.hpp"
#include "platform/engine.hpp"
#include "platform/gui.hpp"
#include "platform/texture.hpp"
#include "state/battle_values.hpp"
#include "state/zolt.hpp"

game_mode_manager::game_mode_manager()
{
    ZOLT_CALLABLE(GTFO);
    ZOLT_CALLABLE(countDownTick);
}

void game_mode_manager::awake()
{
    const int w = engine().screenWidth(), h = engine().screenHeight();
    siz = h / 10;
    // Where the end banner starts: a small box near the top, from which onGUI eases it to full
    // size.
    cartellWinLoseRect = {float(w / 2), 50, 10, 10};
    const bool red = battleTeam(Zolt::playerTeam) == 1;
    teamColorDark = engine::Texture::solid(red ? engine::Color::from255(32, 0, 0) : engine::Color::from255(0, 0, 32));
    teamColorNormal = engine::Texture::solid(red ? RedFontC : BluFontC);
    m_red = engine::Texture::solid(RedFontC);
    m_blue = engine::Texture::solid(BluFontC);
    m_bar = engine::Texture::solid(engine().gui().defaultBox().textColor);
    m_grey = engine::Texture::solid(engine::Color::from255(30, 30, 30));
    m_green = engine::Texture::solid(engine::Color::from255(30, 130, 30));
    m_exit = engine::Texture::solid(engine::Color::from255(90, 0, 0));
}

void game_mode_manager::TeamScore(int team, int points)
{
    if (gameHasEnded != 0) return;
    const ScoreResult r = addPoints({scoreTeam1, scoreTeam2}, team, points, Zolt::gameScoreTarget);
    scoreTeam1 = r.scores.team1;
    scoreTeam2 = r.scores.team2;
    // The player wins if the team that just scored is the player's own.
    if (r.ends) ended(team == battleTeam(Zolt::playerTeam));
}

void game_mode_manager::ended(bool win)
{
    if (gameHasEnded != 0) return; // one end per battle, whoever asks
    engine().time().timeScale = 0.1f;
    // The values are read from Zolt, changed together by a plain function and written back below,
    // before adjustDif runs.
    const Bookkeeping b = recordOutcome(
        {Zolt::winsWithRed, Zolt::winsWithBlu, Zolt::playerReward, Zolt::game_dif_counter}, win, gameMode,
        battleTeam(Zolt::playerTeam));
    Zolt::winsWithRed = b.winsWithRed;
    Zolt::winsWithBlu = b.winsWithBlu;
    Zolt::playerReward = b.playerReward;
    Zolt::game_dif_counter = b.difCounter;
    gameHasEnded = win ? 1 : 2;
    Zolt::adjustDif();
    Zolt::isPlayerAlive = false;
    // The delay counts game time, so at a time scale of 0.1 it lasts about one real second.
    invoke(&game_mode_manager::GTFO, 0.1f);
}

void game_mode_manager::GTFO()
{
    engine().time().timeScale = 1;
    if (auto* o = scene().find("SceneLoader"); o && o->getComponent<SceneLoader>())
        o->getComponent<SceneLoader>()->LoadLevel("postRun");
    else
        engine().loadScene("postRun"); // a battle started on its own (tools, tests) has no loader
}

void game_mode_manager::setCountDown(int n)
{
    countDown = n;
    // Stops a ticker still running from an earlier countdown; otherwise two would run and the
    // seconds would drop twice as fast.
    cancelInvoke(&game_mode_manager::countDownTick);
    invokeRepeating(&game_mode_manager::countDownTick, 1, 1);
    countMsg = countMessage(gameMode, battleTeam(Zolt::playerTeam), n, countMsg);
}

void game_mode_manager::countDownTick()
{
    countDown -= 1;
    // A countdown from 3 shows 3, 2, 1 and 0, then stops itself on the fourth tick at -1.
    if (countDown < 0) cancelInvoke(&game_mode_manager::countDownTick);
}

void game_mode_manager::pauseGame()
{
    Zolt::InputPause = false;
    // Once the battle is over the pause would stop the slow motion that leads out of it, with no menu
    // drawn to continue from: the battle would never end.
    if (gameHasEnded != 0) return;
    Zolt::InputShowPause = false;
    // Only controls that were on are remembered, so unPauseGame does not switch on one that was
    // already off, such as fire during a countdown. Pausing twice keeps the first record, since
    // the flags are false by then.
    if (Zolt::InputShowFire) b4pauseFire = true, Zolt::InputShowFire = false;
    if (Zolt::InputShowSpecial) b4pauseSpecial = true, Zolt::InputShowSpecial = false;
    if (Zolt::InputCanMove) b4pauseMove = true, Zolt::InputCanMove = false;
    engine().time().timeScale = 0;
    pauseCPUs(true);
}

void game_mode_manager::unPauseGame()
{
    Zolt::InputPause = false;
    Zolt::InputShowPause = true;
    pauseCPUs(false);
    if (b4pauseFire) b4pauseFire = false, Zolt::InputShowFire = true;
    if (b4pauseSpecial) b4pauseSpecial = false, Zolt::InputShowSpecial = true;
    if (b4pauseMove) b4pauseMove = false, Zolt::InputCanMove = true;
    engine().time().timeScale = 1;
}

void game_mode_manager::pauseCPUs(bool paused)
{
    // The bots' driving and guns, by the names their components are registered under.
    const std::vector<engine::Component*> all = scene().components(); // hooks may add or remove
    for (auto* c : all) {
        const std::string& t = c->typeName();
        if (t == "AI_tank_movement" || t == "AI_hover_movement" || t == "AI_tank_turret" || t == "AI_hover_gun")
            c->setEnabled(!paused);
    }
}

void game_mode_manager::countDeath(int team)
{
    // Other team numbers are dropped, which also keeps the index within the two counters.
    if (team == 1 || team == 2) ++m_deaths[team - 1];
}

void game_mode_manager::describe(engine::FieldTable& f)
{
    f.field("gameMode", &game_mode_manager::gameMode).field("infont", &game_mode_manager::infont);
}

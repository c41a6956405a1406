#pragma once
// The match manager of one battle, on the rig "Camera_unit": the two scores, the end and who
// won, the wins, reward and difficulty it records in Zolt, the start and respawn countdown, the
// pause, and the battle HUD (armour bar, score or objective plate, countdown, pause menu, banner).
#include <memory>
#include <string>

#include "battle/battle_tally.hpp"
#include "platform/component.hpp"
#include "platform/gui_style.hpp"
#include "platform/types.hpp"

namespace engine {
class FieldTable;
class Texture;
class Font;
}

class game_mode_manager : public engine::Component {
public:
    game_mode_manager();

    std::string gameMode = "TDM";
    int gameHasEnded = 0; // 0 running, 1 the player's team won, 2 it lost
    engine::GUIStyle tmp;
    std::shared_ptr<engine::Texture> teamColorDark;
    std::shared_ptr<engine::Texture> teamColorNormal;
    engine::Color RedFontC = engine::Color::from255(230, 0, 0);
    engine::Color BluFontC = engine::Color::from255(0, 0, 230);
    int siz = 0;
    int scoreTeam1 = 0;
    int scoreTeam2 = 0;
    std::shared_ptr<engine::Font> infont;
    engine::Rect cartellWinLoseRect;
    int countDown = 0;
    std::string countMsg;
    bool b4pauseFire = false;
    bool b4pauseSpecial = false;
    bool b4pauseMove = false;

    // Points for a team (deaths, capture points, the reactor); the first team to the target ends
    // the battle. Ignored once the battle is over, so it can end only once.
    void TeamScore(int team, int points);
    // Ends the battle in slow motion with the player's team winning or losing, and books it.
    void ended(bool win);
    // Leaves for the reward screen.
    void GTFO();
    // Starts (or restarts) the countdown shown in the middle of the screen.
    void setCountDown(int seconds);
    // One second off the countdown; it vanishes below 0.
    void countDownTick();
    // Stops time, the bots and the battle controls, and opens the pause menu.
    void pauseGame();
    // Closes the pause menu and gives back what the pause took.
    void unPauseGame();
    // Switches every bot's driving and gun off or on.
    void pauseCPUs(bool paused);
    // A vehicle of team 1 or 2 was destroyed (any mode, also after the end), for the battle's record.
    void countDeath(int team);
    // Vehicles of a team destroyed since the battle started.
    int deathsOf(int team) const { return team == 1 ? m_deaths[0] : team == 2 ? m_deaths[1] : 0; }
    // Who fought and how each fared, for the battle's record (filled by spawning and by deaths).
    BattleTally tally;

    // Team tints and the HUD unit from the screen and the player's team.
    void awake() override;
    // The battle HUD (game_mode_hud.cpp).
    void onGUI() override;

    // The mode a scene sets.
    static void describe(engine::FieldTable& fields);

private:
    void drawScorePlate(float w, float s);
    void drawPushPlate(float w, float h, float s);
    void drawPauseMenu(float w, float h, float s);

    // Solid blocks the HUD paints besides the two team tints.
    std::shared_ptr<engine::Texture> m_red, m_blue, m_bar, m_grey, m_green, m_exit;
    int m_deaths[2] = {0, 0};
};

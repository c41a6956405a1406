/*
 * While the pause flag is up, each update calls pauseGame on the match manager beside it.
 */
#include "battle/pause_game.hpp"

#include "battle/game_mode_manager.hpp"
#include "platform/game_object.hpp"
#include "state/zolt.hpp"

void PauseGame::update()
{
    if (!Zolt::InputPause) return;
    if (auto* match = gameObject().getComponent<game_mode_manager>()) match->pauseGame();
}

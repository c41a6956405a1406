// The battle HUD of the match manager: the banner at the end, the top plate with the armour bar,
// the scores (team battle, control) or the reactor's progress and clock (push), the countdown,
// and the pause menu.
#include "battle/game_mode_manager.hpp"
#include "battle/match_rules.hpp"
#include "battle/objective_capturable.hpp"
#include "battle/objective_payload.hpp"
#include "platform/engine.hpp"
#include "platform/gui.hpp"
#include "platform/texture.hpp"
#include "state/zolt.hpp"
#include "vehicles/vehicle_stats.hpp"

using engine::Color;
using engine::Rect;

namespace {

// Gives 0, the value for nobody, when the object or its component is missing, so the plate then
// simply draws no tab for that point.
int ownerOf(engine::Scene& scene, const char* name)
{
    auto* o = scene.find(name);
    auto* point = o ? o->getComponent<Objective_capturable>() : nullptr;
    return point ? point->ownedBy : 0;
}

} // namespace

// Rebuilds tmp from the default box on each call, then lets the drawing helpers share it. A helper
// that changes the background or font size puts it back before it returns, because the next one
// relies on both. The text colour is not put back; the countdown and the pause menu each set their
// own.
void game_mode_manager::onGUI()
{
    auto& gui = engine().gui();
    // The unit follows the screen, so a window resized mid-battle gets the HUD of its new size.
    siz = engine().screenHeight() / 10;
    const float H = float(engine().screenHeight());
    const float w2 = float(engine().screenWidth() / 2), h2 = float(engine().screenHeight() / 2);
    const float s = float(siz);
    tmp = gui.defaultBox();
    tmp.borderLeft = tmp.borderRight = tmp.borderTop = tmp.borderBottom = 0;
    tmp.alignment = engine::TextAnchor::MiddleCenter;
    tmp.font = infont;
    tmp.fontSize = int(0.1f * H);
    tmp.background = teamColorDark;

    if (gameHasEnded != 0) {
        const Rect to{w2 - 3 * s, 3 * s, 6 * s, 3 * s};
        // This is a reference to the member, so the banner's position carries over from one call
        // to the next.
        Rect& r = cartellWinLoseRect;
        // Each call covers a tenth of the remaining way, which makes the banner grow fast and then
        // settle. With s = 100 the width goes from 10 to 69, then to 122.1, towards 600. The step
        // does not depend on the time scale, so slow motion leaves it alone.
        r = {r.x + (to.x - r.x) * 0.1f, r.y + (to.y - r.y) * 0.1f, r.width + (to.width - r.width) * 0.1f,
             r.height + (to.height - r.height) * 0.1f};
        gui.box(r, gameHasEnded == 1 ? "VICTORY" : "DEFEAT", tmp);
        return;
    }

    gui.box({w2 - 3 * s, 0, 6 * s, 0.5f * s}, "", tmp);
    if (Zolt::isPlayerAlive) {
        auto* v = Zolt::activePlayerVehicle.get();
        // The check on maxHP keeps the division below from dividing by zero. With 50 of 200 health
        // the bar is a quarter of 5.8 s wide, 1.45 s.
        if (auto* stats = v ? v->getComponent<vehicle_stats>() : nullptr; stats && stats->maxHP > 0) {
            tmp.background = teamColorNormal;
            const float frac = float(stats->health) / float(stats->maxHP);
            gui.box({w2 - 3 * s + 0.1f * s, 0.1f * s, 5.8f * s * frac, 0.3f * s}, "", tmp);
            tmp.background = teamColorDark;
        }
    }
    // A mode other than these three gets the empty top plate and no score or progress.
    if (gameMode == "TDM" || gameMode == "DOM") drawScorePlate(w2, s);
    else if (gameMode == "PUSH") drawPushPlate(w2, H, s);

    // The flag is true while the pause can be offered and false while the menu is open; pauseGame
    // clears it and unPauseGame sets it.
    if (Zolt::InputShowPause) {
        // Zero is still shown; the countdown disappears at -1.
        if (countDown >= 0) {
            // A copy, so that dropping the background here leaves tmp as it was.
            engine::GUIStyle c = tmp;
            c.background = nullptr;
            c.textColor = Color::from255(230, 230, 230);
            c.fontSize = int(0.1f * H);
            gui.label({w2 - 2 * s, h2 - 2 * s, 4 * s, 2 * s}, std::to_string(countDown), c);
            c.fontSize = int(0.06f * H);
            gui.label({w2 - 5 * s, h2, 10 * s, 2 * s}, countMsg, c);
        }
    } else {
        drawPauseMenu(w2, H, s);
    }
}

void game_mode_manager::drawScorePlate(float w2, float s)
{
    auto& gui = engine().gui();
    if (gameMode == "DOM") {
        gui.box({w2 - 2.5f * s, 0.7f * s, s, 0.8f * s}, "", tmp);
        gui.box({w2 + 1.5f * s, 0.7f * s, s, 0.8f * s}, "", tmp);
        // Red's tabs stand on the left and blue's on the right, with pointA in the upper row and
        // pointB in the lower. If red holds A and blue holds B, the upper left and lower right
        // tabs are drawn.
        const int a = ownerOf(scene(), "pointA"), b = ownerOf(scene(), "pointB");
        tmp.background = m_red;
        if (a == 1) gui.box({w2 - 2.4f * s, 0.8f * s, s, 0.2f * s}, "", tmp);
        if (b == 1) gui.box({w2 - 2.4f * s, 1.2f * s, s, 0.2f * s}, "", tmp);
        tmp.background = m_blue;
        if (a == 2) gui.box({w2 + 1.4f * s, 0.8f * s, s, 0.2f * s}, "", tmp);
        if (b == 2) gui.box({w2 + 1.4f * s, 1.2f * s, s, 0.2f * s}, "", tmp);
        tmp.background = teamColorDark;
    }
    tmp.textColor = BluFontC;
    gui.box({w2 + 0.5f * s, 0.6f * s, 1.5f * s, s}, std::to_string(scoreTeam2), tmp);
    tmp.textColor = RedFontC;
    gui.box({w2 - 2 * s, 0.6f * s, 1.5f * s, s}, std::to_string(scoreTeam1), tmp);
    const TeamScores scores{scoreTeam1, scoreTeam2};
    const std::string_view mark = leaderMark(scores);
    // The mark takes the leader's colour, or grey when level: 12 for red against 9 for blue gives
    // a red ">".
    tmp.textColor = mark == ">" ? RedFontC : mark == "<" ? BluFontC : Color::from255(128, 128, 128);
    gui.box({w2 - 0.5f * s, 0.7f * s, s, 0.8f * s}, mark, tmp);
}

void game_mode_manager::drawPushPlate(float w2, float H, float s)
{
    auto& gui = engine().gui();
    gui.box({w2 - 2 * s, 0.6f * s, 4 * s, 0.5f * s}, "", tmp);
    auto* o = scene().find("payload");
    auto* payload = o ? o->getComponent<Objective_payload>() : nullptr;
    // With no payload in the scene the plate still appears, with an empty bar and the clock at
    // 0:00.
    const float progress = payload ? payload->normalizedProgress : 0.0f;
    tmp.background = m_bar;
    gui.box({w2 - 1.9f * s, 0.7f * s, 3.8f * s * progress, 0.3f * s}, "", tmp);
    tmp.background = teamColorDark;
    tmp.fontSize = int(0.075f * H);
    gui.box({w2 - s, 1.1f * s, 2 * s, 0.75f * s},
            clockText(payload ? payload->showMinutesLeft : 0, payload ? payload->showSecsLeft : 0), tmp);
    tmp.fontSize = int(0.1f * H);
}

void game_mode_manager::drawPauseMenu(float w2, float H, float s)
{
    auto& gui = engine().gui();
    const float h2 = float(engine().screenHeight() / 2);
    tmp.textColor = Color::from255(230, 230, 230);
    tmp.background = m_grey;
    tmp.fontSize = int(0.1f * H);
    gui.label({w2 - 2 * s, h2 - 2 * s, 4 * s, 2 * s}, "paused", tmp);
    tmp.fontSize = int(0.05f * H);
    tmp.background = m_green;
    // The game resumes inside this call, but the rest of the menu is still drawn this once.
    if (gui.button({w2 - 2 * s, h2, 2 * s, s}, "continue", tmp)) unPauseGame();
    tmp.background = m_exit;
    if (gui.button({w2, h2, 2 * s, s}, "exit", tmp)) {
        // Leaving counts as a defeat and is booked as one. ended also raises the time scale from
        // the pause's 0 to 0.1, so that its delayed call to GTFO can come due.
        ended(false);
        Zolt::InputShowPause = true;
    }
    tmp.fontSize = int(0.1f * H);
    tmp.background = teamColorDark;
}

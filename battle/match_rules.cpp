/*
 * Pure functions that take the battle's numbers by value and return the new ones, leaving the
 * caller to store them. They touch no global state, so equal input gives equal output.
 */
#include "battle/match_rules.hpp"

ScoreResult addPoints(TeamScores s, int team, int points, int target)
{
    if (team == 1) s.team1 += points;
    else if (team == 2) s.team2 += points;
    // Either team's score can end the battle, and passing the target counts like meeting it: 14 +
    // 1 against 15 ends it.
    return {s, s.team1 >= target || s.team2 >= target};
}

VictoryReward victoryReward(std::string_view mode)
{
    if (mode == "TDM") return {2.0f, 250, true};
    if (mode == "DOM") return {1.25f, 1000, true};
    if (mode == "PUSH") return {1.5f, 750, true};
    return {1.0f, 500, false};
}

Bookkeeping recordOutcome(Bookkeeping b, bool win, std::string_view mode, int playerTeam)
{
    if (!win) {
        b.difCounter -= 1;
        return b;
    }
    // Any team number other than 1 is booked as blue.
    if (playerTeam == 1) ++b.winsWithRed;
    else ++b.winsWithBlu;
    const VictoryReward r = victoryReward(mode);
    // The factor comes before the bonus, and the fraction is cut off. In DOM, 101 becomes 126.25,
    // then 126, then 1126.
    if (r.multiplies) b.playerReward = int(float(b.playerReward) * r.factor);
    b.playerReward += r.bonus;
    b.difCounter += 1;
    return b;
}

std::string countMessage(std::string_view mode, int playerTeam, int n, const std::string& current)
{
    if (n < 7) return "";
    if (mode == "TDM") return "destroy the enemy";
    if (mode == "DOM") return "capture and hold both drills";
    if (mode == "PUSH") return playerTeam == 1 ? "push the reactor forward" : "keep the enemy away from the reactor";
    return current;
}

std::string_view leaderMark(TeamScores s)
{
    if (s.team1 > s.team2) return ">";
    if (s.team2 > s.team1) return "<";
    return "x";
}

std::string clockText(int minutes, int seconds)
{
    return std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

std::optional<int> firstTargetOf(std::string_view scene)
{
    if (scene.starts_with("TDM")) return 15;
    if (scene.starts_with("DOM")) return 200;
    if (scene.starts_with("PUSH")) return 1;
    return std::nullopt;
}

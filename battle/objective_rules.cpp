#include "battle/objective_rules.hpp"

#include <algorithm>

int captureOwner(int owner, CaptureContacts seen)
{
    if (!seen.check) return owner;
    if (seen.reds > 0 && seen.blus == 0) return 1;
    if (seen.blus > 0 && seen.reds == 0) return 2;
    if (seen.reds > 0 && seen.blus > 0) return 0;
    return owner; // a touch with no count cannot come from a vehicle; nothing changes
}

std::string_view lightMaterial(int owner)
{
    if (owner == 1) return "mats/redTeam";
    if (owner == 2) return "mats/blueTeam";
    return "mats/black";
}

// A target below 1 cannot come from the set-up or the command line; it plays as 1 rather than
// dividing the reactor's step by zero.
static int sane(int target) { return std::max(target, 1); }

int pushTimeLimit(int target) { return sane(target) * 300 + 1; }

engine::Vec3 pushStep(engine::Vec3 movDir, int target) { return movDir / float(sane(target)); }

ClockTick clockTick(int timeLeft)
{
    ClockTick c;
    c.timeLeft = timeLeft - 1;
    const int shown = std::max(c.timeLeft, 0); // the clock goes on after the end; the plate stops at 0:00
    c.minutes = shown / 60;
    c.seconds = shown - 60 * c.minutes;
    c.defendersWin = c.timeLeft == 0;
    return c;
}

PushState evaluatePush(PushState s, bool check, int numOfReds)
{
    if (check) {
        s.owned = numOfReds > 0;
        s.beam = s.owned ? BeamEnd::Nearest : BeamEnd::Rest;
        s.nonChecks = 0;
        return s;
    }
    s.nonChecks += 1;
    s.beam = BeamEnd::Keep;
    if (s.nonChecks > 10) {
        s.nonChecks = 0;
        s.owned = false;
        s.beam = BeamEnd::Rest;
    }
    return s;
}

RiseStep riseStep(engine::Vec3 position, float height)
{
    const engine::Vec3 goal{position.x, height, position.z};
    const engine::Vec3 next = position + (goal - position) * 0.1f;
    if (glm::distance(next, goal) < 0.05f) return {goal, true};
    return {next, false};
}

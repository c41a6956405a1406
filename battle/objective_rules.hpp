#pragma once
// The rules of the two objective modes as plain functions: who owns a capture point after a frame
// of contacts and the material its lights wear; the reactor's clock, its pace by the battle's
// target, whether it is pushed after a frame of contacts and where its beam ends; and the step of
// a map piece that rises once the reactor is far enough. Objective_capturable, Objective_payload
// and payload_rise apply them to the scene.
#include <string_view>

#include "platform/types.hpp"

// --- capture points ------------------------------------------------------------------------

// The vehicle contacts a point counted since its last evaluation.
struct CaptureContacts {
    int reds = 0;
    int blus = 0;
    bool check = false; // some vehicle touched the volume
};

// The owner after one evaluation: the team standing alone in the volume, nobody when both are
// there, and the owner unchanged when the volume stayed empty.
int captureOwner(int owner, CaptureContacts seen);

// The material the "light" children of a point wear for its owner.
std::string_view lightMaterial(int owner);

// --- the reactor ---------------------------------------------------------------------------

// The clock at the start of a push: five minutes for each unit of the target, plus the tick the
// start spends to show the full time.
int pushTimeLimit(int target);

// The reactor's step per physics step: a longer battle moves it proportionally slower.
engine::Vec3 pushStep(engine::Vec3 movDir, int target);

struct ClockTick {
    int timeLeft = 0;
    int minutes = 0; // what the plate shows; never below 0:00
    int seconds = 0;
    bool defendersWin = false; // the time has just run out
};
// One second off the reactor's clock.
ClockTick clockTick(int timeLeft);

// Where the beam's far end goes after a frame.
enum class BeamEnd {
    Keep,    // left as it was
    Rest,    // the reactor's rest point
    Nearest, // the nearest red vehicle that touched it
};

struct PushState {
    bool owned = false;
    int nonChecks = 0;
    BeamEnd beam = BeamEnd::Keep;
};
// The reactor after a frame of contacts: pushed while a red vehicle touches it (whoever else
// does), stopped by blue vehicles alone, and stopped after more than ten frames of no contact.
PushState evaluatePush(PushState before, bool check, int numOfReds);

// The goal is reached once the reactor is this close to it.
inline constexpr float kGoalReach = 0.5f;

// --- the rising piece ----------------------------------------------------------------------

struct RiseStep {
    engine::Vec3 position{0};
    bool settled = false; // it stands at its height: the rise is over
};
// One physics step of the rise: a tenth of the way up to the height, then exactly there.
RiseStep riseStep(engine::Vec3 position, float height);

// The bots' rules as tables: driving toward a route point, arrival, the stuck check, the answer to
// a new target, reaction times by difficulty, the aim test and the target choice; and the same
// rules spoken through the player's controls by the autopilot.
#include "ai/ai_rules.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/euler.hpp"
#include "platform/game_object.hpp"
#include "platform/scene.hpp"

using engine::Vec3;

namespace {

// A body at the origin facing +z (its right is +x).
const ai::BodyPose kFacingNorth{};

// A point at this many degrees to the right of the body's nose, this far away.
Vec3 offNose(float degrees, float distance = 10.f)
{
    const float a = glm::radians(degrees);
    return {std::sin(a) * distance, 0, std::cos(a) * distance};
}

} // namespace

TEST(AiRules, DrivingTowardARoutePoint)
{
    struct Case {
        Vec3 point;
        float steer, throttle;     // tank
        float throttleZ, throttleX; // hover
        float pitch, roll;          // hover lean
    };
    const Case cases[] = {
        {{0, 0, 10}, 0, 1, 1, 0, 5, 0},
        {{10, 0, 0}, 1.5f, 0, 0, 1, 0, 3},
        {{-10, 0, 0}, -1.5f, 0, 0, -1, 0, -3},
        {{0, 0, -10}, 0, -1, -1, 0, -5, 0},
        {offNose(30), 0.75f, 0.866f, 0.866f, 0.5f, 5, 3},
        // A sideways part of 0.1 or less leaves the hover level across.
        {offNose(5), 0.131f, 0.996f, 0.996f, 0.087f, 5, 0},
    };
    for (const Case& c : cases) {
        const Vec3 p = c.point;
        const float degrees = glm::degrees(std::atan2(p.x, p.z));
        const auto tank = ai::tankDrive(kFacingNorth, p);
        EXPECT_NEAR(tank.steer, c.steer, 1e-3f) << degrees;
        EXPECT_NEAR(tank.throttle, c.throttle, 1e-3f) << degrees;
        const auto hover = ai::hoverDrive(kFacingNorth, p);
        EXPECT_NEAR(hover.throttleZ, c.throttleZ, 1e-3f) << degrees;
        EXPECT_NEAR(hover.throttleX, c.throttleX, 1e-3f) << degrees;
        const auto lean = ai::hoverLean(hover);
        EXPECT_EQ(lean.pitch, c.pitch) << degrees;
        EXPECT_EQ(lean.roll, c.roll) << degrees;
    }
    // The direction counts in 3D: a point above the nose gives less throttle than one level with it.
    EXPECT_NEAR(ai::tankDrive(kFacingNorth, {0, 10, 10}).throttle, 0.7071f, 1e-3f);
    // A point where the body stands gives nothing at all, never a NaN.
    const auto still = ai::tankDrive(kFacingNorth, {0, 0, 0});
    EXPECT_EQ(still.steer, 0);
    EXPECT_EQ(still.throttle, 0);
    // A turned body measures in its own axes: facing +x, a point at +z lies to its left.
    const ai::BodyPose east{{0, 0, 0}, {1, 0, 0}, {0, 0, -1}};
    EXPECT_NEAR(ai::hoverSteer(east, {0, 0, 10}), -1.f, 1e-5f);
}

TEST(AiRules, ArrivalLiftAndCruisingSpeed)
{
    struct Arrival {
        bool hover;
        const char* code;
        float distance;
    };
    for (const Arrival& a : {Arrival{false, "t1", 2.5f}, Arrival{false, "tn3", 2.5f}, Arrival{false, "tn4", 3.0f},
                             Arrival{false, "tn5", 3.0f}, Arrival{false, "ts5", 2.5f}, Arrival{true, "h1", 2.0f},
                             Arrival{true, "tn5", 2.0f}})
        EXPECT_EQ(ai::arrivalDistance(a.hover, a.code), a.distance) << a.code << (a.hover ? " hover" : " tank");
    // A point closer than the arrival distance is reached; one at exactly that distance is not yet.
    EXPECT_TRUE(ai::reached({0, 0, 0}, {2.49f, 0, 0}, 2.5f));
    EXPECT_FALSE(ai::reached({0, 0, 0}, {2.5f, 0, 0}, 2.5f));
    EXPECT_FALSE(ai::reached({0, 0, 0}, {1.5f, 2.0f, 0}, 2.5f)) << "height counts too";

    EXPECT_FLOAT_EQ(ai::hoverLift(1.0f, 0), 10.f);
    EXPECT_FLOAT_EQ(ai::hoverLift(0.5f, 4), 19.f);
    EXPECT_FLOAT_EQ(ai::hoverLift(2.0f, 3), 3.f);

    EXPECT_FLOAT_EQ(ai::cruiseSpeed(false, 20, 1.0f), 26.6f);
    EXPECT_FLOAT_EQ(ai::cruiseSpeed(false, 20, 0.8f), 22.6f);
    EXPECT_FLOAT_EQ(ai::cruiseSpeed(true, 20, 1.0f), 20.f);
    EXPECT_FLOAT_EQ(ai::cruiseSpeed(true, 20, 1.35f), 27.f);
}

TEST(AiRules, StuckCheckAndTargetResponses)
{
    // Positions 5 s apart: 0.9 units is barely moved, 1.0 is not.
    EXPECT_TRUE(ai::barelyMoved({0, 0, 0}, {0.9f, 0, 0}));
    EXPECT_TRUE(ai::barelyMoved({3, 1, 3}, {3, 1, 3}));
    EXPECT_FALSE(ai::barelyMoved({0, 0, 0}, {1.0f, 0, 0}));
    EXPECT_FALSE(ai::barelyMoved({0, 0, 0}, {0.6f, 0, 0.8f}));

    using R = ai::TargetResponse;
    const std::pair<int, R> cases[] = {{0, R::StandAndFight},  {29, R::StandAndFight}, {30, R::NewDestination},
                                       {54, R::NewDestination}, {55, R::DriveOn},       {99, R::DriveOn}};
    for (const auto& [draw, response] : cases) EXPECT_EQ(ai::targetResponse(draw), response) << draw;
    int counts[3] = {0, 0, 0};
    for (int draw = 0; draw < 100; ++draw) ++counts[int(ai::targetResponse(draw))];
    EXPECT_EQ(counts[int(R::StandAndFight)], 30);
    EXPECT_EQ(counts[int(R::NewDestination)], 25);
    EXPECT_EQ(counts[int(R::DriveOn)], 45);
}

TEST(AiRules, ARoutePointCircledFor5sWithoutComingNearerCountsAsPassed)
{
    const struct {
        ai::PointWatch watch;
        bool passed;
    } cases[] = {
        {{true, true, 4.2f, 4.0f, 2.5f}, true},   // swinging round it at 4 units
        {{true, true, 3.5f, 4.7f, 2.5f}, true},   // and drifting out
        {{true, true, 4.0f, 3.1f, 2.5f}, true},   // 0.9 nearer is no progress
        {{true, true, 4.0f, 3.0f, 2.5f}, false},  // 1 unit nearer is
        {{true, true, 7.0f, 7.0f, 3.0f}, true},   // a long tank circles wider
        {{true, true, 6.0f, 6.5f, 2.5f}, false},  // too far off to be circling: the stuck check's
        {{false, true, 4.0f, 4.0f, 2.5f}, false}, // standing to fight or waiting
        {{true, false, 4.0f, 4.0f, 2.5f}, false}, // a new point since the last check
        {{true, true, 4.8f, 4.8f, 2.0f}, true},   // a hover's arrival
        {{true, true, 5.0f, 5.0f, 2.0f}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ai::circlesPoint(c.watch), c.passed) << c.watch.before << " -> " << c.watch.now << " of "
                                                        << c.watch.arrival;
}

TEST(AiRules, ReactionTimesAndToleranceByDifficulty)
{
    struct Case {
        int stored;
        bool hover;
        ai::GunTuning tuning;
    };
    const Case cases[] = {
        {0, false, {3.0f, 5.0f, 0.5f}}, {1, false, {1.8f, 3.5f, 0.5f}}, {2, false, {0.8f, 2.0f, 0.5f}},
        {0, true, {2.0f, 3.5f, 0.5f}},  {1, true, {1.0f, 2.5f, 0.6f}},  {2, true, {0.0f, 1.0f, 0.6f}},
        // A damaged store plays as the nearest real level.
        {9, false, {0.8f, 2.0f, 0.5f}}, {9, true, {0.0f, 1.0f, 0.6f}},  {-3, false, {3.0f, 5.0f, 0.5f}},
        {-3, true, {2.0f, 3.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        const auto t = ai::gunTuning(c.stored, c.hover);
        EXPECT_EQ(t.reactionMin, c.tuning.reactionMin) << c.stored << (c.hover ? " hover" : " tank");
        EXPECT_EQ(t.reactionMax, c.tuning.reactionMax) << c.stored << (c.hover ? " hover" : " tank");
        EXPECT_EQ(t.tolerance, c.tuning.tolerance) << c.stored << (c.hover ? " hover" : " tank");
    }
}

TEST(AiRules, AimHoldsWithinAnAngleThatShrinksWithDistance)
{
    struct Case {
        float distance, degrees, tolerance;
        bool holds;
    };
    const Case cases[] = {
        {20, 0, 0.5f, true},    {20, 12.7f, 0.5f, true}, {20, 12.9f, 0.5f, false},
        {50, 8.0f, 0.5f, true}, {50, 8.2f, 0.5f, false}, {50, 8.2f, 0.6f, true},
        {0.3f, 180, 0.6f, true}, // closer than the tolerance, any side will do
        {5, 180, 0.5f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ai::aimHolds({0, 0, 1}, offNose(c.degrees, c.distance), c.tolerance), c.holds)
            << c.distance << " units, " << c.degrees << " degrees, tolerance " << c.tolerance;
    // The barrel's forward need not be of unit length.
    EXPECT_TRUE(ai::aimHolds({0, 0, 3}, {0, 0, 40}, 0.5f));
}

TEST(AiRules, TargetIsTheOnlyOneOrTheNearestVisibleBelow999)
{
    using C = ai::Candidate;
    const Vec3 gun{0, 0, 0};
    struct Case {
        const char* what;
        std::vector<C> candidates;
        int chosen;
    };
    const Case cases[] = {
        {"none", {}, -1},
        {"none visible", {{{5, 0, 0}, false}, {{9, 0, 0}, false}}, -1},
        {"the only visible one, however far", {{{5, 0, 0}, false}, {{1500, 0, 0}, true}}, 1},
        {"the nearest", {{{30, 0, 0}, true}, {{0, 0, 12}, true}, {{20, 0, 0}, true}}, 1},
        {"the first of equals", {{{0, 0, 12}, true}, {{12, 0, 0}, true}}, 0},
        {"the first of equals behind farther ones",
         {{{0, 0, 30}, true}, {{20, 0, 0}, false}, {{0, 0, 12}, true}, {{12, 0, 0}, true}, {{0, 12, 0}, true}},
         2},
        {"a nearer one behind a wall is no choice", {{{3, 0, 0}, false}, {{40, 0, 0}, true}, {{50, 0, 0}, true}}, 1},
        {"999 or more is never nearest", {{{999, 0, 0}, true}, {{1200, 0, 0}, true}}, -1},
        {"998 is", {{{1200, 0, 0}, true}, {{998, 0, 0}, true}}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ai::chooseTarget(c.candidates, gun), c.chosen) << c.what;
        // Asked nearest first, the same choice, and no line of sight past a chosen target in range.
        std::vector<Vec3> positions;
        for (const C& k : c.candidates) positions.push_back(k.position);
        std::vector<size_t> asked;
        const int chosen = ai::chooseTargetNearestFirst(positions, gun, [&](size_t i) {
            asked.push_back(i);
            return c.candidates[i].visible;
        });
        EXPECT_EQ(chosen, c.chosen) << c.what << ", nearest first";
        if (chosen < 0 || glm::length(positions[size_t(chosen)]) >= 999.f) continue;
        for (size_t i : asked) {
            EXPECT_LE(glm::length(positions[i]), glm::length(positions[size_t(chosen)])) << c.what << ": asked " << i;
        }
    }
}

TEST(AiRules, AutopilotPadsAimAndMods)
{
    struct Pad {
        float degrees;
        int tank, hover;
    };
    const Pad pads[] = {
        {0, 0, 0},   {20, 0, 0},  {21, 1, 0},  {23, 1, 1},   {59, 1, 1},   {61, 2, 1},   {90, 2, 2},
        {135, 2, 3}, {170, 2, 4}, {-170, 6, 4}, {-135, 6, 5}, {-90, 6, 6},  {-45, 7, 7},  {-20, 0, 0},
    };
    for (const Pad& p : pads) {
        EXPECT_EQ(ai::tankPad(kFacingNorth, offNose(p.degrees)), p.tank) << p.degrees;
        EXPECT_EQ(ai::hoverPad(kFacingNorth, offNose(p.degrees)), p.hover) << p.degrees;
    }

    struct Aim {
        float rigYaw, degrees;
        int turn;
    };
    const Aim aims[] = {
        {0, 0, 0},     {0, 0.9f, 0},   {0, 5, 1},    {0, -5, -1},  {350, 5, 1},
        {10, 350, -1}, {90, 260, 1},   {0, 179, 1},  {0, -179, -1},
    };
    for (const Aim& a : aims)
        EXPECT_EQ(ai::aimTurn(a.rigYaw, {0, 0, 0}, offNose(a.degrees)), a.turn) << a.rigYaw << " toward " << a.degrees;
    EXPECT_EQ(ai::aimTurn(0, {2, 0, 2}, {2, 5, 2}), 0) << "a point straight above gives no turn";

    struct Mod {
        int kind;
        bool firing;
        float health;
        bool press;
    };
    const Mod mods[] = {
        {0, true, 1, false}, {1, true, 1, true},    {1, false, 1, false}, {2, true, 1, true},   {3, true, 0.2f, true},
        {3, false, 0.2f, false}, {4, true, 1, false}, {4, false, 0.49f, true}, {4, true, 0.5f, false}, {7, true, 0.1f, false},
    };
    for (const Mod& m : mods)
        EXPECT_EQ(ai::useMod(m.kind, m.firing, m.health), m.press) << "kind " << m.kind << " firing " << m.firing
                                                                      << " health " << m.health;
}

// The turret writes its pose once a step. It must land where looking at the target, levelling on
// the hull and turning a degree, each written to the turret in turn, would leave it, to the bit:
// seeded battles hang on it. Hulls level, turned and tipped; targets ahead, behind, straight
// above, below and on the turret's own place; none.
TEST(AiRules, ATurretStepLandsWhereItsThreeWritesWould)
{
    const std::optional<Vec3> hulls[] = {std::nullopt, Vec3(0, 30, 0), Vec3(12, 200, -7)};
    const Vec3 starts[] = {{0, 10, 0}, {3, 170, 0}};
    const std::optional<Vec3> aims[] = {std::nullopt,         Vec3(20, 0, 5),   Vec3(-3, 0, -40),
                                        Vec3(0, 15, 0),       Vec3(0, 0, 0),    Vec3(0.5f, -2, 30)};
    for (const auto& hullAngles : hulls)
        for (const Vec3 start : starts)
            for (const auto& aimOffset : aims) {
                engine::Scene scene;
                engine::GameObject* hull = hullAngles ? scene.createObject("hull") : nullptr;
                if (hull) {
                    hull->setPosition({3, 1, -2});
                    hull->setEulerAngles(*hullAngles);
                }
                engine::GameObject* t = scene.createObject("turret", hull);
                t->setLocalPosition({0, 0.8f, 0.2f});
                t->setLocalEulerAngles(start);
                const std::optional<Vec3> aim =
                    aimOffset ? std::optional(t->position() + *aimOffset) : std::nullopt;

                ai::TurretPose pose{t->position(), t->rotation(), t->localRotation(), std::nullopt};
                if (hull) pose.hull = hull->rotation();
                const engine::Quat step = ai::turretStep(pose, aim);

                const engine::Quat r0 = t->rotation();
                float yaw = 0;
                if (aim) {
                    t->lookAt(*aim);
                    yaw = t->localEulerAngles().y;
                }
                t->setLocalEulerAngles({0, yaw, 0});
                t->setRotation(engine::rotateTowards(r0, t->rotation(), 1.0f));
                const engine::Quat written = t->localRotation();

                t->setLocalEulerAngles(start);
                t->setRotation(step);
                const engine::Quat once = t->localRotation();
                SCOPED_TRACE(testing::Message() << "hull " << (hull ? "yes" : "none") << " start yaw " << start.y
                                                << " aim " << (aimOffset ? aimOffset->x : -1.f));
                EXPECT_EQ(once.w, written.w);
                EXPECT_EQ(once.x, written.x);
                EXPECT_EQ(once.y, written.y);
                EXPECT_EQ(once.z, written.z);
            }
}

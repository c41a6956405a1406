// The gun rules with no scene: the lock-on cone and the nearest choice, the turret's heading, the
// reload with its multiplier and the reload mod, the reward per hit, the laser and reload mods and
// the target HUD's rectangles.
#include "vehicles/gun_rules.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "controls/camera_rules.hpp"
#include "platform/euler.hpp"

namespace {

using engine::Vec3;

// A point at this distance and this many degrees to the right of a barrel at the origin looking along +z.
Vec3 off(float distance, float degrees)
{
    // The sine goes to x and the cosine to z, so the point keeps its full distance from the
    // origin, and negative degrees put it on the left.
    const float a = glm::radians(degrees);
    return {distance * std::sin(a), 0, distance * std::cos(a)};
}

} // namespace

// The tolerance is a length, not an angle. The expected results fit the straight distance to the
// point minus its reach along the barrel: at 10 units and 15 degrees that is 10 - 9.66 = 0.34,
// inside 0.6, but at 25 degrees it is 0.94. At 50 units 10 degrees already gives 0.76, so the same
// tolerance allows a smaller angle farther out.
TEST(GunCone, NarrowsWithDistance)
{
    const struct {
        Vec3 point;
        float tolerance;
        bool inside;
    } cases[] = {
        {off(10, 15), 0.6f, true},
        {off(10, 25), 0.6f, false},
        {off(50, 8.5f), 0.6f, true},
        {off(50, 10), 0.6f, false},
        {off(100, 6), 0.6f, true},
        {off(100, 7), 0.6f, false},
        {off(10, -15), 0.6f, true},  // either side
        {{0, 3, 10}, 0.6f, true},    // above the barrel as much as beside it: 10.44 - 10
        {{0, 4, 10}, 0.6f, false},
        {{0, 0, -5}, 0.6f, false},   // behind
        // The hover's and the bots' tolerance: at 20 units about 12.8 degrees.
        {off(20, 12.7f), 0.5f, true},
        {off(20, 13.5f), 0.5f, false},
        {off(50, 8.0f), 0.5f, true},
        {off(50, 8.3f), 0.5f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gun::inCone(Vec3(0), Vec3(0, 0, 1), c.point, c.tolerance), c.inside)
            << c.point.x << " " << c.point.y << " " << c.point.z << " tolerance " << c.tolerance;
    // The barrel's own place and turn are what count.
    EXPECT_TRUE(gun::inCone({5, 1, 5}, {1, 0, 0}, {25, 1, 6}, 0.6f));
    // The offset here is (0, 0, 20), square to a barrel pointing along +x, so its reach along the
    // barrel is 0 and the excess is 20. A check that assumed a barrel along +z would wrongly
    // accept it.
    EXPECT_FALSE(gun::inCone({5, 1, 5}, {1, 0, 0}, {5, 1, 25}, 0.6f));
}

// The result is an index into the list, or -1 for none. The reach applies only from two candidates
// up: 2000 passes alone, yet beside another candidate 999 is already too far and 998.5 is not.
// Equal distances keep the earlier index, so a later candidate has to be strictly nearer to win.
TEST(GunCone, TheOnlyCandidateOrTheNearestUnderTheReach)
{
    const struct {
        std::vector<Vec3> positions;
        int expected;
        const char* why;
    } cases[] = {
        {{}, -1, "nobody"},
        {{{0, 0, 2000}}, 0, "the only one is taken however far"},
        {{{0, 0, 5}, {0, 0, 3}}, 1, "the nearer"},
        {{{4, 0, 0}, {0, 0, 4}, {0, 0, 9}}, 0, "a tie keeps the first"},
        {{{0, 0, 999}, {0, 0, 1500}}, -1, "two or more at the reach or beyond: none"},
        {{{0, 0, 998.5f}, {0, 0, 1500}}, 0, "just inside the reach"},
    };
    for (const auto& c : cases) EXPECT_EQ(gun::nearestCandidate(c.positions, Vec3(0)), c.expected) << c.why;
}

TEST(GunLockOn, ConeThenClearViewThenNearest)
{
    // In order: the barrel's position, its direction, the cone's tolerance and the turret's
    // position. The cone is measured from the first, the nearest choice from the last.
    const gun::LockOnSight sight{Vec3(0, 0, 1), Vec3(0, 0, 1), 0.6f, Vec3(0)};
    // Index 0 is 30 degrees off and index 3 is behind the barrel, so both fall out at the cone.
    // Index 2 is about 20 units from the turret and index 1 is 40.
    const std::vector<Vec3> bots = {off(30, 30) + Vec3(0, 0, 1), Vec3(0, 0, 40), Vec3(1, 0, 20), Vec3(0, 0, -10)};
    std::vector<size_t> asked;
    // Stands in for the ray test and notes which indices it was asked about, so the order of the
    // filters can be checked as well as the result.
    auto all = [&](size_t i) {
        asked.push_back(i);
        return true;
    };
    // The answer is an index into the full list. Among the two candidates left by the cone, the
    // winner would be number 1, but the caller needs 2.
    EXPECT_EQ(gun::chooseLockOn(bots, sight, all), 2) << "the nearer of the two in the cone";
    EXPECT_EQ(asked, (std::vector<size_t>{1, 2})) << "only candidates in the cone cast a ray";

    auto blocked2 = [](size_t i) { return i != 2; };
    EXPECT_EQ(gun::chooseLockOn(bots, sight, blocked2), 1) << "the hidden one drops out, the far one is left alone";
    auto none = [](size_t) { return false; };
    // With no clear view to anyone the result is -1, even though two bots are inside the cone.
    EXPECT_EQ(gun::chooseLockOn(bots, sight, none), -1);
    // The rule that takes a lone candidate at any distance doesn't excuse it from the cone: 25
    // degrees at 10 units is outside, so nothing is chosen.
    EXPECT_EQ(gun::chooseLockOn(std::vector<Vec3>{off(10, 25)}, {Vec3(0), Vec3(0, 0, 1), 0.6f, Vec3(0)}, all), -1);
    // The turret's own place decides between two in the cone, not the barrel's.
    const gun::LockOnSight turned{Vec3(0), Vec3(0, 0, 1), 0.6f, Vec3(0, 0, 50)};
    // From the turret at z = 50 the second bot is 5 away and the first 30; from the barrel at 0
    // the first would be nearer. The expected 1 pins down which origin is used.
    EXPECT_EQ(gun::chooseLockOn(std::vector<Vec3>{Vec3(0, 0, 20), Vec3(0, 0, 45)}, turned, all), 1);
}

// The result is a rotation local to the hull: the wanted yaw less the hull's, wrapped into a turn.
// A hull at 350 and a wanted 10 give 20, and a hull at 90 with a wanted 0 gives 270. Pitch and
// roll must come out as 0 whatever the wanted rotation holds.
TEST(TurretFacing, KeepsOnlyTheHeadingOnTheHull)
{
    const struct {
        Vec3 hull, wanted;
        float localYaw;
    } cases[] = {
        {{0, 0, 0}, {0, 45, 0}, 45},
        {{0, 30, 0}, {0, 100, 0}, 70},
        {{0, 350, 0}, {0, 10, 0}, 20},
        {{0, 90, 0}, {0, 0, 0}, 270},
        {{0, 0, 0}, {20, 45, 5}, 45},   // the rig's pitch and roll never tilt the turret
        {{12, 60, 0}, {12, 60, 0}, 0},  // a hull on a slope: straight ahead along it
    };
    for (const auto& c : cases) {
        const Vec3 e = engine::quatToEuler(gun::turretFacing(engine::eulerToQuat(c.hull), engine::eulerToQuat(c.wanted)));
        SCOPED_TRACE(testing::Message() << "hull yaw " << c.hull.y << " wanted yaw " << c.wanted.y);
        // Adding 180, wrapping and taking 180 off again brings the difference into the range
        // around 0, so that 359.99 counts as an error of -0.01 and not as almost a full turn. The
        // two checks below do the same for pitch and roll.
        EXPECT_NEAR(engine::wrap360(e.y - c.localYaw + 180) - 180, 0, 0.01f);
        EXPECT_NEAR(engine::wrap360(e.x + 180) - 180, 0, 0.01f);
        EXPECT_NEAR(engine::wrap360(e.z + 180) - 180, 0, 0.01f);
    }
}

TEST(TurretFacing, FollowsTheAimPadThroughTheRig)
{
    // Holding the aim pad turns the rig one degree a physics step; the turret on a hull at 40
    // degrees follows it degree for degree, either way.
    const engine::Quat hull = engine::eulerToQuat({0, 40, 0});
    // Turning left takes the local yaw below 0, where Euler angles may read 330 for -30; the
    // wrapped comparison accepts both.
    for (int aim : {+1, -1}) {
        engine::Quat rig = engine::eulerToQuat({0, 40, 0});
        for (int step = 1; step <= 30; ++step) {
            // The rig is fed back into the next step, so any error in a single turn would pile up
            // over the 30 steps and show against aim * step.
            rig = camera::turnStep(rig, aim);
            const float yaw = engine::quatToEuler(gun::turretFacing(hull, rig)).y;
            ASSERT_NEAR(engine::wrap360(yaw - float(aim * step) + 180) - 180, 0, 0.01f) << "aim " << aim;
        }
    }
}

// The full reload is model time times multiplier, 3.0 * 1.2 = 3.6. A shot that uses a charge and
// leaves others reloads in a third of that, 1.2. The shot that takes the last charge gets the full
// 3.6 again, so three charges give two quick reloads, and with no charges nothing is used or
// counted below 0.
TEST(GunReload, ModelMultiplierAndTheReloadMod)
{
    EXPECT_FLOAT_EQ(gun::reloadTime(3.0f, 1.2f), 3.6f);
    EXPECT_FLOAT_EQ(gun::reloadTime(3.0f, 1.0f), 3.0f);
    const struct {
        int charges;
        float time;
        int left;
        bool used, last;
    } cases[] = {
        {0, 3.0f * 1.2f, 0, false, false},
        {3, 3.0f * 1.2f / 3, 2, true, false},
        {2, 3.0f * 1.2f / 3, 1, true, false},
        {1, 3.0f * 1.2f, 0, true, true}, // the third shot takes the last charge and reloads in full
    };
    for (const auto& c : cases) {
        const gun::ShotReload r = gun::reloadAfterShot(3.0f, 1.2f, c.charges);
        SCOPED_TRACE(c.charges);
        EXPECT_FLOAT_EQ(r.time, c.time);
        EXPECT_EQ(r.reloadSpecial, c.left);
        EXPECT_EQ(r.usedCharge, c.used);
        EXPECT_EQ(r.lastCharge, c.last);
    }
    // The countdown is kept in this variable between calls. The time left needn't be a whole
    // number of steps: 0.25 survives two and ends on the third.
    float left = 0.25f;
    EXPECT_FALSE(gun::reloadTimerStep(left));
    EXPECT_FALSE(gun::reloadTimerStep(left));
    EXPECT_TRUE(gun::reloadTimerStep(left)) << "the countdown ends once it reaches 0";
}

// The fraction is cut, not rounded to the nearest: 134 / 5 is 26.8 and pays 26. Damage under 5
// pays nothing.
TEST(GunReward, AFifthOfTheDamageRoundedDown)
{
    const struct {
        int damage, reward;
    } cases[] = {{100, 20}, {137, 27}, {134, 26}, {300, 60}, {4, 0}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(gun::hitReward(c.damage), c.reward) << c.damage;
}

// A mod starts only if it is equipped, in stock, held and its button is shown. Kind k is counted
// in stock[k - 1], so the laser, kind 1, uses the first slot and the reload, kind 3, the third.
// Starting takes one from stock, and taking the last sets equipped to 0. A refused start must
// leave both as they were.
TEST(GunMods, WhichModStartsAndWhatItUsesUp)
{
    // Starts with the input held and both buttons shown, so that a button found hidden after the
    // call was hidden by the call.
    const auto base = [] {
        gun::GunMods m;
        m.inputSpecial = true;
        m.showSpecial = true;
        m.showFire = true;
        return m;
    };
    struct Case {
        int equipped;
        std::array<int, 4> stock;
        bool held, shown;
        gun::GunModStarted started;
        int equippedAfter;
        std::array<int, 4> stockAfter;
        const char* why;
    };
    // Kinds 6 and -1 have no slot in the four-entry stock, so they must be refused before the
    // stock is read. Their rows fill all four slots, which makes the kind itself the only reason
    // to refuse.
    const Case cases[] = {
        {3, {0, 0, 2, 0}, true, true, gun::GunModStarted::Reload, 3, {0, 0, 1, 0}, "reload"},
        {3, {0, 0, 1, 0}, true, true, gun::GunModStarted::Reload, 0, {0, 0, 0, 0}, "the last reload unequips"},
        {1, {2, 0, 0, 0}, true, true, gun::GunModStarted::Laser, 1, {1, 0, 0, 0}, "laser"},
        {1, {1, 0, 0, 0}, true, true, gun::GunModStarted::Laser, 0, {0, 0, 0, 0}, "the last laser unequips"},
        {1, {1, 0, 0, 0}, false, true, gun::GunModStarted::None, 1, {1, 0, 0, 0}, "special not held"},
        {3, {0, 0, 1, 0}, true, false, gun::GunModStarted::None, 3, {0, 0, 1, 0}, "held on while the button is off"},
        {3, {0, 0, 0, 0}, true, true, gun::GunModStarted::None, 3, {0, 0, 0, 0}, "none in stock"},
        {2, {0, 1, 0, 0}, true, true, gun::GunModStarted::None, 2, {0, 1, 0, 0}, "the shield is the vehicle's"},
        {4, {0, 0, 0, 1}, true, true, gun::GunModStarted::None, 4, {0, 0, 0, 1}, "so is the repair"},
        {6, {1, 1, 1, 1}, true, true, gun::GunModStarted::None, 6, {1, 1, 1, 1}, "a stored kind out of range"},
        {-1, {1, 1, 1, 1}, true, true, gun::GunModStarted::None, -1, {1, 1, 1, 1}, "and below"},
    };
    for (const Case& c : cases) {
        gun::GunMods m = base();
        m.equipped = c.equipped;
        m.stock = c.stock;
        m.inputSpecial = c.held;
        m.showSpecial = c.shown;
        EXPECT_EQ(gun::startGunMod(m), c.started) << c.why;
        EXPECT_EQ(m.equipped, c.equippedAfter) << c.why;
        EXPECT_EQ(m.stock, c.stockAfter) << c.why;
        // Three charges are handed out at once, matching the three shots of the reload rule, and
        // the special button goes away while they are being used.
        if (c.started == gun::GunModStarted::Reload) {
            EXPECT_EQ(m.reloadSpecial, 3);
            EXPECT_FLOAT_EQ(m.specialNum, 3);
            EXPECT_FALSE(m.showSpecial);
            EXPECT_TRUE(m.showFire) << "the reload mod leaves the fire button alone";
        }
        if (c.started == gun::GunModStarted::Laser) {
            EXPECT_TRUE(m.laserpresent);
            EXPECT_FLOAT_EQ(m.specialNum, 5);
            EXPECT_FALSE(m.showSpecial);
            EXPECT_FALSE(m.showFire) << "the beam hides the fire button";
        }
    }
}

// Walks one laser through its start, the beam, the beam's end and the recharge. The order matters:
// starting sets specialNum to 5, and endLaser must replace what is left of it with 10 so that the
// recharge runs its full length.
TEST(GunMods, LaserTimelineAndTheButtons)
{
    for (int left : {1, 0}) {
        SCOPED_TRACE(left ? "a laser left in stock" : "the last laser used");
        gun::GunMods m;
        m.equipped = 1;
        // One more than should remain, because starting the laser takes one. With left at 0 that
        // empties the stock and unequips the mod.
        m.stock = {left + 1, 0, 0, 0};
        m.inputSpecial = true;
        m.showFire = true;
        ASSERT_EQ(gun::startGunMod(m), gun::GunModStarted::Laser);
        // The beam's countdown from 5 runs while it is on; it never brings the button back early
        // because the beam's end restarts it from 10.
        for (int tick = 0; tick < 49; ++tick) ASSERT_FALSE(gun::specialTimerStep(m));
        // After 49 ticks the first countdown is almost spent, so a recharge that carried on from
        // it would end nearly at once.
        gun::endLaser(m);
        EXPECT_FALSE(m.laserpresent);
        EXPECT_TRUE(m.showFire);
        EXPECT_FALSE(m.showSpecial);
        EXPECT_FLOAT_EQ(m.specialNum, 10);
        int ticks = 0;
        while (!gun::specialTimerStep(m)) ++ticks;
        // The loop doesn't count the tick that returns true, hence the + 1. A tick is about 0.1 s,
        // and the margin of one allows for rounding when 0.1 is subtracted a hundred times.
        EXPECT_NEAR(ticks + 1, 100, 1) << "10 s of recharge";
        // The timer runs out in both cases; with nothing equipped it ends without showing the
        // button.
        EXPECT_EQ(m.showSpecial, left == 1) << "the button comes back only while a mod is equipped";
    }
}

TEST(GunMods, ReloadChargesAndTheButtonAfterTheLast)
{
    for (int equipped : {3, 0}) {
        gun::GunMods m;
        m.equipped = equipped;
        m.showSpecial = false;
        m.specialNum = 0;
        // Showing the button depends on equipped alone. The call leaves specialNum at 0 and so
        // starts no new countdown.
        gun::resetShowSpecial(m);
        EXPECT_EQ(m.showSpecial, equipped != 0);
        EXPECT_FLOAT_EQ(m.specialNum, 0);
    }
}

// Screen y counts up from the bottom while the rectangles count down from the top, so the marker's
// y is H - y - 15 and its x is x - 15: (100, 700) on a height of 720 gives (85, 5). A point in the
// corner gives (-15, 705), as the marker isn't pushed back onto the screen. A negative z hides it.
TEST(TargetHud, MarkerOnTheTargetBarBelowThePlayers)
{
    const struct {
        Vec3 screen;
        int W, H, team, health, maxHP;
        engine::Rect marker, back, fill;
        bool markerShown, red;
    } cases[] = {
        {{640, 360, 20}, 1280, 720, 1, 200, 400, {625, 345, 30, 30}, {424, 144, 432, 36}, {431.2f, 151.2f, 208.8f, 21.6f},
         true, true},
        // Odd width: half of it rounds down; blue's bar; a whole target fills 5.8 s.
        {{100, 700, 5}, 1281, 720, 2, 400, 400, {85, 5, 30, 30}, {424, 144, 432, 36}, {431.2f, 151.2f, 417.6f, 21.6f},
         true, false},
        // Behind the camera: no marker, the bar still shows.
        {{640, 360, -4}, 1280, 720, 1, 0, 400, {625, 345, 30, 30}, {424, 144, 432, 36}, {431.2f, 151.2f, 0, 21.6f},
         false, true},
        {{0, 0, 1}, 1280, 720, 1, 50, 0, {-15, 705, 30, 30}, {424, 144, 432, 36}, {431.2f, 151.2f, 0, 21.6f}, true, true},
    };
    for (const auto& c : cases) {
        // With H / 10 = 72 as the unit s, the bar is 6 s wide and half an s high, centred at x =
        // 640 and 2 s down. The fill is inset by 7.2 and its width is 5.8 s times health over
        // maximum: 417.6 * 200 / 400 = 208.8. A maximum of 0 must give width 0 and not a division
        // by zero.
        const gun::TargetHud h = gun::targetHud(c.screen, c.W, c.H, c.H / 10, c.team, c.health, c.maxHP);
        // The sizes come from float products such as 5.8 * 72, so they are compared with a small
        // margin.
        auto same = [](engine::Rect a, engine::Rect b) {
            EXPECT_NEAR(a.x, b.x, 1e-3f);
            EXPECT_NEAR(a.y, b.y, 1e-3f);
            EXPECT_NEAR(a.width, b.width, 1e-3f);
            EXPECT_NEAR(a.height, b.height, 1e-3f);
        };
        SCOPED_TRACE(testing::Message() << "team " << c.team << " at " << c.screen.x << "," << c.screen.y);
        EXPECT_EQ(h.markerShown, c.markerShown);
        same(h.marker, c.marker);
        same(h.back, c.back);
        same(h.fill, c.fill);
        // The bar's frame in the player's team's dark colour, the fill in the enemy's colour.
        const engine::Color darkRed{32 / 255.f, 0, 0, 1}, darkBlue{0, 0, 32 / 255.f, 1};
        const engine::Color red{232 / 255.f, 0, 0, 1}, blue{0, 0, 232 / 255.f, 1};
        EXPECT_EQ(h.backColor, c.red ? darkRed : darkBlue);
        // The flag speaks of the player's own team, so the fill takes the opposite colour: a team
        // 1 player sees a blue fill in a dark red frame.
        EXPECT_EQ(h.fillColor, c.red ? blue : red);
    }
}

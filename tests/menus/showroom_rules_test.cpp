// The showroom's rules: camera places, turning the model by a drag, the stats bars and the look
// of the tree shapes by ownership.
#include "menus/showroom_rules.hpp"

#include <gtest/gtest.h>

using engine::Vec3;

TEST(ShowroomRules, CameraPlacesForVehiclesAndTrees)
{
    const Vec3 anchor(-17, 0, 4);
    struct Case {
        int situation;
        Vec3 target;
    };
    // The main screen and the options look from 1 higher than the factory does.
    for (const Case& c : {Case{0, {-17, 1, 4}}, Case{2, {-17, 1, 4}}, Case{1, {-17, 0, 4}}, Case{3, {-17, 0, 4}},
                          Case{4, {-17, 0, 4}}, Case{8, {-17, 0, 4}}}) {
        EXPECT_EQ(showroom::vehicleViewPosition(anchor, c.situation), c.target) << c.situation;
        EXPECT_EQ(showroom::modelPosition(c.target), c.target + Vec3(0, 1, 0));
    }
    EXPECT_EQ(showroom::vehicleViewAngles(), Vec3(20, 0, 0));
    EXPECT_EQ(showroom::treeViewPosition(0), Vec3(-100, 50, 0));
    EXPECT_EQ(showroom::treeViewPosition(1), Vec3(0, 50, 0));
    EXPECT_EQ(showroom::treeViewPosition(2), Vec3(100, 50, 0));
    EXPECT_EQ(showroom::treeViewAngles(), Vec3(90, 0, 0));
}

TEST(ShowroomRules, ADragTurnsHalfADegreePerPixelInWholeDegrees)
{
    struct Case {
        int from, to;
        float yaw;
    };
    for (const Case& c : {Case{100, 107, 222}, Case{107, 100, 228}, Case{100, 101, 225}, Case{100, 99, 225},
                          Case{100, 100, 225}, Case{0, 200, 125}}) {
        const showroom::Drag d = showroom::dragStep({225, c.from}, c.to);
        EXPECT_EQ(d.yaw, c.yaw) << c.from << " -> " << c.to;
        EXPECT_EQ(d.lastX, c.to);
    }
    // Slow drags of one pixel a step never turn the model; the turn is not carried over.
    showroom::Drag d{225, 0};
    for (int x = 1; x <= 10; ++x) d = showroom::dragStep(d, x);
    EXPECT_EQ(d.yaw, 225);
}

TEST(ShowroomRules, StatsBarsAndReloadLabel)
{
    const showroom::StatBars hover = showroom::statBars(700, 1.88f, 351, "H3");
    EXPECT_FLOAT_EQ(hover.armour, 0.5f);
    EXPECT_FLOAT_EQ(hover.speed, 1.2f);
    EXPECT_FLOAT_EQ(hover.damage, 0.5f);
    EXPECT_FLOAT_EQ(showroom::statBars(700, 1.88f, 351, "T3").speed, 0.9f);
    EXPECT_FLOAT_EQ(showroom::statBars(2800, 1, 1404, "P5").armour, 2.f); // not clamped
    EXPECT_EQ(showroom::reloadLabel(3, 0.5f), " reload: 1.50 s.");
    EXPECT_EQ(showroom::reloadLabel(3, 1.2f), " reload: 3.60 s.");
}

TEST(ShowroomRules, TreeShapesShowOwnedOfferedAndLocked)
{
    using L = showroom::ShapeLook;
    struct Case {
        const char* code;
        int ownage;
        L look;
    };
    for (const Case& c : {Case{"tn2", 0, L::Scene}, Case{"tn2", 1, L::Offered}, Case{"tn2", 2, L::Team},
                          Case{"t1", 2, L::Team}, Case{"pt2", 0, L::Scene}, Case{"pt2", 1, L::Scene},
                          Case{"pt2", 2, L::Team}, Case{"px5", 1, L::Scene}})
        EXPECT_EQ(showroom::shapeLook(c.code, c.ownage), c.look) << c.code << " " << c.ownage;
}

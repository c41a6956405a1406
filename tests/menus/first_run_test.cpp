// The first-run tutorial in the real menu scene: a fresh install greets the player, both columns
// choose, "back" brings the demo back, "select" saves the choice; a played game goes straight on.
#include "tests/menus/menu_fixture.hpp"

#include "menus/camera_placement_main.hpp"
#include "menus/garage_link.hpp"
#include "menus/topzone.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "vehicles/vehicle_stats.hpp"

namespace {

const char* const kTankOnly[] = {"accelerate and turn", "turret control"};
const char* const kHoverOnly[] = {"movement", "turn"};
const char* const kBoth[] = {"use mod", "fire", "player armor", "targetted enemy's armor", "targetted enemy", "score"};

} // namespace

class FirstRun : public MenuFixture {
protected:
    // The middle of a column of page 1, below its labels, over the demo.
    engine::Vec2 column(bool left) const
    {
        const float s = 72, cx = 640;
        return {left ? cx - 3 * s : cx + 3 * s, 8 * s};
    }
    engine::GameObject* demo() const { return eng->scene().find("firstRunDemo(Clone)"); }
    const engine::Texture* picture() const
    {
        for (const auto& r : eng->gui().records())
            if (r.image && r.kind == engine::GuiRecord::Box) return r.image;
        return nullptr;
    }
};

TEST_F(FirstRun, AFreshInstallChoosesBothWaysAndSavesOnSelect)
{
    open();
    EXPECT_EQ(garage_link::situation(rig()), garage_link::kFirstRun);
    EXPECT_TRUE(shows("welcome!"));
    EXPECT_TRUE(shows("select your first vehicle"));
    EXPECT_TRUE(shows("\"SLAV-1N\""));
    EXPECT_TRUE(shows("\"LT-1000\""));
    EXPECT_FALSE(shows("4000")) << "no currency bar before a vehicle is chosen";
    EXPECT_EQ(store->getInt("firstRun"), 1);
    EXPECT_FALSE(store->hasPendingWrites()) << "the marker is on disk as the tutorial starts";
    ASSERT_NE(demo(), nullptr);
    EXPECT_EQ(demo()->parent(), &rig());
    EXPECT_EQ(demo()->localPosition(), engine::Vec3(0, -5, 10));

    // Escape is not "back" here.
    frames(3, [](engine::Input& in) { in.keyEvent("Escape", true); });
    frames(1, [](engine::Input& in) { in.keyEvent("Escape", false); });
    EXPECT_EQ(garage_link::situation(rig()), garage_link::kFirstRun);

    tap(column(true));
    EXPECT_EQ(Zolt::playerVehicle, "h1");
    EXPECT_EQ(demo(), nullptr);
    EXPECT_EQ(picture(), eng->resources().texture("gui/first/hover").get());
    for (const char* t : kHoverOnly) EXPECT_TRUE(shows(t)) << t;
    for (const char* t : kBoth) EXPECT_TRUE(shows(t)) << t;
    for (const char* t : kTankOnly) EXPECT_FALSE(shows(t)) << t;

    press("back");
    EXPECT_EQ(Zolt::playerVehicle, "");
    EXPECT_TRUE(shows("select your first vehicle"));
    ASSERT_NE(demo(), nullptr) << "a new demo for page 1";

    tap(column(false));
    EXPECT_EQ(Zolt::playerVehicle, "t1");
    EXPECT_EQ(picture(), eng->resources().texture("gui/first/tank").get());
    for (const char* t : kTankOnly) EXPECT_TRUE(shows(t)) << t;
    for (const char* t : kHoverOnly) EXPECT_FALSE(shows(t)) << t;
    EXPECT_EQ(store->getString("playerVehicle"), "") << "nothing saved before \"select\"";

    press("select");
    EXPECT_EQ(garage_link::situation(rig()), garage_link::kMainScreen);
    EXPECT_EQ(rig().getComponent<topzone>()->title, "free random reward");
    EXPECT_EQ(store->getString("playerVehicle"), "t1");
    EXPECT_FALSE(store->hasPendingWrites());
    EXPECT_TRUE(shows("4000")) << "the currency bar shows once a vehicle is chosen";
    EXPECT_FALSE(shows("select"));
    // The showroom shows the chosen vehicle.
    const engine::GameObject* model = rig().getComponent<camera_placement_main>()->displayModel.get();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->getComponent<vehicle_stats>(), nullptr);
    EXPECT_EQ(model->getComponent<vehicle_stats>()->prefabFolder, "t1");
}

// The tutorial's pictures of the battle screen (2.3 MB each) come once in a game's life: after it,
// the resources' clean-up lets them go, while the currency icons stay made for the launch.
TEST_F(FirstRun, ThePicturesOfTheTutorialGoAfterIt)
{
    open();
    ASSERT_EQ(garage_link::situation(rig()), garage_link::kFirstRun);
    const std::weak_ptr<engine::Texture> tank = eng->resources().texture("gui/first/tank");
    const std::weak_ptr<engine::Texture> hover = eng->resources().texture("gui/first/hover");
    const std::weak_ptr<engine::Texture> hex = eng->resources().texture("gui/hex");
    ASSERT_FALSE(tank.expired() || hover.expired() || hex.expired());
    tap(column(false));
    press("select");
    eng->loadSceneNow("postRun"); // where the first battle leads
    frames(1);
    eng->resources().unloadUnused(); // what the scenes' cleaner does
    EXPECT_TRUE(tank.expired());
    EXPECT_TRUE(hover.expired());
    EXPECT_FALSE(hex.expired());
    EXPECT_EQ(eng->resources().texture("gui/hex"), hex.lock());
}

// Seen through the showroom's pitched lens, each demo vehicle stands above the floor and inside its
// column, between the column's labels and its "more info"; every callout of page 2 is read whole.
TEST_F(FirstRun, TheDemoStandsInItsColumnsAndTheCalloutsFitTheirBoxes)
{
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}, std::pair{960, 540}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        make(w, h);
        open();
        ASSERT_NE(demo(), nullptr);
        const auto* cam = rig().getComponent<engine::Camera>();
        const float s = 0.1f * float(h), cx = float(w / 2);
        for (const auto& [name, left] : {std::pair{"demo_hover", true}, std::pair{"demo_tank", false}}) {
            const engine::GameObject* v = eng->scene().find(name);
            ASSERT_NE(v, nullptr) << name;
            EXPECT_GT(v->position().y, 0.f) << name << " sinks under the floor";
            const engine::Vec3 p = cam->worldToScreenPoint(v->position());
            const float x = p.x, y = float(h) - p.y; // GUI rows from the top
            EXPECT_GT(p.z, 0.f) << name;
            const float x0 = left ? cx - 5.25f * s : cx + 0.75f * s;
            EXPECT_GT(x, x0) << name;
            EXPECT_LT(x, x0 + 4.5f * s) << name;
            EXPECT_GT(y, 5.4f * s) << name;
            EXPECT_LT(y, 8.5f * s) << name;
        }
        tap({cx - 3 * s, 8 * s});
        ASSERT_EQ(Zolt::playerVehicle, "h1");
        for (const auto& r : eng->gui().records()) {
            if (r.kind == engine::GuiRecord::Box && !r.text.empty() && r.rect.height < 0.6f * s) {
                EXPECT_LE(eng->gui().textWidth(r.text, r.fontSize), r.rect.width) << r.text;
            }
        }
        EXPECT_TRUE(shows("targetted enemy's armor"));
    }
}

TEST_F(FirstRun, RunsUntilAVehicleIsSavedAndNotAfter)
{
    struct Case {
        const char* name;
        bool marker;
        const char* vehicle;
        bool runs;
    };
    const Case cases[] = {
        {"fresh install", false, "", true},
        {"quit before select", true, "", true},
        {"a vehicle but no marker", false, "t1", true},
        {"a played game", true, "tn3", false},
    };
    for (const Case& c : cases) {
        make(1280, 720);
        if (c.marker) store->setInt("firstRun", 1);
        Zolt::playerVehicle = c.vehicle;
        open();
        EXPECT_EQ(garage_link::situation(rig()) == garage_link::kFirstRun, c.runs) << c.name;
        EXPECT_EQ(shows("welcome!"), c.runs) << c.name;
        EXPECT_EQ(demo() != nullptr, c.runs) << c.name;
        EXPECT_EQ(Zolt::playerVehicle, c.vehicle) << c.name << ": the tutorial keeps the vehicle until a choice";
    }
}

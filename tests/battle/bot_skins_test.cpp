// The bots' team skins in a real battle: each team painted once in its own skin at the start, and
// a respawned bot painted in its team's skin. The paint parts here are probes that keep the first
// skin they are given, as the bots' paint does.
#include <gtest/gtest.h>

#include <set>

#include "assets/vehicle_models.hpp"
#include "platform/resources.hpp"
#include "tests/battle/battle_fixture.hpp"
#include "vehicles/bot_paint.hpp"

namespace {

struct PaintProbe : engine::Component, BotPaint {
    int skin = -1;
    void setUniform(int s) override
    {
        if (skin < 0) skin = s;
    }
};

class BotSkins : public BattleFixture {
protected:
    // The vehicle models as the game builds them, with a probe on every paintable part of a bot.
    void beforeGameSetup() override
    {
        eng->resources().addPrefabBuilder([](std::string_view path, engine::GameObject* root) {
            if (!path.starts_with("prefabs/vehicle/") || !path.ends_with("/AI")) return false;
            if (!buildVehicleModel(path, root)) return false;
            if (!root) return true;
            const std::string code(path.substr(16, path.size() - 16 - 3));
            for (const auto& part : vehicleModelInfo(code)->parts)
                if (part.paintLayer > 0) root->find(part.path)->addComponent<PaintProbe>();
            return true;
        });
    }
    // The skins worn by a team's bots (-1 for a part never painted).
    std::set<int> skinsOf(int t)
    {
        std::set<int> out;
        for (auto* v : team(t))
            for (auto* p : v->gameObject().getComponentsInChildren<PaintProbe>()) out.insert(p->skin);
        return out;
    }
};

} // namespace

TEST_F(BotSkins, EachTeamWearsItsSkinAndRespawnsKeepIt)
{
    Zolt::playerSkin = 6;
    Zolt::playerTeam = 2;
    load("TDM_mars");
    ASSERT_TRUE(runUntil([&] { return !vehicles().empty(); }, 9.0));
    EXPECT_EQ(skinsOf(2), std::set<int>{6});
    const std::set<int> red = skinsOf(1);
    ASSERT_EQ(red.size(), 1u) << "one skin for the whole red team";
    EXPECT_TRUE(*red.begin() == 1 || *red.begin() == 2) << *red.begin();
    EXPECT_EQ(Zolt::AISkin1, *red.begin());
    EXPECT_EQ(Zolt::AISkin2, 6);

    for (int t : {1, 2})
        for (auto* v : team(t))
            if (v->gameObject().compareTag("BOT")) {
                v->applyDamage(100000);
                break;
            }
    runGame(5.1);
    EXPECT_EQ(skinsOf(1), red);
    EXPECT_EQ(skinsOf(2), std::set<int>{6});
    EXPECT_EQ(Zolt::playerSkin, 6);
}

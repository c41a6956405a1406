// The soak's judge of a battle, on made-up dumps a quarter second apart: it passes a death that
// comes back 5 s later and flags each way a team can lose or gain a vehicle, a vehicle outside
// the arena and a sanitizer's report.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/soak_check.hpp"

namespace {

struct Moment {
    int living[2] = {2, 2};
    int deaths[2] = {0, 0};
    int ended = 0;
    float timeScale = 1;
    float x = 0; // where the first vehicle stands
};

// Dumps of a 2v2 battle: two before the vehicles arrive, then the moments given, each held for
// `count` dumps.
class Timeline {
public:
    Timeline& hold(int count, Moment m)
    {
        for (int i = 0; i < count; ++i) m_moments.push_back(m);
        return *this;
    }
    std::string out() const
    {
        std::string s = line(Moment{{0, 0}}) + line(Moment{{0, 0}});
        for (const auto& m : m_moments) s += line(m);
        return s;
    }

private:
    static std::string line(const Moment& m)
    {
        nlohmann::json vehicles = nlohmann::json::array();
        for (int team : {1, 2})
            for (int i = 0; i < m.living[team - 1]; ++i)
                vehicles.push_back({{"team", team},
                                    {"player", team == 1 && i == 0},
                                    {"pos", {vehicles.empty() ? m.x : 3.0f * i, 0.7f, team == 1 ? 30 : -30}}});
        nlohmann::json d = {{"scene", "TDM_mars"},
                            {"fields", {{"playerTeam", "1"}}},
                            {"texts", m.ended ? nlohmann::json::array({"VICTORY"}) : nlohmann::json::array()},
                            {"battle",
                             {{"gameHasEnded", m.ended},
                              {"timeScale", m.timeScale},
                              {"deaths", {m.deaths[0], m.deaths[1]}},
                              {"vehicles", vehicles}}}};
        return d.dump() + "\n";
    }
    std::vector<Moment> m_moments;
};

const Moment kFull{};
const Moment kOneDown{{1, 2}, {1, 0}};
const Moment kBack{{2, 2}, {1, 0}};

} // namespace

TEST(SoakCheck, ADeathThatComesBackAfter5sPassesAndEveryOtherWayOfLosingOrGainingAVehicleIsCaught)
{
    const struct {
        const char* what;
        Timeline battle;
        const char* fault; // "" when the battle is sound
    } cases[] = {
        {"back after 5 s", Timeline().hold(8, kFull).hold(20, kOneDown).hold(8, kBack), ""},
        {"never back", Timeline().hold(8, kFull).hold(40, kOneDown), "never came back"},
        {"back after 2 s", Timeline().hold(8, kFull).hold(8, kOneDown).hold(8, kBack), "back early"},
        {"back twice", Timeline().hold(8, kFull).hold(20, kOneDown).hold(8, Moment{{3, 2}, {1, 0}}),
         "nobody's death asked for"},
        {"gone without dying", Timeline().hold(8, kFull).hold(8, Moment{{1, 2}}), "left play without dying"},
        {"two deaths in one dump, both back", Timeline().hold(8, kFull).hold(20, Moment{{0, 2}, {2, 0}}).hold(4, Moment{{2, 2}, {2, 0}}), ""},
        {"through the wall", Timeline().hold(8, kFull).hold(2, Moment{{2, 2}, {0, 0}, 0, 1, 51.0f}), "outside the arena"},
        {"died in the slow motion of the end",
         Timeline().hold(8, kFull).hold(40, Moment{{1, 2}, {1, 0}, 1, 0.1f}), ""},
    };
    for (const auto& c : cases) {
        const soak::Verdict v = soak::check(c.battle.out(), "", 0.25);
        if (*c.fault == 0) {
            EXPECT_TRUE(v.ok()) << c.what << ": " << v.summary();
        } else {
            ASSERT_FALSE(v.ok()) << c.what;
            EXPECT_NE(v.faults[0].find(c.fault), std::string::npos) << c.what << ": " << v.summary();
        }
    }

    const soak::Verdict sound = soak::check(cases[0].battle.out(), "", 0.25);
    EXPECT_EQ(sound.teamSize[0], 2);
    EXPECT_EQ(sound.deaths[0], 1);
    EXPECT_EQ(sound.respawns[0], 1);
    EXPECT_EQ(sound.pendingAtEnd, 0);
    const soak::Verdict end = soak::check(cases[7].battle.out(), "", 0.25);
    EXPECT_EQ(end.pendingAtEnd, 1);
    EXPECT_TRUE(end.victory);

    // A sanitizer's report anywhere in the run's errors fails it.
    const soak::Verdict reported = soak::check(cases[0].battle.out(),
                                               "game_mode_manager.cpp:40:12: runtime error: signed integer overflow",
                                               0.25);
    EXPECT_FALSE(reported.ok());
    EXPECT_FALSE(soak::check("", "", 0.25).ok()) << "a run that never showed a battle";
}

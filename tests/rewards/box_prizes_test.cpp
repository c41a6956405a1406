// The reward box's draw with no scene: the prize of each number, its texts and payout, and the odds
// of each kind over many draws for every count of owned vehicles.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

#include "platform/random.hpp"
#include "rewards/box_prizes.hpp"

using namespace box_prizes;

namespace {

// Further draws that always give the same offset into their range.
Pick fixedPick(int offset)
{
    return [offset](int a, int b) { return std::min(a + offset, b - 1); };
}
Ownage allAvailable() { return [](const std::string&) { return 1; }; }
Ownage owning(std::string owned)
{
    return [owned](const std::string& code) { return code == owned ? 2 : 1; };
}

} // namespace

TEST(BoxPrizes, EachNumberGivesItsKind)
{
    struct Case {
        int reward;
        Kind kind;
    } cases[] = {
        {0, Kind::PremiumTier2}, {7, Kind::PremiumTier2}, {8, Kind::Hexes},      {9, Kind::PremiumTier3},
        {10, Kind::Hexes},       {99, Kind::Hexes},       {100, Kind::BigTris},  {449, Kind::BigTris},
        {450, Kind::SmallTris},  {959, Kind::SmallTris},
    };
    for (const auto& c : cases) EXPECT_EQ(kindOf(c.reward), c.kind) << c.reward;
    EXPECT_EQ(drawRange(2), 960);
    EXPECT_EQ(drawRange(27), 460);
}

TEST(BoxPrizes, PrizesTextsAndPayouts)
{
    struct Case {
        const char* what;
        int reward, offset;
        Ownage ownage;
        Prize prize;
        Purse paid; // from 4000 tris and 2 hexes with 2 vehicles owned
    } cases[] = {
        {"tier-2 tank side", 3, 1, allAvailable(), {3, 0, "pt2", "premium vehicle! \"HOT P.O.D.\"", "pt2"}, {4000, 2}},
        {"tier-2 hover side", 5, 2, allAvailable(), {5, 0, "ph2", "premium vehicle! \"LUFTMUSKEL\"", "ph2"}, {4000, 2}},
        {"tier-2 owned", 5, 3, owning("ph2"), {5, 666, "big", "666", ""}, {4666, 2}},
        {"tier-3 tank", 9, 0, allAvailable(), {9, 0, "pt3", "premium vehicle! \"DEVASTATOR\"", "pt3"}, {4000, 2}},
        {"tier-3 hover", 9, 3, allAvailable(), {9, 0, "ph3", "premium vehicle! \"TOWER OFFENSE\"", "ph3"}, {4000, 2}},
        {"tier-3 owned", 9, 0, owning("pt3"), {9, 1337, "big", "1337", ""}, {5337, 2}},
        {"hexes at 8", 8, 1, allAvailable(), {8, 1, "1", "nice, 2", ""}, {4000, 4}},
        {"hexes", 42, 0, allAvailable(), {42, 1, "1", "cool, 2", ""}, {4000, 4}},
        {"hexes, last word", 99, 2, allAvailable(), {99, 1, "1", "wow, 2", ""}, {4000, 4}},
        {"big box, least", 100, 0, allAvailable(), {100, 1500, "big", "1500", ""}, {5500, 2}},
        {"big box, most", 449, 5000, allAvailable(), {449, 3000, "big", "3000", ""}, {7000, 2}},
        {"small box, least", 450, 0, allAvailable(), {450, 837, "small", "837", ""}, {4837, 2}},
        {"small box, most", 959, 5000, allAvailable(), {959, 1499, "small", "1499", ""}, {5499, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Prize p = prizeFor(c.reward, 2, fixedPick(c.offset), c.ownage);
        EXPECT_EQ(p, c.prize);
        EXPECT_EQ(payout(p, {4000, 2}, 2), c.paid);
    }
    // The hexes are the vehicles owned when the box is collected.
    EXPECT_EQ(payout(prizeFor(50, 7, fixedPick(0), allAvailable()), {0, 0}, 7), (Purse{0, 7}));
    EXPECT_EQ(prizeFor(50, 12, fixedPick(1), allAvailable()).rewardTxT, "nice, 12");
    EXPECT_EQ(nameOf("pt4"), "pt4");
}

// The share of each kind over many draws against the odds 8/N, 1/N, 91/N, 350/N and (N − 450)/N with
// N = 1000 − 20 n. The tolerance is five standard deviations of a fair draw of that many: a fair draw
// passes it for any seed, while a table that is off by one number in the premiums, or one whose
// range does not shrink with the vehicles owned, is far outside it (checked below on the same draws).
namespace {

constexpr int kDraws = 400000;
using Shares = std::array<double, 5>;

Shares expectedShares(int n, int tier2Numbers = 8)
{
    const double N = 1000 - 20 * n;
    return {tier2Numbers / N, 1 / N, 91 / N, 350 / N, (N - 450) / N};
}

// The largest distance between seen and expected shares, in standard deviations of a fair draw.
double worstDeviation(const std::array<int, 5>& seen, const Shares& expected)
{
    double worst = 0;
    for (size_t k = 0; k < 5; ++k) {
        const double p = expected[k], sigma = std::sqrt(p * (1 - p) / kDraws);
        worst = std::max(worst, std::abs(seen[k] / double(kDraws) - p) / sigma);
    }
    return worst;
}

} // namespace

TEST(BoxPrizes, TheShareOfEachKindMatchesTheOddsForEveryCountOfVehicles)
{
    for (int n = 2; n <= 27; ++n) {
        SCOPED_TRACE(n);
        engine::RandomStream rng(1000 + uint64_t(n));
        const Pick pick = [&](int a, int b) { return rng.range(a, b); };
        std::array<int, 5> seen{};
        std::map<std::string, int> vehicles;
        for (int i = 0; i < kDraws; ++i) {
            const Prize p = draw(n, pick, allAvailable());
            ASSERT_GE(p.reward, 0);
            ASSERT_LT(p.reward, drawRange(n));
            if (p.numOfTris == 0) {
                ++vehicles[p.vehicle];
                ++seen[p.vehicle.back() == '2' ? 0 : 1];
            } else if (p.numOfTris == 1) {
                ++seen[2];
            } else {
                ASSERT_EQ(p.prize, p.numOfTris >= 1500 ? "big" : "small");
                ASSERT_GE(p.numOfTris, 837);
                ASSERT_LE(p.numOfTris, 3000);
                ++seen[p.prize == "big" ? 3 : 4];
            }
        }
        EXPECT_LT(worstDeviation(seen, expectedShares(n)), 5.0);
        // Only the four premium vehicles of tiers 2 and 3 come out, tanks and hovers alike.
        EXPECT_EQ(vehicles.size(), 4u);
        for (const auto& [code, count] : vehicles) {
            EXPECT_TRUE(code == "pt2" || code == "ph2" || code == "pt3" || code == "ph3") << code;
        }
        const double tankShare = double(vehicles["pt2"]) / (vehicles["pt2"] + vehicles["ph2"]);
        EXPECT_NEAR(tankShare, 0.5, 5 * std::sqrt(0.25 / (vehicles["pt2"] + vehicles["ph2"])));

        // The tolerance is tight enough to see a wrong table in the same draws.
        EXPECT_GT(worstDeviation(seen, expectedShares(n, 7)), 5.0) << "tier-2 premiums on 0..6";
        if (n >= 5) {
            EXPECT_GT(worstDeviation(seen, expectedShares(2)), 5.0) << "odds of a new player";
        }
    }
}

// Each system draws from its own stream: one more spark never changes where a vehicle spawns.
#include <gtest/gtest.h>

#include <vector>

#include "platform/random.hpp"

namespace {

std::vector<int> draw(engine::RandomStream& s, int n)
{
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(s.range(0, 1000000));
    return out;
}

} // namespace

TEST(RandomStreams, ExtraEffectNumbersLeaveTheSpawningNumbersAsTheyWere)
{
    namespace stream = engine::stream;
    for (uint64_t seed : {uint64_t(0), uint64_t(1), uint64_t(18446744073709551615ull)}) {
        SCOPED_TRACE(seed);
        engine::RandomStreams quiet(seed), busy(seed);
        const auto expected = draw(quiet.get(stream::spawning), 20);

        draw(busy.get(stream::effects), 500); // before the spawning stream is first used
        std::vector<int> got;
        for (int i = 0; i < 20; ++i) {
            got.push_back(busy.get(stream::spawning).range(0, 1000000));
            draw(busy.get(stream::effects), 7); // and between its numbers
            busy.get(stream::bot(3)).next();
        }
        EXPECT_EQ(got, expected);
        EXPECT_NE(draw(quiet.get(stream::effects), 20), expected) << "the streams are not one sequence";
    }
}

TEST(RandomStreams, TheSeedDecidesTheNumbers)
{
    engine::RandomStreams a(42), b(42), c(43);
    const auto first = draw(a.get(engine::stream::loading), 10);
    EXPECT_EQ(draw(b.get(engine::stream::loading), 10), first);
    EXPECT_NE(draw(c.get(engine::stream::loading), 10), first);
    EXPECT_EQ(a.seed(), 42u);
}

// The order of the opaque draws: runs of one state, a draw coming forward only past draws clear of it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/draw_runs.hpp"

namespace {

using engine::DrawPlace;
using engine::Vec3;

TEST(DrawRuns, BringsADrawForwardToItsStatesRunOnlyPastDrawsClearOfIt)
{
    // Stand-ins for the state of each draw: a vehicle's plain colour, the rock picture, the ground's.
    int plainState = 0, rockState = 0, groundState = 0;
    const void* const plain = &plainState;
    const void* const rock = &rockState;
    const void* const ground = &groundState;
    // Spheres of 1 m, 10 m apart along x unless a case puts two together.
    auto at = [](const void* state, float x, float radius = 1) { return DrawPlace{state, Vec3{x, 0, 0}, radius}; };
    const struct {
        const char* what;
        std::vector<DrawPlace> draws; // near to far
        std::vector<size_t> order;
    } cases[] = {
        {"nothing to draw", {}, {}},
        {"one state keeps the near-to-far order", {at(rock, 0), at(rock, 10), at(rock, 20)}, {0, 1, 2}},
        {"a vehicle comes forward past a rock far from it", {at(plain, 0), at(rock, 10), at(plain, 20)}, {0, 2, 1}},
        {"the floor, met last, stays last",
         {at(plain, 0), at(rock, 10), at(plain, 20), at(rock, 30), at(ground, 40)}, {0, 2, 1, 3, 4}},
        {"a run starts at the nearest draw left",
         {at(rock, 0), at(plain, 10), at(ground, 20), at(plain, 30), at(rock, 40), at(ground, 50)}, {0, 4, 1, 3, 2, 5}},
        {"no picture (null) is a state of its own", {at(nullptr, 0), at(rock, 10), at(nullptr, 20)}, {0, 2, 1}},
        // The track's tread and the hull's skirt lie in one plane: whichever is drawn later wins
        // there, so the tread keeps its place after the hull it touches.
        {"a draw stays behind one it touches", {at(plain, 0), at(rock, 10), at(plain, 11)}, {0, 1, 2}},
        {"spheres that only just touch count as meeting", {at(plain, 0), at(rock, 10), at(plain, 12)}, {0, 1, 2}},
        {"a big sphere reaches a far one", {at(plain, 0), at(rock, 10, 15), at(plain, 25)}, {0, 1, 2}},
        // A draw held back is passed in turn: a draw of its state behind it must stay clear of it too.
        {"one held back holds back those that meet it",
         {at(plain, 0), at(rock, 10), at(plain, 11), at(plain, 12.5f), at(plain, 40)}, {0, 4, 1, 2, 3}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::drawRuns(c.draws), c.order) << c.what;
}

TEST(DrawRuns, DrawsWhosePlanesAreApartPassEachOtherEvenWhereTheyTouch)
{
    int plainState = 0, rockState = 0;
    const void* const plain = &plainState;
    const void* const rock = &rockState;
    // Spheres of 1 m that all overlap: only the draws' planes decide.
    auto at = [](const void* state, float x, bool apart) { return DrawPlace{state, Vec3{x, 0, 0}, 1, apart}; };
    const struct {
        const char* what;
        std::vector<DrawPlace> draws;
        std::vector<size_t> order;
    } cases[] = {
        {"a model's parts and the map's pieces in two runs",
         {at(plain, 0, true), at(rock, 0.5f, true), at(plain, 1, true), at(rock, 1.5f, true)}, {0, 2, 1, 3}},
        {"one not checked holds back what touches it", {at(plain, 0, true), at(rock, 0.5f, false), at(plain, 1, true)}, {0, 1, 2}},
        {"and is held back by what it touches", {at(plain, 0, true), at(rock, 0.5f, true), at(plain, 1, false)}, {0, 1, 2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::drawRuns(c.draws), c.order) << c.what;
}

} // namespace

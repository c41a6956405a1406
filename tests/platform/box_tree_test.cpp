// The box tree rays use for the map's pieces: it must hand over every box a segment passes
// through before its limit and nothing else, whatever way the segment runs.
#include "platform/box_tree.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

using namespace engine;

namespace {

// The plain answer: a segment is in a box where it is inside all three slabs at once.
bool crosses(Vec3 from, Vec3 delta, const Box3& b, float limit)
{
    float enter = 0, leave = limit;
    for (int a = 0; a < 3; ++a) {
        if (delta[a] == 0) {
            if (from[a] < b.min[a] || from[a] > b.max[a]) return false;
            continue;
        }
        float t0 = (b.min[a] - from[a]) / delta[a], t1 = (b.max[a] - from[a]) / delta[a];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    return enter <= leave;
}

TEST(BoxTree, HandsOverExactlyTheBoxesASegmentCrossesBeforeItsLimit)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> at(-50, 50), size(0.2f, 12), unit(-1, 1), part(0, 1);
    // 40 boxes in a heap at one spot: more than a short segment takes from the cells under it;
    // 300, more than a walk across the cells marks, go down the tree.
    for (int count : {0, 1, 2, 3, 17, 80, 40, 300}) {
        std::vector<Box3> boxes;
        for (int i = 0; i < count; ++i) {
            const Vec3 c(at(rng), at(rng) * 0.1f, at(rng)), h(size(rng), size(rng) * 0.5f, size(rng));
            boxes.push_back(count == 40 ? Box3{Vec3(-2.f - float(i) * 0.01f), Vec3(2.f + float(i) * 0.01f)} : Box3{c - h, c + h});
        }
        if (count == 80) boxes.push_back({Vec3(-55, -1, 48), Vec3(55, 8, 52)}); // a wall the length of the map
        BoxTree tree;
        tree.build(boxes);
        EXPECT_EQ(tree.empty(), boxes.empty());
        for (int k = 0; k < 400; ++k) {
            Vec3 from(at(rng), at(rng) * 0.2f, at(rng));
            Vec3 delta(unit(rng) * 80, unit(rng) * 10, unit(rng) * 80);
            // Straight down, level, and along one axis: the cases with sides of zero; then short
            // ones, as a spring looks down, which go by the cells under them, not down the tree.
            if (k % 4 == 1) delta = Vec3(0, -20, 0);
            if (k % 4 == 2) delta.y = 0;
            if (k % 4 == 3) delta = Vec3(0, 0, 90);
            if (k % 8 == 5) delta = Vec3(unit(rng) * 0.3f, -part(rng) * 3, unit(rng) * 0.3f);
            if (k % 8 == 7) delta = Vec3(unit(rng), unit(rng), unit(rng)) * 2.f;
            if (count == 40 && k % 2) from = Vec3(unit(rng), unit(rng), unit(rng)) * 3.f;
            const float limit = k % 3 == 0 ? part(rng) : 1.f;
            std::set<int> want, got;
            for (int i = 0; i < int(boxes.size()); ++i)
                if (crosses(from, delta, boxes[size_t(i)], limit)) want.insert(i);
            tree.segment(Segment(from, delta), limit, [&](int item) {
                EXPECT_TRUE(got.insert(item).second) << "item " << item << " handed over twice";
                return limit;
            });
            ASSERT_EQ(got, want) << "boxes " << count << " segment " << k;
        }
    }
}

TEST(BoxTree, AHitOnTheWayKeepsTheBoxesBeyondItOut)
{
    // A row of boxes along x; a segment through all of them that stops at the first one it meets.
    std::vector<Box3> boxes;
    for (int i = 0; i < 20; ++i) boxes.push_back({Vec3(float(i) * 4, -1, -1), Vec3(float(i) * 4 + 2, 1, 1)});
    BoxTree tree;
    tree.build(boxes);
    std::vector<int> seen;
    const float hitAt = 0.5f / 100; // inside box 0
    tree.segment(Segment(Vec3(-1, 0, 0), Vec3(100, 0, 0)), 1.f, [&](int item) {
        seen.push_back(item);
        return item == 0 ? hitAt : 1.f;
    });
    EXPECT_EQ(seen, std::vector<int>{0});
}

} // namespace

namespace {

// A vehicle's springs gather the boxes under all of them once; each spring must then be handed the
// boxes it would be handed alone, in the same order, with the same pruning by hits on the way, or
// be told to go the ordinary way having been handed none.
TEST(BoxTree, ShortSegmentsGatheredTogetherMeetWhatEachMeetsAlone)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> at(-50, 50), size(0.2f, 6), unit(-1, 1), part(0, 1);
    for (int count : {1, 5, 60, 40}) { // 40: a heap at one spot, more than a short segment takes
        std::vector<Box3> boxes;
        for (int i = 0; i < count; ++i) {
            const Vec3 c(at(rng), at(rng) * 0.05f, at(rng)), h(size(rng), size(rng) * 0.5f, size(rng));
            boxes.push_back(count == 40 ? Box3{Vec3(-2.f - float(i) * 0.01f), Vec3(2.f + float(i) * 0.01f)} : Box3{c - h, c + h});
        }
        BoxTree tree;
        tree.build(boxes);
        int together = 0, apart = 0;
        for (int k = 0; k < 300; ++k) {
            // Four ends of a vehicle somewhere, each looking down past the ground's height.
            const Vec3 centre = count == 40 ? Vec3(unit(rng), 2, unit(rng)) * 2.f : Vec3(at(rng), 3, at(rng));
            const Vec3 down = Vec3(unit(rng) * 0.2f, -4.f, unit(rng) * 0.2f) * (0.5f + part(rng));
            std::vector<Segment> ends;
            Vec3 low(INFINITY), high(-INFINITY);
            for (int e = 0; e < 4; ++e) {
                const Vec3 from = centre + Vec3(e % 2 ? 1.5f : -1.5f, 0.1f * float(e), e / 2 ? 2.f : -2.f);
                ends.emplace_back(from, down);
                low = glm::min(low, glm::min(from, from + down));
                high = glm::max(high, glm::max(from, from + down));
            }
            const BoxTree::Cells cells = tree.cellsUnder(low.x, low.z, high.x, high.z);
            std::vector<int> items, near;
            tree.itemsIn(cells, items);
            // Only those reaching into the box round the four, a hair wider, as the springs gather them.
            const Vec3 pad = Vec3(1e-2f) + 1e-5f * glm::max(glm::abs(low), glm::abs(high));
            tree.itemsNear(cells, {low - pad, high + pad}, near);
            for (const Segment& seg : ends) {
                // A hit in every third box handed over, halfway into it: later boxes beyond it drop out.
                const auto run = [&](bool gathered, const std::vector<int>& from = {}) {
                    std::vector<int> seen;
                    float limit = k % 2 ? 1.f : 0.7f;
                    const auto visit = [&](int item) {
                        seen.push_back(item);
                        float enter = 0;
                        if (item % 3 == 0 && seg.enters(boxes[std::size_t(item)], limit, enter)) limit = std::max(enter, 0.5f * limit);
                        return limit;
                    };
                    const bool took = gathered ? tree.segmentAmong(from, cells, seg, limit, visit) : true;
                    if (!gathered) tree.segment(seg, limit, visit);
                    return std::make_pair(took, seen);
                };
                const auto [took, seen] = run(true, items);
                // The boxes left out of the near ones are boxes no segment meets: the same visits.
                EXPECT_EQ(run(true, near), std::make_pair(took, seen)) << "boxes " << count << " case " << k;
                if (!took) {
                    EXPECT_TRUE(seen.empty()) << "boxes " << count << " case " << k;
                    ++apart;
                    continue;
                }
                ++together;
                EXPECT_EQ(seen, run(false).second) << "boxes " << count << " case " << k;
            }
        }
        // The short way is taken where it can be, and not where the heap crowds it.
        if (count == 40) EXPECT_GT(apart, 100);
        else EXPECT_EQ(apart, 0);
        EXPECT_GT(together, 100);
    }
}

} // namespace

// A body's compound shape: its boxes must be the physics library's own, bit for bit, or every
// seeded battle would play out differently.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/body_shape.hpp"

using engine::physics_detail::BodyShape;

namespace {

bool same(const btVector3& a, const btVector3& b) { return std::memcmp(&a, &b, 3 * sizeof(btScalar)) == 0; }

btTransform randomPlace(std::mt19937& rng, float reach)
{
    std::uniform_real_distribution<float> at(-reach, reach), turn(-3.2f, 3.2f);
    btQuaternion q;
    q.setEulerZYX(turn(rng), turn(rng), turn(rng));
    return btTransform(q, btVector3(at(rng), at(rng), at(rng)));
}

// Parts moved one at a time, or all together as a new centre of mass moves them, give the same
// tree of parts and the same boxes as the library's compound fed the same moves.
TEST(BodyShape, MovedPartsGiveTheLibrarysBoxesBitForBit)
{
    std::mt19937 rng(5);
    std::vector<std::unique_ptr<btCollisionShape>> parts;
    parts.push_back(std::make_unique<btBoxShape>(btVector3(1.2f, 0.4f, 2.f)));
    for (int k = 0; k < 6; ++k) parts.push_back(std::make_unique<btSphereShape>(0.2f + 0.07f * float(k)));
    parts.push_back(std::make_unique<btBoxShape>(btVector3(0.3f, 0.25f, 0.9f)));
    parts.push_back(std::make_unique<btCapsuleShape>(0.2f, 0.5f));
    BodyShape ours;
    btCompoundShape theirs(true, 0);
    for (auto& p : parts) {
        const btTransform at = randomPlace(rng, 2.f);
        ours.addChildShape(at, p.get());
        theirs.addChildShape(at, p.get());
    }
    const auto expectSame = [&](int step) {
        for (int k = 0; k < 4; ++k) {
            const btTransform at = randomPlace(rng, 300.f);
            btVector3 lo1, hi1, lo2, hi2, lo3, hi3;
            ours.getAabb(at, lo1, hi1);
            ours.btCompoundShape::getAabb(at, lo2, hi2);
            theirs.getAabb(at, lo3, hi3);
            ASSERT_TRUE(same(lo1, lo2) && same(hi1, hi2)) << "step " << step << ": not the library's sum";
            ASSERT_TRUE(same(lo1, lo3) && same(hi1, hi3)) << "step " << step << ": not the library's box";
        }
        for (int i = 0; i < ours.getNumChildShapes(); ++i) {
            const btDbvtVolume& a = ours.getChildList()[i].m_node->volume;
            const btDbvtVolume& b = theirs.getChildList()[i].m_node->volume;
            ASSERT_TRUE(same(a.Mins(), b.Mins()) && same(a.Maxs(), b.Maxs())) << "step " << step << ", part " << i;
        }
        ASSERT_EQ(ours.getDynamicAabbTree()->m_root->volume.Mins(), theirs.getDynamicAabbTree()->m_root->volume.Mins());
    };
    expectSame(-1);
    std::uniform_int_distribution<int> pick(0, ours.getNumChildShapes() - 1);
    for (int step = 0; step < 400; ++step) {
        if (step % 50 == 49) { // a new centre of mass: every part moves, the box is worked out at the last
            const int n = ours.getNumChildShapes();
            const btVector3 shift = randomPlace(rng, 0.5f).getOrigin();
            for (int i = 0; i < n; ++i) {
                btTransform at = ours.getChildTransform(i);
                at.setOrigin(at.getOrigin() + shift);
                ours.moveChild(i, at, i == n - 1);
                theirs.updateChildTransform(i, at, i == n - 1);
            }
        } else if (step == 200) { // a part comes off the body
            ours.removeChildShapeByIndex(3);
            theirs.removeChildShapeByIndex(3);
            theirs.recalculateLocalAabb();
            ours.recalculateLocalAabb();
            pick = std::uniform_int_distribution<int>(0, ours.getNumChildShapes() - 1);
        } else {
            const int i = pick(rng);
            const btTransform at = randomPlace(rng, 2.5f);
            ours.moveChild(i, at);
            theirs.updateChildTransform(i, at, true);
        }
        expectSame(step);
    }
    // With no parts left the box is a point where the body is.
    BodyShape empty;
    btVector3 lo, hi;
    empty.getAabb(btTransform(btQuaternion::getIdentity(), btVector3(1, 2, 3)), lo, hi);
    EXPECT_TRUE(same(lo, btVector3(1, 2, 3)) && same(hi, btVector3(1, 2, 3)));
}

} // namespace

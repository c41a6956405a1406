#pragma once
// A body's solid parts as one compound shape for the physics library. Every step the library asks
// each body for its box in the world (twice: where it is and where it is headed), and a turret
// turning on its hull moves one part; the library's own compound answers through a virtual call
// per part or per margin. This one gives the same numbers, bit for bit, for less: it keeps each
// part's box, so moving one part works the whole box out from the kept ones.
#include <btBulletCollisionCommon.h>

namespace engine {
namespace physics_detail {

ATTRIBUTE_ALIGNED16(class) BodyShape : public btCompoundShape {
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();
    BodyShape() : btCompoundShape(true, 0) {}

    // Moves one part on the body, exactly as updateChildTransform(index, at, last) would: the part,
    // its leaf in the tree of parts, and with `last` the box round all parts.
    void moveChild(int index, const btTransform& at, bool last = true);

    // The box round the parts placed at `at`, as the library's compound works it out.
    void getAabb(const btTransform& at, btVector3& aabbMin, btVector3& aabbMax) const override;

private:
    // Each part's box in the body's axes, for the parts of revision m_keptRevision.
    btAlignedObjectArray<btVector3> m_low, m_high;
    int m_keptRevision = -1;
};

} // namespace physics_detail
} // namespace engine

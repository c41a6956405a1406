#pragma once
// Private state of PhysicsWorld: the Bullet objects and our records behind every handle.
//
// Layout in Bullet: every body is one btRigidBody whose shape is a compound holding its solid
// colliders. Bullet places a rigid body at its centre of mass, so the compound children are shifted
// by -centreOfMass and the body's own pose is the rigid transform shifted back. Static solid
// colliders are plain collision objects. Every trigger is a ghost object of its own that follows
// its body; ghosts never take part in the solver.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/body_shape.hpp"
#include "platform/dynamics_world.hpp"
#include "platform/box_tree.hpp"
#include "platform/ground_contact.hpp"
#include "platform/ground_grid.hpp"
#include "platform/physics_shape_builder.hpp"
#include "platform/physics_world.hpp"

namespace engine {
namespace physics_detail {

inline btVector3 toBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 toGlm(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion toBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat toGlm(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform toBt(const Pose& p) { return btTransform(toBt(glm::normalize(p.rotation)), toBt(p.position)); }
inline Pose toPose(const btTransform& t) { return Pose{toGlm(t.getOrigin()), toGlm(t.getRotation())}; }
inline btTransform shiftBy(Vec3 offset) { return btTransform(btQuaternion::getIdentity(), toBt(offset)); }

inline bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool validPose(const Pose& p) {
    const Quat& q = p.rotation;
    return finite(p.position) && std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) &&
           glm::length(q) > 1e-6f;
}

// Broadphase groups: who may meet whom. Queries use group 1, which every mask lets through.
inline constexpr int kGroupDynamic = 1;
inline constexpr int kGroupKinematic = 2;
inline constexpr int kGroupStatic = 4;
inline constexpr int kGroupStaticTrigger = 8;
inline constexpr int kGroupBodyTrigger = 16;
inline constexpr int kMaskAll = -1;
inline constexpr int kMaskKinematic = kGroupDynamic | kGroupStaticTrigger | kGroupBodyTrigger;
inline constexpr int kMaskStatic = kGroupDynamic | kGroupBodyTrigger;
inline constexpr int kMaskStaticTrigger = kGroupDynamic | kGroupKinematic | kGroupBodyTrigger;

// What a Bullet object's user pointer refers to.
inline constexpr int kKindBody = 1;
inline constexpr int kKindCollider = 2;

inline constexpr float kDefaultFriction = 0.6f;
inline constexpr float kTouchDistance = 0.01f; // contact points closer than this count as touching
inline constexpr float kMaxRayLength = 1.0e5f;
// A sweep may sink this deep into something before it counts as a hit. Bodies resting on a mesh sit
// a hair inside it, and without this skin a sideways sweep would snag on every ground vertex.
inline constexpr float kSweepSkin = 0.01f;
inline constexpr int kMaxWarnings = 50;

struct BodyRec;

struct ColliderRec {
    ColliderId id = kNoCollider;
    BodyId body = kStaticBody;
    BuiltShape built;
    btTransform local = btTransform::getIdentity(); // relative to the body's pose, or the world pose
    bool trigger = false;
    float friction = kDefaultFriction;
    FrictionCombine combine = FrictionCombine::Average;
    std::uint64_t tag = 0;
    std::unique_ptr<btCollisionObject> object; // static solids and every trigger
    // A standing ground laid out as a grid: rays and contacts meet it through the grid, not the
    // triangle tree (its shape holds on to it).
    std::optional<GroundGrid> grid;
    // A small standing mesh (a slab, a ramp, a spire) as its triangles' corners, three each, in
    // its own axes: a ray tries each in turn, quicker than descending Bullet's tree for so few.
    std::vector<Vec3> rayTriangles;
    mutable std::vector<TrianglePlane> rayPlanes; // theirs, made by the first ray that comes near
    mutable std::optional<Box3> rayBounds; // round them, a hair wide, made by the first look that comes near
};

// Standing meshes of up to this many triangles are met by rays triangle by triangle.
inline constexpr std::size_t kSmallMeshTriangles = 24;

struct BodyRec {
    BodyId id = kStaticBody;
    std::unique_ptr<BodyShape> compound;
    std::unique_ptr<btRigidBody> rb;
    float mass = 1.f;
    float linearDrag = 0.f;
    float angularDrag = 0.05f;
    Vec3 com{0.f};
    bool kinematic = false;
    bool freezePosition = false;
    bool freezeRotation = false;
    bool gravity = true;
    std::uint64_t tag = 0;
    std::vector<ColliderRec*> solids; // in compound child order
    std::vector<ColliderRec*> triggers;
};

inline bool isGhost(const btCollisionObject* o) { return btGhostObject::upcast(o) != nullptr; }

inline BodyRec* bodyOf(const btCollisionObject* o) {
    return o->getUserIndex() == kKindBody ? static_cast<BodyRec*>(o->getUserPointer()) : nullptr;
}

// The collider behind one part of a Bullet object; `index` is the compound child for bodies.
ColliderRec* colliderAt(const btCollisionObject* o, int index);
// Same, from a collision wrapper: compound children carry their own shape and its collider.
ColliderRec* colliderAt(const btCollisionObjectWrapper* w, int index);

// What a ray or a sweep met, from Bullet's closest hit: the point, the normal, how far along
// `reach` it lies, and the collider and body behind the part that was met.
RayHit hitFrom(const btCollisionObject* o, int part, const btVector3& point, const btVector3& normal, float fraction,
               float reach);

// Bullet's default pools hold 4,096 contact manifolds and 4,096 collision algorithms, about 4 MB
// made and touched when the world is; a battle has a few hundred of each at most, and Bullet
// takes memory of its own for any beyond the pools.
inline btDefaultCollisionConstructionInfo collisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

// The slot of a table of kept answers where a question (a key of plain 32-bit words: a ray's or a
// look's numbers and bodies) is kept.
template <class Memo, std::size_t N, class Key> Memo& memoSlot(std::array<Memo, N>& table, const Key& key)
{
    std::uint32_t words[sizeof(Key) / 4];
    static_assert(sizeof(key) == sizeof(words));
    std::memcpy(words, &key, sizeof(words));
    std::uint64_t h = 0;
    for (const std::uint32_t word : words) h = (h ^ word) * 0x100000001b3ull;
    return table[(h ^ (h >> 29)) % N];
}

} // namespace physics_detail

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config{physics_detail::collisionPools()};
    physics_detail::Dispatcher dispatcher{&config};
    physics_detail::GroundContacts groundContacts{config}; // the dispatcher points to it
    btGhostPairCallback ghostPairs; // outlives the broadphase that points to it
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    physics_detail::DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::map<BodyId, std::unique_ptr<physics_detail::BodyRec>> bodies;
    // Every body by its id, none where it left (ids only grow): a look-up is one index, and the
    // game asks for bodies by id hundreds of times a step (a track's springs six times an end).
    std::vector<physics_detail::BodyRec*> bodyById;
    // The same bodies in the order of their ids, for the rays, which walk them all: a list
    // walks cheaper than the map.
    std::vector<physics_detail::BodyRec*> bodyList;
    void eraseBody(BodyId id) {
        std::erase_if(bodyList, [id](const physics_detail::BodyRec* b) { return b->id == id; });
        bodies.erase(id);
        if (id < bodyById.size()) bodyById[id] = nullptr;
    }
    std::map<ColliderId, std::unique_ptr<physics_detail::ColliderRec>> colliders;
    BuildCache* trees = nullptr; // where standing meshes' trees are kept, if anywhere
    std::vector<physics_detail::ColliderRec*> grids; // the colliders with a ground grid
    std::vector<physics_detail::ColliderRec*> triggers; // every trigger, in the order of their ids
    // The map's other solid pieces for rays, made again when one comes, goes or moves.
    mutable BoxTree rayPieces;
    mutable std::vector<const physics_detail::ColliderRec*> rayPieceList;
    mutable bool rayPiecesStale = true;
    // Rays asked again before anything in the world has moved or changed its shape get the
    // answer they had: a frame with no physics step repeats every gun's sight rays. `revision`
    // counts the calls that may move or reshape something (not those that only push or slow).
    struct RayMemo {
        struct Key {
            Vec3 origin, direction;
            float maxDistance;
            BodyId ignoreBody;
        } key;
        std::uint64_t revision = 0; // 0: empty
        std::optional<RayHit> hit;
    };
    mutable std::array<RayMemo, 64> rayMemo;
    // What a ray looks at when it is one of a batch: the grounds' axes and the bodies near the
    // batch, worked out once for all of its rays. Without one a ray works them out itself.
    struct RayScope {
        const btTransform* gridToLocal; // one for each of `grids`
        const std::vector<physics_detail::BodyRec*>* bodies; // a part of bodyList, in its order
        const std::vector<int>* pieces; // the map pieces listed in `pieceCells`, or none gathered
        BoxTree::Cells pieceCells;
    };
    struct BatchRay {
        std::size_t index; // in the caller's list
        float reach;
    };
    // Kept from batch to batch, so that a batch takes no memory.
    struct RayBatch {
        std::vector<BatchRay> rays;
        std::vector<btTransform> gridToLocal;
        std::vector<physics_detail::BodyRec*> bodies;
        std::vector<int> pieces;
    };
    mutable RayBatch rayBatch;
    // Looks, likewise.
    struct LookMemo {
        struct Key {
            Vec3 origin, direction;
            float maxDistance, clearFrom;
            BodyId target, own;
        } key;
        std::uint64_t revision = 0; // 0: empty
        Sight answer;
    };
    mutable std::array<LookMemo, 64> lookMemo;
    // The map piece that last blocked a look of one looker at one target (an index into
    // rayPieceList, -1 for none): the pair looks again each frame, mostly blocked by the same
    // piece, which is then tried before the walk over the piece grid. It only sets the order of
    // the tests, so a stale one costs one test and changes no answer.
    struct LookHint {
        BodyId target = kStaticBody, own = kStaticBody;
        int piece = -1;
        int triangle = -1; // of a mesh's, the one met
        // A segment of this pair's last walk over a ground that met nothing, in the ground's axes,
        // and how far it kept above the ground: a segment near it misses the ground as well.
        ColliderId ground = kNoCollider;
        Vec3 groundFrom{0.f}, groundTo{0.f};
        float groundClearance = -1.f;
    };
    mutable std::array<LookHint, 256> lookHints;
    std::uint64_t revision = 1;
    void moved() { ++revision; }
    BodyId nextBody = 1;
    ColliderId nextCollider = 1;
    Vec3 gravity{0.f, -9.81f, 0.f};

    using ColliderPair = std::pair<ColliderId, ColliderId>;
    std::vector<ColliderPair> touching; // solid pairs in contact after the last step, in order
    std::vector<std::pair<ColliderPair, ContactStart>> touchingNow; // kept from step to step for its room
    std::vector<TriggerStay> stays;
    std::vector<ContactStart> starts;
    mutable int warnings = 0;

    Impl();
    ~Impl();

    // Bad handles and values are reported on stderr (up to a limit) and then ignored.
    void warn(const std::string& message) const;
    physics_detail::BodyRec* body(BodyId id, const char* op) const {
        if (id < bodyById.size())
            if (physics_detail::BodyRec* b = bodyById[id]) return b;
        return missingBody(id, op);
    }
    physics_detail::BodyRec* missingBody(BodyId id, const char* op) const; // says so, and gives none
    physics_detail::ColliderRec* collider(ColliderId id, const char* op) const;

    // The pose of the body's own object, undoing the centre-of-mass shift.
    btTransform objectTransform(const physics_detail::BodyRec& b) const {
        return b.rb->getWorldTransform() * physics_detail::shiftBy(-b.com);
    }
    void syncTriggers(const physics_detail::BodyRec& b);
    void rebuildCompound(physics_detail::BodyRec& b);
    void moveCompoundChildren(physics_detail::BodyRec& b);
    void updateMassProps(physics_detail::BodyRec& b);
    void applyMotionFlags(physics_detail::BodyRec& b);
    void addToWorld(physics_detail::BodyRec& b);
    // Takes the collider out of Bullet and forgets it; the body's lists must no longer hold it.
    void destroyCollider(physics_detail::ColliderRec& c);

    // Brings the ray tree of the map's pieces up to date before a ray uses it.
    void refreshRayPieces() const;
    // The first solid thing along a ray of unit direction, worked out afresh; `scope` is the
    // set-up of the batch it belongs to, if any. The answer goes into `hit`, the caller's own slot.
    void nearestHit(Vec3 origin, Vec3 dir, float reach, BodyId ignoreBody, const RayScope* scope,
                    std::optional<RayHit>& hit) const;
    // For looks (physics_world_sight.cpp), with the tests nearestHit makes: the nearest solid body
    // part along a segment before `limit` (a fraction), and a hit of one standing piece before
    // `limit`, lowered to the hit's (a small mesh's first triangle met, another's nearest hit).
    struct BodyPartHit {
        float fraction = 1.f;
        BodyId body = kStaticBody;
        Vec3 point{0.f};
    };
    // `skip` is left out (kStaticBody leaves out none).
    bool nearestBodyPart(const btVector3& from, const btVector3& to, float limit, BodyPartHit& out,
                         BodyId skip = kStaticBody) const;
    // Whether one body has a part met before `limit`.
    bool bodyMeets(BodyId body, const btVector3& from, const btVector3& to, float limit) const;
    // `triangle`, if given, becomes the triangle met: the first met of a small mesh, the nearest
    // of a larger one (-1 for a piece of another shape).
    bool pieceHit(const physics_detail::ColliderRec& c, const btVector3& from, const btVector3& to, float& limit,
                  int* triangle = nullptr) const;
    // Whether the map (pieces and grounds) is met at a fraction of at most `upTo`: the fraction of
    // the first such hit found, not always the nearest, in `at`.
    // `hint`, if given, names the piece (and its triangle) tried first, and becomes the one found
    // to block.
    bool mapMeets(const btVector3& from, const btVector3& to, float upTo, float& at, LookHint* hint = nullptr) const;
    // A look along a ray of unit direction, worked out afresh.
    Sight freshLook(Vec3 origin, Vec3 dir, float reach, BodyId target, BodyId own, float clearFrom) const;
    void collectContactStarts();
    void collectTriggerStays();
    static void preTick(btDynamicsWorld* w, btScalar dt);
};

} // namespace engine

// The rigid-body world on Bullet: the public calls. The private state and the per-step reports
// live in physics_world_impl.
//
// Sections:
//   1. bodies
//   2. colliders
//   3. stepping
//   4. sweeps (ray casts are in physics_world_rays)
#include "platform/physics_world.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/physics_world_impl.hpp"

namespace engine {

using namespace physics_detail;

namespace {

// Judges what a swept shape meets and keeps the nearest hit. One collector serves all the convex
// parts of a body, so the best fraction found for one part carries over to the next and a later
// part must come nearer to replace it.
struct SweepCollector : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* self = nullptr;
    btVector3 direction{0, 0, 0};
    int part = -1;
    const PhysicsWorld::SweepPick* pick = nullptr; // when set, only what it picks is swept against
    bool firstWillDo = false; // any hit answers: the first kept ends the sweep
    SweepCollector() : ClosestConvexResultCallback(btVector3(0, 0, 0), btVector3(0, 0, 0)) {}
    // Runs before the costly cast: the swept body itself, ghosts (triggers) and objects the pick
    // turns down are dropped here, and what is left still has to pass Bullet's own group and mask
    // test.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self || isGhost(o)) return false;
        if (pick && !picked(o)) return false;
        return ClosestConvexResultCallback::needsCollision(proxy);
    }
    // A body is put to the pick as its id with kNoCollider, a map collider as kStaticBody with its
    // own id. The pick therefore judges a body as a whole and cannot tell its parts apart.
    bool picked(const btCollisionObject* o) const {
        if (const BodyRec* b = bodyOf(o)) return (*pick)(b->id, kNoCollider);
        if (o->getUserIndex() == kKindCollider) return (*pick)(kStaticBody, static_cast<const ColliderRec*>(o->getUserPointer())->id);
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // The comparison with the travel needs a world-space normal, so a local one is turned by
        // the hit object's rotation. Moving along (1,0,0), ground with normal (0,1,0) gives 0 and
        // is passed over, while a wall with normal (-1,0,0) gives -1 and is kept.
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Something already touched and not headed into (the ground under a body swept sideways)
        // is not in the way.
        if (n.dot(direction) > -1e-3f) return m_closestHitFraction;
        // Recorded only once the hit has passed the direction test, so the part belongs to the hit
        // being kept. -1 stands for a hit that came without shape information.
        part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const btScalar kept = ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
        if (!firstWillDo) return kept;
        // Bullet asks nothing more of a sweep whose nearest hit lies at its start.
        m_closestHitFraction = 0;
        // A fraction of 0 still counts for hasHit, which asks for less than 1. The real distance
        // is lost by this, so the mode suits yes-or-no questions and not a sweep that reports
        // where it hit.
        return 0;
    }
};

} // namespace

namespace {

// The triangles a small mesh's shape keeps (the shape builder drops the same bad ones), or none
// for a mesh too big to be worth trying triangle by triangle.
std::vector<Vec3> smallMeshTriangles(const ShapeDesc& shape) {
    // Three corners in a row make one triangle, with the indices already resolved, so the result
    // can be walked without the mesh.
    std::vector<Vec3> out;
    const auto& v = shape.points;
    const auto& idx = shape.indices;
    // Leftover indices that do not fill a triangle are ignored: with 7 indices the loop runs for 0
    // and 3 and stops at 6. Adding 2 to i, rather than taking 2 from the size, keeps an empty list
    // from wrapping around.
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size()) continue;
        const Vec3 a = v[idx[i]], b = v[idx[i + 1]], c = v[idx[i + 2]];
        // The length of the cross product is twice the triangle's area, so this drops slivers and
        // triangles with repeated corners, which have no usable normal.
        if (!finite(a) || !finite(b) || !finite(c) || glm::length(glm::cross(b - a, c - a)) <= 1e-12f) continue;
        // Tested before inserting, so a mesh with exactly kSmallMeshTriangles good triangles is
        // still returned and one more empties the answer. Bad triangles do not count toward the
        // limit.
        if (out.size() >= 3 * kSmallMeshTriangles) return {};
        out.insert(out.end(), {a, b, c});
    }
    return out;
}

} // namespace

PhysicsWorld::PhysicsWorld() : m_impl(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, because the unique_ptr has to be able to delete it.
PhysicsWorld::~PhysicsWorld() = default;

// ---------------------------------------------------------------------------------------------
// 1. bodies
// ---------------------------------------------------------------------------------------------
BodyId PhysicsWorld::createBody(const BodyDesc& desc) {
    // Calls that add, remove or place bodies and colliders, and the step itself, announce it to
    // the private state first, before their arguments are checked. Calls that merely set velocity,
    // force, drag or friction do not.
    m_impl->moved();
    Impl& w = *m_impl;
    auto rec = std::make_unique<BodyRec>();
    rec->id = w.nextBody++;
    rec->mass = desc.mass;
    // Written as a negated "finite and positive" so that NaN, infinity, zero and negative values
    // all land here. Bad values in a description are replaced and warned about, so the caller
    // still gets a usable body.
    if (!(std::isfinite(desc.mass) && desc.mass > 0.f)) {
        w.warn("createBody: mass " + std::to_string(desc.mass) + " is not positive, using 1");
        rec->mass = 1.f;
    }
    auto cleanDrag = [&](float d, const char* what) {
        if (std::isfinite(d) && d >= 0.f) return d;
        w.warn(std::string("createBody: ") + what + " drag " + std::to_string(d) + " is invalid, using 0");
        return 0.f;
    };
    rec->linearDrag = cleanDrag(desc.linearDrag, "linear");
    rec->angularDrag = cleanDrag(desc.angularDrag, "angular");
    rec->com = finite(desc.centerOfMass) ? desc.centerOfMass : Vec3(0.f);
    if (!finite(desc.centerOfMass)) w.warn("createBody: centre of mass is not finite, using the origin");
    rec->kinematic = desc.kinematic;
    rec->freezePosition = desc.freezePosition;
    rec->freezeRotation = desc.freezeRotation;
    rec->gravity = desc.useGravity;
    rec->tag = desc.userTag;
    Pose pose = desc.pose;
    if (!validPose(pose)) {
        w.warn("createBody: pose is not valid, using the origin");
        pose = Pose{};
    }

    rec->compound = std::make_unique<BodyShape>();
    // The body starts with an empty compound and no inertia; addCollider fills in the parts and
    // recomputes the mass properties. There is no motion state (the null), so poses are written
    // straight onto the rigid body.
    btRigidBody::btRigidBodyConstructionInfo info(rec->mass, nullptr, rec->compound.get(), btVector3(0, 0, 0));
    info.m_friction = kDefaultFriction;
    rec->rb = std::make_unique<btRigidBody>(info);
    rec->rb->setUserIndex(kKindBody);
    // The record lives on the heap, so this pointer and those in bodyList and bodyById stay good
    // when its unique_ptr is moved into the map below.
    rec->rb->setUserPointer(rec.get());
    rec->rb->setSleepingThresholds(0.05f, 0.05f);
    // Bullet places a body by its centre of mass, so the pose is shifted by the offset in the
    // body's own axes. An unrotated pose at (5,0,0) with the centre at (0,1,0) puts the Bullet
    // body at (5,1,0).
    const btTransform t = toBt(pose) * shiftBy(rec->com);
    rec->rb->setWorldTransform(t);
    // Bullet derives a kinematic body's velocity from the difference between these two transforms;
    // starting them equal keeps the placement itself from counting as movement.
    rec->rb->setInterpolationWorldTransform(t);
    w.applyMotionFlags(*rec);
    w.addToWorld(*rec);
    // Taken out now because rec is empty once it has been moved into the map.
    const BodyId id = rec->id;
    w.bodyList.push_back(rec.get()); // ids only grow, so the list stays in their order
    // The table is indexed by the id itself, so it must reach id + 1 entries; slots without a body
    // hold null.
    if (w.bodyById.size() <= id) w.bodyById.resize(std::size_t(id) + 1, nullptr);
    w.bodyById[id] = rec.get();
    w.bodies.emplace(id, std::move(rec));
    return id;
}

void PhysicsWorld::destroyBody(BodyId id) {
    m_impl->moved();
    Impl& w = *m_impl;
    BodyRec* b = w.body(id, "destroyBody");
    if (!b) return;
    // Leaves the Bullet world before its colliders and their shapes are destroyed, so the world
    // does not hold a body whose shape is gone.
    w.world.removeRigidBody(b->rb.get());
    // The parts are copied and the body's own lists emptied first, so the loop runs over a list
    // nothing else changes and the body no longer points at colliders being destroyed.
    std::vector<ColliderRec*> parts = b->solids;
    parts.insert(parts.end(), b->triggers.begin(), b->triggers.end());
    b->solids.clear();
    b->triggers.clear();
    for (ColliderRec* c : parts) w.destroyCollider(*c);
    w.eraseBody(id);
}

bool PhysicsWorld::hasBody(BodyId id) const { return m_impl->bodies.count(id) != 0; }

Pose PhysicsWorld::bodyPose(BodyId id) const {
    const BodyRec* b = m_impl->body(id, "bodyPose");
    // Gives the pose the caller set, not Bullet's transform, which sits at the centre of mass. An
    // unknown body gives the identity pose.
    return b ? toPose(m_impl->objectTransform(*b)) : Pose{};
}

// A jump rather than a movement: both transforms are set, so a kinematic body gains no velocity
// from it. A dynamic body keeps the velocity it had.
void PhysicsWorld::setBodyPose(BodyId id, const Pose& pose) {
    m_impl->moved();
    Impl& w = *m_impl;
    BodyRec* b = w.body(id, "setBodyPose");
    if (!b) return;
    if (!validPose(pose)) return w.warn("setBodyPose: pose is not valid, body left where it was");
    const btTransform t = toBt(pose) * shiftBy(b->com);
    b->rb->setWorldTransform(t);
    b->rb->setInterpolationWorldTransform(t);
    b->rb->activate(true);
    // The body moved outside a step, so its box and its triggers are brought along at once instead
    // of waiting for the next one.
    w.world.refreshBox(b->rb.get());
    w.syncTriggers(*b);
}

void PhysicsWorld::moveKinematic(BodyId id, const Pose& pose) {
    m_impl->moved();
    Impl& w = *m_impl;
    BodyRec* b = w.body(id, "moveKinematic");
    if (!b) return;
    // A dynamic body has no target to move toward, so for it the call becomes a plain jump.
    if (!b->kinematic) return setBodyPose(id, pose);
    if (!validPose(pose)) return w.warn("moveKinematic: pose is not valid, body left where it was");
    // Only the target changes; Bullet derives the velocity from the last step's pose.
    b->rb->setWorldTransform(toBt(pose) * shiftBy(b->com));
    w.world.refreshBox(b->rb.get());
    w.syncTriggers(*b);
}

Vec3 PhysicsWorld::velocity(BodyId id) const {
    const BodyRec* b = m_impl->body(id, "velocity");
    return b ? toGlm(b->rb->getLinearVelocity()) : Vec3(0.f);
}

void PhysicsWorld::setVelocity(BodyId id, Vec3 v) {
    BodyRec* b = m_impl->body(id, "setVelocity");
    // A kinematic body's velocity follows from how it is moved, so setting one, or pushing it with
    // a force, is silently ignored here and in the calls below.
    if (!b || b->kinematic) return;
    if (!finite(v)) return m_impl->warn("setVelocity: velocity is not finite");
    // The factor scales the velocity axis by axis, so an axis whose factor is 0 gets no speed even
    // when the caller asks for it.
    b->rb->setLinearVelocity(toBt(v) * b->rb->getLinearFactor());
    // Bullet does not move a sleeping body, so without waking it the new velocity would have no
    // effect.
    b->rb->activate(true);
}

Vec3 PhysicsWorld::angularVelocity(BodyId id) const {
    const BodyRec* b = m_impl->body(id, "angularVelocity");
    return b ? toGlm(b->rb->getAngularVelocity()) : Vec3(0.f);
}

void PhysicsWorld::setAngularVelocity(BodyId id, Vec3 v) {
    BodyRec* b = m_impl->body(id, "setAngularVelocity");
    if (!b || b->kinematic) return;
    if (!finite(v)) return m_impl->warn("setAngularVelocity: angular velocity is not finite");
    b->rb->setAngularVelocity(toBt(v) * b->rb->getAngularFactor());
    b->rb->activate(true);
}

void PhysicsWorld::addForce(BodyId id, Vec3 force, Space space) {
    BodyRec* b = m_impl->body(id, "addForce");
    if (!b || b->kinematic) return;
    if (!finite(force)) return m_impl->warn("addForce: force is not finite");
    btVector3 f = toBt(force);
    // The shift to the centre of mass does not rotate, so Bullet's rotation is also the body's
    // own. With the body turned a quarter about +y, a local (0,0,1) pushes along world (1,0,0).
    if (space == Space::Local) f = quatRotate(b->rb->getWorldTransform().getRotation(), f);
    // Forces add up on the body until the next step uses them and Bullet clears them, so a lasting
    // push has to be given again before each step.
    b->rb->applyCentralForce(f);
    b->rb->activate(true);
}

void PhysicsWorld::addTorque(BodyId id, Vec3 torque, Space space) {
    BodyRec* b = m_impl->body(id, "addTorque");
    if (!b || b->kinematic) return;
    if (!finite(torque)) return m_impl->warn("addTorque: torque is not finite");
    btVector3 t = toBt(torque);
    if (space == Space::Local) t = quatRotate(b->rb->getWorldTransform().getRotation(), t);
    b->rb->applyTorque(t);
    b->rb->activate(true);
}

void PhysicsWorld::addForceAtPosition(BodyId id, Vec3 force, Vec3 worldPoint) {
    BodyRec* b = m_impl->body(id, "addForceAtPosition");
    if (!b || b->kinematic) return;
    if (!finite(force)) return m_impl->warn("addForceAtPosition: force is not finite");
    b->rb->applyCentralForce(toBt(force));
    // The push acts in full on the centre, and its arm adds the turn. A force of (0,0,10) applied
    // 2 units along x from the centre gives a torque of (0,-20,0).
    const Vec3 torque = glm::cross(worldPoint - toGlm(b->rb->getCenterOfMassPosition()), force);
    // The point is checked through the torque it yields. When that is not finite the turn is
    // dropped, but the central force given above stays.
    if (finite(torque)) b->rb->applyTorque(toBt(torque));
    else m_impl->warn("addForceAtPosition: point is not finite");
    b->rb->activate(true);
}

Vec3 PhysicsWorld::pointVelocity(BodyId id, Vec3 worldPoint) const {
    const BodyRec* b = m_impl->body(id, "pointVelocity");
    if (!b) return Vec3(0.f);
    // The spin adds its cross product with the arm from the centre of mass: turning at (0,2,0), a
    // point 3 units along x moves by (0,0,-6) on top of the body's own velocity.
    return toGlm(b->rb->getLinearVelocity()) +
           glm::cross(toGlm(b->rb->getAngularVelocity()), worldPoint - toGlm(b->rb->getCenterOfMassPosition()));
}

void PhysicsWorld::addExplosionForce(BodyId id, float force, Vec3 centre, float radius, float upwardsModifier) {
    BodyRec* b = m_impl->body(id, "addExplosionForce");
    if (!b || b->kinematic) return;
    if (!std::isfinite(force) || !finite(centre) || !std::isfinite(radius) || !std::isfinite(upwardsModifier))
        return m_impl->warn("addExplosionForce: arguments are not finite");
    const btVector3 com = b->rb->getCenterOfMassPosition();
    const float dist = (com - toBt(centre)).length();
    // The negated test also guards the division by radius further down. Reach is measured from the
    // true blast centre, not from the lowered point that sets the direction.
    if (!(radius > 0.f) || dist > radius) return;
    // The push comes from a point below the blast, which tilts it upward.
    btVector3 dir = com - toBt(centre - Vec3(0.f, upwardsModifier, 0.f));
    // A body sitting exactly on the lowered point has no direction to normalize and is thrown
    // straight up.
    dir = dir.length2() > 1e-12f ? dir.normalized() : btVector3(0, 1, 0);
    // An impulse, so the velocity changes at once whatever the time step, and without spin since
    // it acts on the centre. It fades linearly to zero at the edge: force 100 at distance 4 of
    // radius 10 gives 60.
    b->rb->applyCentralImpulse(dir * (force * (1.f - dist / radius)));
    b->rb->activate(true);
}

void PhysicsWorld::setCenterOfMass(BodyId id, Vec3 local) {
    m_impl->moved();
    Impl& w = *m_impl;
    BodyRec* b = w.body(id, "setCenterOfMass");
    if (!b) return;
    if (!finite(local)) return w.warn("setCenterOfMass: offset is not finite");
    if (local == b->com) return;
    // The body's pose and the old centre must be read before com changes, because the pose is
    // worked out from Bullet's transform and com together. The pose stays put while the centre
    // moves inside it.
    const btTransform object = w.objectTransform(*b);
    const btVector3 oldCom = b->rb->getCenterOfMassPosition();
    b->com = local;
    // Parts are placed in the compound relative to the centre of mass, so they have to shift the
    // other way to stay where they are in the world.
    w.moveCompoundChildren(*b);
    const btTransform t = object * shiftBy(local);
    b->rb->setWorldTransform(t);
    b->rb->setInterpolationWorldTransform(t);
    // The new centre moves with the spinning body, so its velocity differs from the old one's.
    if (!b->kinematic)
        b->rb->setLinearVelocity(b->rb->getLinearVelocity() + b->rb->getAngularVelocity().cross(t.getOrigin() - oldCom));
    // The inertia depends on where the centre lies among the parts, so this follows the move of
    // the compound's children.
    w.updateMassProps(*b);
    w.world.refreshBox(b->rb.get());
}

Vec3 PhysicsWorld::centerOfMass(BodyId id) const {
    const BodyRec* b = m_impl->body(id, "centerOfMass");
    return b ? b->com : Vec3(0.f);
}

Vec3 PhysicsWorld::worldCenterOfMass(BodyId id) const {
    const BodyRec* b = m_impl->body(id, "worldCenterOfMass");
    return b ? toGlm(b->rb->getCenterOfMassPosition()) : Vec3(0.f);
}

void PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
    m_impl->moved();
    Impl& w = *m_impl;
    BodyRec* b = w.body(id, "setKinematic");
    if (!b || b->kinematic == kinematic) return;
    // The broadphase groups depend on it, so the body re-enters the world.
    w.world.removeRigidBody(b->rb.get());
    // Changed while the body is out of the world, since the flags and groups it re-enters with
    // follow from it.
    b->kinematic = kinematic;
    w.applyMotionFlags(*b);
    b->rb->setLinearVelocity(btVector3(0, 0, 0));
    b->rb->setAngularVelocity(btVector3(0, 0, 0));
    // Levels the two transforms, so that a body just made kinematic does not read an old
    // difference between them as velocity.
    b->rb->setInterpolationWorldTransform(b->rb->getWorldTransform());
    w.addToWorld(*b);
}

bool PhysicsWorld::isKinematic(BodyId id) const {
    const BodyRec* b = m_impl->body(id, "isKinematic");
    return b && b->kinematic;
}

void PhysicsWorld::setFreezePosition(BodyId id, bool frozen) {
    m_impl->moved();
    BodyRec* b = m_impl->body(id, "setFreezePosition");
    if (!b) return;
    b->freezePosition = frozen;
    m_impl->applyMotionFlags(*b);
}

void PhysicsWorld::setFreezeRotation(BodyId id, bool frozen) {
    m_impl->moved();
    BodyRec* b = m_impl->body(id, "setFreezeRotation");
    if (!b) return;
    b->freezeRotation = frozen;
    m_impl->applyMotionFlags(*b);
}

void PhysicsWorld::setMass(BodyId id, float mass) {
    m_impl->moved();
    BodyRec* b = m_impl->body(id, "setMass");
    if (!b) return;
    if (!(std::isfinite(mass) && mass > 0.f)) return m_impl->warn("setMass: mass " + std::to_string(mass) + " is not positive");
    b->mass = mass;
    m_impl->updateMassProps(*b);
    // Bullet keeps gravity as a force, acceleration times mass, so it is set again once the new
    // mass is in place: mass 2 under -9.81 needs -19.62.
    b->rb->setGravity(b->gravity ? toBt(m_impl->gravity) : btVector3(0, 0, 0));
}

float PhysicsWorld::mass(BodyId id) const {
    const BodyRec* b = m_impl->body(id, "mass");
    return b ? b->mass : 0.f;
}

void PhysicsWorld::setDrag(BodyId id, float linearDrag, float angularDrag) {
    BodyRec* b = m_impl->body(id, "setDrag");
    if (!b) return;
    // Both values must be good or neither is taken. Unlike createBody, which replaces bad drag
    // with 0, this leaves the old drag in place.
    if (!(std::isfinite(linearDrag) && linearDrag >= 0.f && std::isfinite(angularDrag) && angularDrag >= 0.f))
        return m_impl->warn("setDrag: drag must be zero or positive");
    b->linearDrag = linearDrag;
    b->angularDrag = angularDrag;
}

void PhysicsWorld::setUseGravity(BodyId id, bool useGravity) {
    BodyRec* b = m_impl->body(id, "setUseGravity");
    if (!b) return;
    // Remembered in the record because setMass and setGravity consult it when they hand gravity to
    // the body again.
    b->gravity = useGravity;
    b->rb->setGravity(useGravity ? toBt(m_impl->gravity) : btVector3(0, 0, 0));
    b->rb->activate(true);
}

std::uint64_t PhysicsWorld::bodyTag(BodyId id) const {
    const BodyRec* b = m_impl->body(id, "bodyTag");
    return b ? b->tag : 0;
}

// ---------------------------------------------------------------------------------------------
// 2. colliders
// ---------------------------------------------------------------------------------------------
void PhysicsWorld::keepTreesIn(BuildCache* trees) { m_impl->trees = trees; }

ColliderId PhysicsWorld::addCollider(BodyId bodyId, const ShapeDesc& shape, const Pose& localPose, bool isTrigger,
                                     float dynamicFriction, std::uint64_t userTag) {
    m_impl->moved();
    Impl& w = *m_impl;
    BodyRec* b = nullptr;
    // Beyond this line a null b means the collider belongs to the map; an unknown body has already
    // ended the call.
    if (bodyId != kStaticBody && !(b = w.body(bodyId, "addCollider"))) return kNoCollider;
    Pose pose = localPose;
    if (!validPose(pose)) {
        w.warn("addCollider: pose is not valid, using the body's origin");
        pose = Pose{};
    }
    if (!(std::isfinite(dynamicFriction) && dynamicFriction >= 0.f)) {
        w.warn("addCollider: friction " + std::to_string(dynamicFriction) + " is invalid, using 0.6");
        dynamicFriction = kDefaultFriction;
    }
    // Held on the heap from the start: the shape, the collision object and the lists below take
    // the record's address before the map takes ownership, and that address must not change.
    auto rec = std::make_unique<ColliderRec>();
    ColliderRec& c = *rec;
    // A standing ground laid out as a grid: rays and contacts meet it through the grid.
    if (!b && !isTrigger && shape.kind == ShapeDesc::Kind::Mesh) c.grid = GroundGrid::of(shape.points, shape.indices);
    std::string problem;
    // A mesh on a body is built as a convex hull, triggers included. The grid is passed by its
    // address inside the record, which keeps it next to the shape that reads from it.
    BuiltShape built = PhysicsShapeBuilder::build(shape, b != nullptr, problem, c.grid ? &*c.grid : nullptr, w.trees);
    if (!problem.empty()) w.warn("addCollider: " + problem);
    // Nothing has been registered and no id used up yet, so giving up here leaves the world as it
    // was. A message alone does not mean failure, as the shape may have been repaired.
    if (!built.shape) return kNoCollider;
    // Without a triangle store the result is not a triangle mesh, so the grid must not stand in
    // for it.
    if (!built.triangles) c.grid.reset();

    c.id = w.nextCollider++;
    c.body = bodyId;
    c.built = std::move(built);
    c.built.shape->setUserPointer(&c);
    c.local = toBt(pose);
    c.trigger = isTrigger;
    c.friction = dynamicFriction;
    c.tag = userTag;

    if (isTrigger) {
        c.object = std::make_unique<btGhostObject>();
        c.object->setCollisionFlags(c.object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    } else if (!b) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionFlags(c.object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
        c.object->setFriction(dynamicFriction);
    }
    // A solid collider on a body has no object of its own; it exists in Bullet as a child of the
    // body's compound. Code that touches object must allow for null.
    if (c.object) {
        c.object->setCollisionShape(c.built.shape.get());
        c.object->setUserIndex(kKindCollider);
        c.object->setUserPointer(&c);
        // A map collider has no parent, so its local pose is already its world pose.
        c.object->setWorldTransform(b ? w.objectTransform(*b) * c.local : c.local);
    }

    if (isTrigger && b) {
        w.world.addCollisionObject(c.object.get(), kGroupBodyTrigger, kMaskAll);
        b->triggers.push_back(&c);
    } else if (isTrigger) {
        w.world.addCollisionObject(c.object.get(), kGroupStaticTrigger, kMaskStaticTrigger);
    } else if (b) {
        b->solids.push_back(&c);
        // The order matters: the mass properties and the box are worked out from the compound, so
        // it has to contain the new part first.
        w.rebuildCompound(*b);
        w.updateMassProps(*b);
        w.world.refreshBox(b->rb.get());
        b->rb->activate(true);
    } else {
        w.world.addCollisionObject(c.object.get(), kGroupStatic, kMaskStatic);
        // A standing solid mesh is kept either as a grid or as a short triangle list, not both;
        // the list stays empty when the mesh is too big.
        if (c.grid) w.grids.push_back(&c);
        else if (shape.kind == ShapeDesc::Kind::Mesh) c.rayTriangles = smallMeshTriangles(shape);
        // Resting, as Bullet keeps its own static bodies: skipped by the bounds update of each step.
        c.object->setActivationState(ISLAND_SLEEPING);
        // A sleeping object is passed over by the regular bounds update, so its box has to be set
        // by hand here and again whenever it is moved.
        w.world.refreshBox(c.object.get());
        w.rayPiecesStale = true;
    }
    const ColliderId id = c.id;
    if (isTrigger) w.triggers.push_back(&c); // ids only grow, so the list stays in their order
    w.colliders.emplace(id, std::move(rec));
    return id;
}

void PhysicsWorld::removeCollider(ColliderId id) {
    m_impl->moved();
    Impl& w = *m_impl;
    ColliderRec* c = w.collider(id, "removeCollider");
    if (!c) return;
    if (c->body != kStaticBody) {
        if (BodyRec* b = w.body(c->body, "removeCollider")) {
            auto drop = [c](std::vector<ColliderRec*>& list) { list.erase(std::remove(list.begin(), list.end(), c), list.end()); };
            drop(b->triggers);
            // The compound still refers to the shape, so it is rebuilt without this part before
            // destroyCollider runs. A trigger is not in the compound and changes neither mass nor
            // box.
            if (!c->trigger) {
                drop(b->solids);
                w.rebuildCompound(*b);
                w.updateMassProps(*b);
                w.world.refreshBox(b->rb.get());
                b->rb->activate(true);
            }
        }
    }
    w.destroyCollider(*c);
}

bool PhysicsWorld::hasCollider(ColliderId id) const { return m_impl->colliders.count(id) != 0; }

void PhysicsWorld::setFriction(ColliderId id, float dynamicFriction) {
    Impl& w = *m_impl;
    ColliderRec* c = w.collider(id, "setFriction");
    if (!c) return;
    // Zero is allowed. A bad value leaves the old friction in place, whereas addCollider falls
    // back to the default.
    if (!(std::isfinite(dynamicFriction) && dynamicFriction >= 0.f))
        return w.warn("setFriction: friction " + std::to_string(dynamicFriction) + " is invalid");
    c->friction = dynamicFriction;
    // A body at rest must wake up to feel the new grip.
    if (c->body != kStaticBody)
        if (BodyRec* b = w.body(c->body, "setFriction")) b->rb->activate(true);
}

float PhysicsWorld::friction(ColliderId id) const {
    const ColliderRec* c = m_impl->collider(id, "friction");
    return c ? c->friction : 0.f;
}

void PhysicsWorld::setFrictionCombine(ColliderId id, FrictionCombine mode) {
    if (ColliderRec* c = m_impl->collider(id, "setFrictionCombine")) c->combine = mode;
}

void PhysicsWorld::setColliderLocalPose(ColliderId id, const Pose& localPose) {
    m_impl->moved();
    Impl& w = *m_impl;
    ColliderRec* c = w.collider(id, "setColliderLocalPose");
    if (!c) return;
    if (c->body == kStaticBody) return setStaticColliderPose(id, localPose);
    if (!validPose(localPose)) return w.warn("setColliderLocalPose: pose is not valid");
    BodyRec* b = w.body(c->body, "setColliderLocalPose");
    if (!b) return;
    // A body moved by hand touches every collider object below it without moving one on the body
    // (a hover levelling itself each step): the same place again changes nothing, and rebuilding
    // the body's compound for each of its colliders would cost more than the step.
    const btTransform next = toBt(localPose);
    // The limits are 0.00001 units and under a thousandth of a radian. The absolute value is
    // needed because q and -q are the same rotation. The stored pose is left alone on this path,
    // so tiny moves add up until they pass the limit.
    if ((next.getOrigin() - c->local.getOrigin()).length2() < 1e-10f &&
        std::abs(next.getRotation().dot(c->local.getRotation())) > 1.0f - 1e-7f)
        return;
    c->local = next;
    if (c->trigger) {
        w.syncTriggers(*b);
    } else {
        // Only this part moves; the body's other parts keep their places in the compound.
        const auto at = std::find(b->solids.begin(), b->solids.end(), c);
        // Relies on the compound's children being in the same order as solids. A part at (1,0,0)
        // on a body with its centre at (0,1,0) goes to (1,-1,0) in the compound.
        b->compound->moveChild(int(at - b->solids.begin()), shiftBy(-b->com) * c->local);
        w.world.refreshBox(b->rb.get());
        b->rb->activate(true);
    }
}

Pose PhysicsWorld::colliderWorldPose(ColliderId id) const {
    const Impl& w = *m_impl;
    const ColliderRec* c = w.collider(id, "colliderWorldPose");
    if (!c) return Pose{};
    // Triggers and map colliders carry their own transform; a solid part on a body is worked out
    // from the body's pose instead.
    if (c->object) return toPose(c->object->getWorldTransform());
    const BodyRec* b = w.body(c->body, "colliderWorldPose");
    return b ? toPose(w.objectTransform(*b) * c->local) : Pose{};
}

void PhysicsWorld::setStaticColliderPose(ColliderId id, const Pose& worldPose) {
    m_impl->moved();
    Impl& w = *m_impl;
    ColliderRec* c = w.collider(id, "setStaticColliderPose");
    if (!c) return;
    if (c->body != kStaticBody)
        return w.warn("setStaticColliderPose: collider " + std::to_string(id) + " belongs to a body; move the body instead");
    if (!validPose(worldPose)) return w.warn("setStaticColliderPose: pose is not valid");
    c->local = toBt(worldPose);
    c->object->setWorldTransform(c->local);
    w.world.refreshBox(c->object.get());
    // Triggers are left out, since adding one to the map does not mark the ray pieces stale
    // either.
    if (!c->trigger) w.rayPiecesStale = true;
    // Bodies resting on a moving map piece must wake up to notice it.
    btVector3 lo, hi;
    c->object->getCollisionShape()->getAabb(c->local, lo, hi);
    // Half a unit of margin catches bodies that rest on the piece or just above it: with its top
    // at 1, a body whose box begins at 1.2 is woken.
    lo -= btVector3(0.5f, 0.5f, 0.5f);
    hi += btVector3(0.5f, 0.5f, 0.5f);
    for (auto& [bid, b] : w.bodies) {
        btVector3 blo, bhi;
        b->rb->getAabb(blo, bhi);
        if (TestAabbAgainstAabb2(lo, hi, blo, bhi)) b->rb->activate(true);
    }
}

BodyId PhysicsWorld::colliderBody(ColliderId id) const {
    const ColliderRec* c = m_impl->collider(id, "colliderBody");
    return c ? c->body : kStaticBody;
}

std::uint64_t PhysicsWorld::colliderTag(ColliderId id) const {
    const ColliderRec* c = m_impl->collider(id, "colliderTag");
    return c ? c->tag : 0;
}

bool PhysicsWorld::isTrigger(ColliderId id) const {
    const ColliderRec* c = m_impl->collider(id, "isTrigger");
    return c && c->trigger;
}

// ---------------------------------------------------------------------------------------------
// 3. stepping
// ---------------------------------------------------------------------------------------------
void PhysicsWorld::setGravity(Vec3 g) {
    Impl& w = *m_impl;
    if (!finite(g)) return w.warn("setGravity: gravity is not finite");
    w.gravity = g;
    w.world.setGravity(toBt(g));
    // Must follow the world's own setGravity, which hands the new value to awake bodies regardless
    // of their gravity flag and passes over sleeping ones. This loop puts both right.
    for (auto& [id, b] : w.bodies) {
        b->rb->setGravity(b->gravity ? toBt(g) : btVector3(0, 0, 0));
        b->rb->activate(true);
    }
}

Vec3 PhysicsWorld::gravity() const { return m_impl->gravity; }

void PhysicsWorld::step(float dt) {
    m_impl->moved();
    Impl& w = *m_impl;
    // Emptied before the time step is checked, so a refused step reports nothing rather than
    // repeating the previous step's events.
    w.stays.clear();
    w.starts.clear();
    if (!(std::isfinite(dt) && dt > 0.f)) return w.warn("step: time step " + std::to_string(dt) + " is not positive");
    // One step of exactly dt: the caller owns the fixed-rate accumulator.
    w.world.stepSimulation(dt, 0, dt);
    // Triggers on bodies are separate objects that Bullet does not carry along, so they are placed
    // after the bodies have moved and before the overlaps are searched.
    for (auto& [id, b] : w.bodies) w.syncTriggers(*b);
    // Overlaps are judged where things ended up, not where the step began.
    w.world.updateAabbs();
    w.world.computeOverlappingPairs();
    w.collectContactStarts();
    w.collectTriggerStays();
}

// Both lists are refilled by each step, so a caller that needs the entries longer must copy them.
const std::vector<TriggerStay>& PhysicsWorld::triggerStays() const { return m_impl->stays; }
const std::vector<ContactStart>& PhysicsWorld::contactStarts() const { return m_impl->starts; }

// ---------------------------------------------------------------------------------------------
// 4. sweeps
// ---------------------------------------------------------------------------------------------
namespace {

// The body a sweep moves and its travel, or none (warned about) for arguments no sweep can take.
// (The world's private state comes in as W.)
template <class W> const BodyRec* sweptBody(const W& w, BodyId id, Vec3 direction, float distance, btVector3& travel) {
    const BodyRec* b = w.body(id, "sweep");
    if (!b) return nullptr;
    if (!finite(direction) || !std::isfinite(distance)) {
        w.warn("sweep: arguments are not finite");
        return nullptr;
    }
    const float len = glm::length(direction);
    // Guards the division below; the direction need not be of unit length, but it must have one.
    if (len < 1e-9f) {
        w.warn("sweep: direction has no length");
        return nullptr;
    }
    // A zero or negative distance is no mistake, just a sweep that meets nothing, so there is no
    // warning.
    if (!(distance > 0.f)) return nullptr;
    // Direction (0,0,2) with distance 10 gives a travel of (0,0,10).
    travel = toBt(direction / len * distance);
    return b;
}

// Casts each convex part of the body along the travel into one collector.
template <class W> void sweepParts(const W& w, const BodyRec& b, const btVector3& travel, SweepCollector& cb) {
    const btTransform object = w.objectTransform(b);
    cb.self = b.rb.get();
    cb.direction = travel.normalized();
    for (const ColliderRec* c : b.solids) {
        // Bullet can cast convex shapes only, so a part of another kind takes no part in the
        // sweep.
        if (!c->built.shape->isConvex()) continue;
        const btTransform from = object * c->local;
        // Start and end differ in position alone: the body is swept without turning.
        btTransform to = from;
        to.setOrigin(from.getOrigin() + travel);
        w.world.convexSweepTest(static_cast<const btConvexShape*>(c->built.shape.get()), from, to, cb, kSweepSkin);
        // With one hit enough, the remaining parts need not be cast.
        if (cb.firstWillDo && cb.hasHit()) return;
    }
}

} // namespace

std::optional<SweepHit> PhysicsWorld::sweep(BodyId id, Vec3 direction, float distance) const {
    const Impl& w = *m_impl;
    btVector3 travel;
    const BodyRec* b = sweptBody(w, id, direction, distance, travel);
    if (!b) return std::nullopt;
    SweepCollector cb;
    sweepParts(w, *b, travel, cb);
    if (!cb.hasHit()) return std::nullopt;
    // The fraction runs from 0 to 1 over the whole travel, which is why the distance goes along
    // with it: 0.25 of a sweep of 8 is a hit after 2 units.
    return hitFrom(cb.m_hitCollisionObject, cb.part, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction,
                   distance);
}

bool PhysicsWorld::sweepMayMeet(BodyId id, Vec3 direction, float distance, const SweepPick& pick) const {
    // Bullet works out each part's cast against each object on its own (the nearest hit so far
    // only decides whether a cast's answer is kept), so a cast sweep() keeps would be kept here
    // too, where nothing else can come nearer first: no hit here, none of these is sweep()'s.
    const Impl& w = *m_impl;
    btVector3 travel;
    const BodyRec* b = sweptBody(w, id, direction, distance, travel);
    if (!b) return false;
    SweepCollector cb;
    // Points at the caller's pick, which is good for the length of this call; the collector does
    // not outlive it.
    cb.pick = &pick;
    sweepParts(w, *b, travel, cb);
    return cb.hasHit();
}

bool PhysicsWorld::sweepHits(BodyId id, Vec3 direction, float distance) const {
    // Until a cast's hit is kept, every cast runs as it would in sweep(), so the first hit kept
    // tells that sweep() keeps one too.
    const Impl& w = *m_impl;
    btVector3 travel;
    const BodyRec* b = sweptBody(w, id, direction, distance, travel);
    if (!b) return false;
    SweepCollector cb;
    cb.firstWillDo = true;
    sweepParts(w, *b, travel, cb);
    return cb.hasHit();
}

int PhysicsWorld::bodyCount() const { return static_cast<int>(m_impl->bodies.size()); }
// Triggers are included in this number; triggerCount gives them alone.
int PhysicsWorld::colliderCount() const { return static_cast<int>(m_impl->colliders.size()); }

int PhysicsWorld::triggerCount() const {
    return static_cast<int>(std::count_if(m_impl->colliders.begin(), m_impl->colliders.end(),
                                          [](const auto& kv) { return kv.second->trigger; }));
}

} // namespace engine

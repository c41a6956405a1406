// Private workings of PhysicsWorld: per-collider friction, drag, body upkeep, and the
// contact and trigger reports gathered after each step.
#include "platform/physics_world_impl.hpp"

#include "platform/physics_components.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace engine {
namespace physics_detail {

ColliderRec* colliderAt(const btCollisionObject* o, int index) {
    if (o->getUserIndex() == kKindCollider) return static_cast<ColliderRec*>(o->getUserPointer());
    BodyRec* b = bodyOf(o);
    if (!b) return nullptr;
    if (index >= 0 && index < static_cast<int>(b->solids.size())) return b->solids[index];
    return b->solids.size() == 1 ? b->solids[0] : nullptr;
}

ColliderRec* colliderAt(const btCollisionObjectWrapper* w, int index) {
    if (void* p = w->getCollisionShape()->getUserPointer()) return static_cast<ColliderRec*>(p);
    return colliderAt(w->getCollisionObject(), index);
}

RayHit hitFrom(const btCollisionObject* o, int part, const btVector3& point, const btVector3& normal, float fraction,
               float reach) {
    RayHit hit;
    hit.point = toGlm(point);
    hit.normal = toGlm(normal.normalized());
    hit.distance = fraction * reach;
    if (const ColliderRec* c = colliderAt(o, part)) {
        hit.collider = c->id;
        hit.body = c->body;
        hit.colliderTag = c->tag;
    }
    if (const BodyRec* b = bodyOf(o)) {
        hit.body = b->id;
        hit.bodyTag = b->tag;
    }
    return hit;
}

} // namespace physics_detail

using namespace physics_detail;

namespace {

float combinedFriction(const ColliderRec* a, const ColliderRec* b) {
    const PhysicMaterial ma = a ? PhysicMaterial{a->friction, a->combine} : PhysicMaterial{kDefaultFriction, FrictionCombine::Average};
    const PhysicMaterial mb = b ? PhysicMaterial{b->friction, b->combine} : PhysicMaterial{kDefaultFriction, FrictionCombine::Average};
    return engine::combinedFriction(ma, mb);
}

// Bullet keeps one friction per object; ours is per collider, so after each pair's narrow phase
// every contact point gets the friction of the two colliders it actually joins. Triggers only
// report overlaps (measured after the step), so their pairs skip the narrow phase here.
void frictionNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (isGhost(a) || isGhost(b)) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    if (!pair.m_algorithm) return;
    // Kept from pair to pair: a fresh array would take memory for each of a step's pairs.
    btManifoldArray& manifolds = static_cast<Dispatcher&>(dispatcher).manifolds;
    manifolds.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i) {
        btPersistentManifold* m = manifolds[i];
        for (int j = 0; j < m->getNumContacts(); ++j) {
            btManifoldPoint& pt = m->getContactPoint(j);
            pt.m_combinedFriction =
                combinedFriction(colliderAt(m->getBody0(), pt.m_index0), colliderAt(m->getBody1(), pt.m_index1));
        }
    }
}

// Collects the colliders of one object that really overlap a trigger.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* other = nullptr;
    std::set<ColliderRec*> found;
    OverlapCollector() {
        m_collisionFilterGroup = kMaskAll;
        m_collisionFilterMask = kMaskAll;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > 0.f) return 0.f;
        const bool firstIsOther = w0->getCollisionObject() == other;
        if (ColliderRec* c = firstIsOther ? colliderAt(w0, index0) : colliderAt(w1, index1)) found.insert(c);
        return 0.f;
    }
};

// Whether a box (half sizes `b`, placed by `at` in the axes of a box of half sizes `a` at the
// origin) reaches into that box: no axis of either box, nor any cross of two of their edges,
// keeps them apart.
bool boxesMeet(const btVector3& a, const btVector3& b, const btTransform& at) {
    const btMatrix3x3& r = at.getBasis();
    const btVector3& t = at.getOrigin();
    btMatrix3x3 absR;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) absR[i][j] = std::abs(r[i][j]) + 1e-6f; // edges side by side
    for (int i = 0; i < 3; ++i)
        if (std::abs(t[i]) > a[i] + b[0] * absR[i][0] + b[1] * absR[i][1] + b[2] * absR[i][2]) return false;
    for (int j = 0; j < 3; ++j)
        if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > a[0] * absR[0][j] + a[1] * absR[1][j] + a[2] * absR[2][j] + b[j])
            return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const btScalar ra = a[i1] * absR[i2][j] + a[i2] * absR[i1][j];
            const btScalar rb = b[j1] * absR[i][j2] + b[j2] * absR[i][j1];
            if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
        }
    return true;
}

// A box trigger and a body made of balls and boxes (every vehicle): each part that reaches into
// the box is inside, worked out exactly, instead of Bullet setting up its general convex test for
// each part in each step. False, and nothing found, for any other pair.
bool partsInBox(const btCollisionObject& trigger, const BodyRec* body, std::set<ColliderRec*>& inside) {
    if (!body || trigger.getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    const btCompoundShape& parts = *body->compound;
    const int n = parts.getNumChildShapes();
    if (n != static_cast<int>(body->solids.size())) return false;
    for (int i = 0; i < n; ++i) {
        const int type = parts.getChildShape(i)->getShapeType();
        if (type != SPHERE_SHAPE_PROXYTYPE && type != BOX_SHAPE_PROXYTYPE) return false;
    }
    const btVector3 half = static_cast<const btBoxShape*>(trigger.getCollisionShape())->getHalfExtentsWithMargin();
    const btTransform toBox = trigger.getWorldTransform().inverse() * body->rb->getWorldTransform();
    for (int i = 0; i < n; ++i) {
        const btCollisionShape* part = parts.getChildShape(i);
        const btTransform at = toBox * parts.getChildTransform(i);
        bool in = false;
        if (part->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
            const btScalar r = static_cast<const btSphereShape*>(part)->getRadius();
            btVector3 nearest = at.getOrigin();
            nearest.setMax(-half);
            nearest.setMin(half);
            in = (at.getOrigin() - nearest).length2() <= r * r;
        } else {
            in = boxesMeet(half, static_cast<const btBoxShape*>(part)->getHalfExtentsWithMargin(), at);
        }
        if (in) inside.insert(body->solids[static_cast<std::size_t>(i)]);
    }
    return true;
}

} // namespace

PhysicsWorld::Impl::Impl() {
    dispatcher.setNearCallback(frictionNearCallback);
    groundContacts.install(dispatcher);
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
    world.setGravity(toBt(gravity));
    world.setInternalTickCallback(&Impl::preTick, this, true);
    // The map's colliders stand still: their bounds are worked out when they are placed or moved,
    // not twice a step for each of the map's hundreds of pieces.
    world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
    // Bullet objects must leave the world before the world goes.
    for (auto& [id, c] : colliders)
        if (c->object) world.removeCollisionObject(c->object.get());
    for (auto& [id, b] : bodies) world.removeRigidBody(b->rb.get());
    bodies.clear();
    bodyList.clear();
    bodyById.clear();
    colliders.clear();
}

void PhysicsWorld::Impl::warn(const std::string& message) const {
    if (warnings < kMaxWarnings) std::cerr << "physics: " << message << "\n";
    else if (warnings == kMaxWarnings) std::cerr << "physics: further warnings are not shown\n";
    ++warnings;
}

BodyRec* PhysicsWorld::Impl::missingBody(BodyId id, const char* op) const {
    warn(std::string(op) + ": no body " + std::to_string(id));
    return nullptr;
}

ColliderRec* PhysicsWorld::Impl::collider(ColliderId id, const char* op) const {
    auto it = colliders.find(id);
    if (it != colliders.end()) return it->second.get();
    warn(std::string(op) + ": no collider " + std::to_string(id));
    return nullptr;
}

// Game-engine drag: scale the velocity by 1 / (1 + drag * dt) before the step integrates it.
void PhysicsWorld::Impl::preTick(btDynamicsWorld* w, btScalar dt) {
    auto* self = static_cast<Impl*>(w->getWorldUserInfo());
    for (auto& [id, b] : self->bodies) {
        if (b->kinematic || !b->rb->isActive()) continue;
        if (b->linearDrag > 0.f) b->rb->setLinearVelocity(b->rb->getLinearVelocity() / (1.f + b->linearDrag * dt));
        if (b->angularDrag > 0.f)
            b->rb->setAngularVelocity(b->rb->getAngularVelocity() / (1.f + b->angularDrag * dt));
    }
}

void PhysicsWorld::Impl::syncTriggers(const BodyRec& b) {
    if (b.triggers.empty()) return; // most bodies carry none: no pose to work out
    const btTransform t = objectTransform(b);
    for (ColliderRec* c : b.triggers) {
        c->object->setWorldTransform(t * c->local);
        world.refreshBox(c->object.get());
    }
}

void PhysicsWorld::Impl::rebuildCompound(BodyRec& b) {
    btCompoundShape& shape = *b.compound;
    while (shape.getNumChildShapes() > 0) shape.removeChildShapeByIndex(shape.getNumChildShapes() - 1);
    const btTransform shift = shiftBy(-b.com);
    for (ColliderRec* c : b.solids) shape.addChildShape(shift * c->local, c->built.shape.get());
    // Cached contact algorithms refer to the old children.
    if (b.rb->getBroadphaseHandle())
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(b.rb->getBroadphaseHandle(), &dispatcher);
}

void PhysicsWorld::Impl::moveCompoundChildren(BodyRec& b) {
    const btTransform shift = shiftBy(-b.com);
    const int n = static_cast<int>(b.solids.size());
    for (int i = 0; i < n; ++i) b.compound->moveChild(i, shift * b.solids[i]->local, i == n - 1);
}

void PhysicsWorld::Impl::updateMassProps(BodyRec& b) {
    if (b.kinematic) {
        b.rb->setMassProps(0.f, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(b.mass, inertia);
        // A body without solid parts still turns, as a small ball would.
        if (!(inertia.x() > 0.f && inertia.y() > 0.f && inertia.z() > 0.f))
            inertia = btVector3(1, 1, 1) * (0.1f * b.mass);
        b.rb->setMassProps(b.mass, inertia);
    }
    b.rb->updateInertiaTensor();
}

void PhysicsWorld::Impl::applyMotionFlags(BodyRec& b) {
    btRigidBody& rb = *b.rb;
    int flags = rb.getCollisionFlags();
    flags = b.kinematic ? (flags | btCollisionObject::CF_KINEMATIC_OBJECT) : (flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setCollisionFlags(flags);
    updateMassProps(b);
    if (b.kinematic) {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.setActivationState(DISABLE_DEACTIVATION);
    } else {
        rb.forceActivationState(ACTIVE_TAG);
        rb.activate(true);
    }
    rb.setLinearFactor(b.freezePosition ? btVector3(0, 0, 0) : btVector3(1, 1, 1));
    rb.setAngularFactor(b.freezeRotation ? btVector3(0, 0, 0) : btVector3(1, 1, 1));
    if (b.freezePosition) rb.setLinearVelocity(btVector3(0, 0, 0));
    if (b.freezeRotation) rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(b.gravity ? toBt(gravity) : btVector3(0, 0, 0));
}

void PhysicsWorld::Impl::addToWorld(BodyRec& b) {
    if (b.kinematic) world.addRigidBody(b.rb.get(), kGroupKinematic, kMaskKinematic);
    else world.addRigidBody(b.rb.get(), kGroupDynamic, kMaskAll);
}

// Takes the collider out of Bullet and forgets it; the body's lists must no longer hold it.
void PhysicsWorld::Impl::destroyCollider(ColliderRec& c) {
    if (c.object) world.removeCollisionObject(c.object.get());
    if (c.body == kStaticBody && !c.trigger) rayPiecesStale = true;
    std::erase(grids, &c);
    std::erase(triggers, &c);
    std::erase_if(touching, [&c](const ColliderPair& p) { return p.first == c.id || p.second == c.id; });
    colliders.erase(c.id);
}

void PhysicsWorld::Impl::collectContactStarts() {
    // Each touching pair of colliders once, with its first touching point in the manifolds' order.
    auto& now = touchingNow;
    now.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > kTouchDistance) continue;
            ColliderRec* a = colliderAt(m->getBody0(), pt.m_index0);
            ColliderRec* b = colliderAt(m->getBody1(), pt.m_index1);
            if (!a || !b || a->trigger || b->trigger || a == b) continue;
            btVector3 normal = pt.m_normalWorldOnB; // from b toward a
            if (a->id > b->id) {
                std::swap(a, b);
                normal = -normal;
            }
            now.emplace_back(ColliderPair(a->id, b->id), ContactStart{a->id, a->body, a->tag, b->id, b->body, b->tag,
                                                                     toGlm(pt.getPositionWorldOnB()), toGlm(normal)});
        }
    }
    const auto byPair = [](const auto& x, const auto& y) { return x.first < y.first; };
    std::stable_sort(now.begin(), now.end(), byPair);
    now.erase(std::unique(now.begin(), now.end(), [](const auto& x, const auto& y) { return x.first == y.first; }), now.end());
    // The pairs not touching after the last step began now; the list stays in the pairs' order.
    for (const auto& [key, start] : now)
        if (!std::binary_search(touching.begin(), touching.end(), key)) starts.push_back(start);
    touching.clear();
    for (const auto& entry : now) touching.push_back(entry.first);
}

void PhysicsWorld::Impl::collectTriggerStays() {
    // A few triggers among the map's hundreds of pieces: their own list, not the whole map.
    for (ColliderRec* c : triggers) {
        auto* ghost = static_cast<btGhostObject*>(c->object.get());
        std::set<ColliderRec*> inside;
        for (int k = 0; k < ghost->getNumOverlappingObjects(); ++k) {
            btCollisionObject* other = ghost->getOverlappingObject(k);
            const BodyRec* otherBody = bodyOf(other);
            if (c->body != kStaticBody && otherBody && otherBody->id == c->body) continue; // its own body
            // The map against itself is never news (a trigger riding on a body still is).
            const auto* otherRec = other->getUserIndex() == kKindCollider ? static_cast<const ColliderRec*>(other->getUserPointer()) : nullptr;
            if (c->body == kStaticBody && !otherBody && otherRec && otherRec->body == kStaticBody) continue;
            if (partsInBox(*ghost, otherBody, inside)) continue;
            OverlapCollector collector;
            collector.other = other;
            world.contactPairTest(ghost, other, collector);
            inside.insert(collector.found.begin(), collector.found.end());
        }
        std::vector<ColliderRec*> ordered(inside.begin(), inside.end());
        std::sort(ordered.begin(), ordered.end(), [](const ColliderRec* x, const ColliderRec* y) { return x->id < y->id; });
        for (const ColliderRec* o : ordered) {
            if (o == c || (c->body != kStaticBody && o->body == c->body)) continue;
            stays.push_back(TriggerStay{c->id, c->body, c->tag, o->id, o->body, o->tag});
        }
    }
}

} // namespace engine

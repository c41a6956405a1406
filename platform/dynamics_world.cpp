#include "platform/dynamics_world.hpp"

#include <cstring>

namespace engine {
namespace physics_detail {

namespace {

// The same place bit for bit (a spare lane that differs only costs a second box).
bool samePlace(const btTransform& a, const btTransform& b) { return std::memcmp(&a, &b, sizeof(btTransform)) == 0; }

} // namespace

DynamicsWorld::DynamicsWorld(Dispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c)
    : btDiscreteDynamicsWorld(d, b, s, c), m_lists(*d), m_tree(dynamic_cast<btDbvtBroadphase*>(b))
{
    // In place of the library's own manager, made and freed as the library makes and frees it.
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    m_islandManager = new (btAlignedAlloc(sizeof(IslandManager), 16)) IslandManager(*this);
}

const std::vector<btCollisionObject*>& DynamicsWorld::mayMove()
{
    if (m_listedObjects == m_collisionObjects.size()) return m_mayMove;
    m_mayMove.clear();
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (!(o->getInternalType() == btCollisionObject::CO_COLLISION_OBJECT && o->isStaticObject() && !o->isActive())) {
            m_mayMove.push_back(o);
            continue;
        }
        // What the island passes leave on a map piece, once for all.
        o->setIslandTag(-1);
        o->setCompanionId(-2);
        o->setHitFraction(1.f);
    }
    m_listedObjects = m_collisionObjects.size();
    return m_mayMove;
}

void IslandManager::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher)
{
    if (m_world.libraryPasses) return btSimulationIslandManager::updateActivationState(world, dispatcher);
    int index = 0;
    for (btCollisionObject* o : m_world.mayMove()) {
        if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
        o->setCompanionId(-1);
        o->setHitFraction(1.f);
    }
    initUnionFind(index);
    findUnions(dispatcher, world);
}

void IslandManager::storeIslandActivationState(btCollisionWorld* world)
{
    if (m_world.libraryPasses) return btSimulationIslandManager::storeIslandActivationState(world);
    int index = 0;
    for (btCollisionObject* o : m_world.mayMove()) {
        if (o->isStaticOrKinematicObject()) {
            o->setIslandTag(-1);
            o->setCompanionId(-2);
            continue;
        }
        o->setIslandTag(getUnionFind().find(index));
        getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex(); // its place in the world's list
        o->setCompanionId(-1);
        ++index;
    }
}

void DynamicsWorld::refreshBox(btCollisionObject* o)
{
    if (libraryPasses) return updateSingleAabb(o);
    const btCollisionShape* shape = o->getCollisionShape();
    btVector3 low, high;
    shape->getAabb(o->getWorldTransform(), low, high);
    const btVector3 skin(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    low -= skin;
    high += skin;
    // A moving body's box reaches to where the step will take it; after the step, and after a
    // body is placed by hand, that is where it stands, and the same box again changes nothing.
    if (getDispatchInfo().m_useContinuous && o->getInternalType() == btCollisionObject::CO_RIGID_BODY &&
        !o->isStaticOrKinematicObject() && !samePlace(o->getInterpolationWorldTransform(), o->getWorldTransform())) {
        btVector3 low2, high2;
        shape->getAabb(o->getInterpolationWorldTransform(), low2, high2);
        low2 -= skin;
        high2 += skin;
        low.setMin(low2);
        high.setMax(high2);
    }
    if (o->isStaticObject() || (high - low).length2() < btScalar(1e12))
        setBox(o, low, high);
    else
        o->setActivationState(DISABLE_SIMULATION); // flung out of all reason: the library drops it too
}

void DynamicsWorld::setBox(btCollisionObject* o, const btVector3& low, const btVector3& high)
{
    auto* proxy = static_cast<btDbvtProxy*>(o->getBroadphaseHandle());
    if (libraryPasses || !m_tree || proxy->stage == btDbvtBroadphase::STAGECOUNT)
        return getBroadphase()->setAabb(proxy, low, high, m_dispatcher1);
    const btDbvtVolume box = btDbvtVolume::FromMM(low, high);
    const btDbvtVolume& loose = proxy->leaf->volume;
    if (!Intersect(loose, box) || !loose.Contain(box)) return getBroadphase()->setAabb(proxy, low, high, m_dispatcher1);
    // The broadphase's own steps for a box inside its leaf: counted, noted, and the object taken
    // from its stage's list to the front of the current stage's.
    btDbvtBroadphase& tree = *m_tree;
    ++tree.m_updates_call;
    if (proxy->links[0]) proxy->links[0]->links[1] = proxy->links[1];
    else tree.m_stageRoots[proxy->stage] = proxy->links[1];
    if (proxy->links[1]) proxy->links[1]->links[0] = proxy->links[0];
    proxy->m_aabbMin = low;
    proxy->m_aabbMax = high;
    proxy->stage = tree.m_stageCurrent;
    proxy->links[0] = nullptr;
    proxy->links[1] = tree.m_stageRoots[tree.m_stageCurrent];
    if (proxy->links[1]) proxy->links[1]->links[0] = proxy;
    tree.m_stageRoots[tree.m_stageCurrent] = proxy;
}

void DynamicsWorld::updateAabbs()
{
    if (libraryPasses || m_forceUpdateAllAabbs) return btDiscreteDynamicsWorld::updateAabbs();
    for (btCollisionObject* o : mayMove())
        if (o->isActive()) refreshBox(o);
}

void DynamicsWorld::addCollisionObject(btCollisionObject* o, int group, int mask)
{
    m_listedObjects = -1;
    btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
}

void DynamicsWorld::removeCollisionObject(btCollisionObject* o)
{
    m_listedObjects = -1;
    btDiscreteDynamicsWorld::removeCollisionObject(o);
}

void DynamicsWorld::addRigidBody(btRigidBody* body)
{
    m_listedObjects = -1;
    btDiscreteDynamicsWorld::addRigidBody(body);
}

void DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask)
{
    m_listedObjects = -1;
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body)
{
    m_listedObjects = -1;
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

void DynamicsWorld::createPredictiveContacts(btScalar dt)
{
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        if (libraryPasses || m_nonStaticRigidBodies[i]->getCcdMotionThreshold() != btScalar(0))
            return btDiscreteDynamicsWorld::createPredictiveContacts(dt);
    releasePredictiveContacts();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1.f);
}

void DynamicsWorld::saveKinematicState(btScalar dt)
{
    if (libraryPasses) return btDiscreteDynamicsWorld::saveKinematicState(dt);
    for (btCollisionObject* o : mayMove()) {
        btRigidBody* body = btRigidBody::upcast(o);
        if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject()) body->saveKinematicState(dt);
    }
}

} // namespace physics_detail
} // namespace engine

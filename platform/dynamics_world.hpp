#pragma once
// Bullet's dynamics world as the game steps it: the same numbers, in the same order, for less.
// The solver sees only the contact lists that hold a point, and the passes of each step that
// walk every object (the broadphase boxes, the kinematic bodies' motion, the swept contacts) walk
// only what can move or what has work to do.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <vector>

namespace engine {
namespace physics_detail {

// Bullet's dispatcher with room for the manifolds of the pair at hand, kept from pair to pair.
// While the solver runs it shows only the contact lists that hold a point: every ball keeps a
// list against the ground it rides over, and most of them stand empty in any one step, yet each
// would be sorted into its island and set up by the solver for nothing.
struct Dispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    btManifoldArray manifolds;

    // From here to `showAll`, the solver sees only the lists with points in them.
    void showTouching() {
        touching.resize(0);
        const int n = btCollisionDispatcher::getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = btCollisionDispatcher::getManifoldByIndexInternal(i);
            if (m->getNumContacts() > 0) touching.push_back(m);
        }
        onlyTouching = true;
    }
    void showAll() { onlyTouching = false; }

    int getNumManifolds() const override {
        return onlyTouching ? touching.size() : btCollisionDispatcher::getNumManifolds();
    }
    btPersistentManifold* getManifoldByIndexInternal(int index) override {
        return onlyTouching ? touching[index] : btCollisionDispatcher::getManifoldByIndexInternal(index);
    }
    btPersistentManifold** getInternalManifoldPointer() override {
        if (!onlyTouching) return btCollisionDispatcher::getInternalManifoldPointer();
        return touching.size() ? &touching[0] : nullptr;
    }

private:
    btManifoldArray touching;
    bool onlyTouching = false;
};

class DynamicsWorld;

// The island passes of each step walk every object to number the moving ones and to mark the
// rest as in no island; the map's pieces at rest are marked once, and only what may move is walked.
class IslandManager : public btSimulationIslandManager {
public:
    explicit IslandManager(DynamicsWorld& world) : m_world(world) {}
    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
    void storeIslandActivationState(btCollisionWorld* world) override;

private:
    DynamicsWorld& m_world;
};

class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(Dispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c);

    // The library's own passes throughout: what the passes here must match bit for bit.
    bool libraryPasses = false;

    // Sets one object's box in the broadphase exactly as updateSingleAabb would, working the box
    // out once where the object stands still within the step (its start and end are one place).
    void refreshBox(btCollisionObject* o);
    // Hands the broadphase a new box for an object, as its setAabb would. Most boxes still lie
    // inside the broadphase's loose box round them, and then all it does is note the box and put
    // the object first among this stage's: that is done here, without the call and its tests.
    void setBox(btCollisionObject* o, const btVector3& low, const btVector3& high);
    // Every awake object's box, in the world's order, passing over the map pieces at rest (the
    // library tests each of the map's hundreds of pieces, twice a step, to skip it).
    void updateAabbs() override;

    void solveConstraints(btContactSolverInfo& info) override {
        m_lists.showTouching();
        btDiscreteDynamicsWorld::solveConstraints(info);
        m_lists.showAll();
    }

    // Objects coming and going change the world's order, so the list of what may move is made again.
    void addCollisionObject(btCollisionObject* o, int group, int mask) override;
    void removeCollisionObject(btCollisionObject* o) override;
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;

protected:
    // The library works out each body's next place here only to judge swept contacts, which no
    // body asks for (none has a motion threshold); without one this only readies the bodies.
    void createPredictiveContacts(btScalar dt) override;
    // Only kinematic bodies keep a motion, and they are bodies, not pieces of the map.
    void saveKinematicState(btScalar dt) override;

private:
    friend class IslandManager;
    // The objects that may move (see m_mayMove), listed again if objects came or went.
    const std::vector<btCollisionObject*>& mayMove();

    Dispatcher& m_lists;
    btDbvtBroadphase* m_tree; // the broadphase, when it is the library's tree of boxes
    // The objects that are not map pieces at rest, in the world's order: every body and trigger.
    // A map piece (a plain object, not a body) is put to rest when it is placed and only a forced
    // activation would wake it, which the game never asks of one.
    std::vector<btCollisionObject*> m_mayMove;
    int m_listedObjects = -1; // the world's object count when m_mayMove was made; -1: make it again
};

} // namespace physics_detail
} // namespace engine

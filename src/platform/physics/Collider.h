#pragma once

#include "platform/core/Bounds.h"
#include "platform/core/Component.h"
#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/physics/PhysicsWorld.h"

class btCollisionObject;
class btCollisionShape;

namespace zv {

class RigidBody;

// A collision volume on a scene object. Solid colliders under a rigid body (on the same object or an
// ancestor) become parts of that body; the others stand on their own as static geometry that follows
// its object when it moves. `isTrigger` and `center` are read when the collider enters the world.
// Parts of a kinematic body follow their objects when these move relative to the body (animation);
// parts of a dynamic body keep the place they had when the body was built.
class Collider : public Component {
public:
    bool isTrigger = false;
    // A trigger only characters set off (the player's body): bodies pass it without being tested
    // against it at all, which keeps large zones cheap in crowds. Read when it enters the world.
    bool charactersOnly = false;
    Vec3 center;  // offset in the object's local space

    ~Collider() override;

    // The rigid body this collider currently belongs to, or nullptr for static geometry.
    RigidBody* AttachedRigidBody() const { return body_; }
    bool InWorld() const { return inWorld_; }
    Bounds WorldBounds() const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // Builds the Bullet shape with the object's scale applied.
    virtual btCollisionShape* CreateShape(const Vec3& scale) const = 0;
    // Changes the live shape without rebuilding it; false asks for a rebuild.
    virtual bool ResizeShape(btCollisionShape& /*shape*/, const Vec3& /*scale*/) const { return false; }
    // Where the shape sits in the world.
    virtual void WorldPose(Vec3& position, Quat& rotation) const;
    // Character motors are their own kinematic object and never join a rigid body.
    virtual bool JoinsRigidBody() const { return true; }
    // The shape's dimensions changed: takes effect at the next step or query.
    void ShapeChanged();

    PhysicsWorld* World() const { return world_; }
    btCollisionObject* StandaloneObject() const { return standalone_; }

private:
    friend struct PhysicsWorld::Impl;

    PhysicsWorld* world_ = nullptr;
    btCollisionShape* shape_ = nullptr;
    btCollisionObject* standalone_ = nullptr;  // static geometry, triggers and motors
    RigidBody* body_ = nullptr;
    RigidBody* carrier_ = nullptr;  // whose Bullet object holds the shape: body_, or the body it rides in
    Vec3 pushedPosition_;
    Quat pushedRotation_;
    bool inWorld_ = false;     // registered between OnEnable and OnDisable
    bool placed_ = false;      // its Bullet shape is in the world
    bool placeQueued_ = false;
    bool inCompound_ = false;
};

} // namespace zv

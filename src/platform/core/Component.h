#pragma once

#include "platform/core/Contact.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace zv {

class Collider;
class Engine;
class SceneObject;
class Transform;

// A behaviour attached to a scene object. The engine calls the On* callbacks; `enabled` switches
// the per-frame and per-step ones, and switching the object off switches them all.
class Component : public Lifetime {
public:
    Component() = default;
    virtual ~Component() = default;

    // Its frame callback and routines go on while the engine is paused (a pause control must see its key).
    bool runsWhilePaused = false;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // True between OnEnable and OnDisable: its object is active in the hierarchy and it is enabled.
    bool IsActiveAndEnabled() const { return live_; }
    bool IsStarted() const { return started_; }
    bool IsDestroyed() const { return destroyed_; }

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);

    virtual void OnCreate() {}
    virtual void OnStart() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnContactBegin(const Contact& /*contact*/) {}
    virtual void OnPressBegin() {}
    // The press that began on this object's collider was released over it.
    virtual void OnPressEnd() {}
    virtual void OnDestroy() {}

private:
    friend class Engine;
    friend class SceneObject;

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool live_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;
    bool destroyQueued_ = false;
    bool wantsFrame_ = false;
    bool wantsStep_ = false;
};

} // namespace zv

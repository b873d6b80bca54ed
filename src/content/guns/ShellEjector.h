#pragma once

#include "platform/core/Component.h"
#include "platform/core/Random.h"
#include "platform/core/RecyclingPool.h"
#include "platform/core/Ref.h"
#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

namespace zv {

class Engine;
class MeshRenderer;
class SceneObject;
class Transform;

// Flings a spent case from the ejection port at each shot: right, up and a little back, falling,
// tumbling and fading out in the world, on a plain ballistic arc with no collider. The cases are
// a fixed pool made with the gun; the oldest is taken again when all are in the air.
class ShellEjector : public Component {
public:
    static constexpr int kPoolSize = 8;

    Transform* port = nullptr;  // where cases leave; its +x is the gun's right
    float lifetime = 0.6f;
    float fadeFraction = 0.4f;  // the last part of a case's flight over which it fades

    // Makes an ejector under `holder` with its pool of cases waiting at `port`: long necked cases for
    // rifles, short straight ones for pistols.
    static ShellEjector& Build(Engine& engine, Transform& holder, Transform& port, bool rifleCases);

    void Eject();
    int InFlight() const;
    // The cases in pool order, for tests and the pictures.
    const SceneObject* Case(int slot) const;

    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    struct Shell {
        Ref<SceneObject> object;
        MeshRenderer* renderer = nullptr;
        Vec3 velocity;
        Vec3 spinAxis{0.0f, 1.0f, 0.0f};
        float spinDegrees = 0.0f;
        float age = 0.0f;
        bool flying = false;
    };

    void Advance(Shell& shell, float dt);
    void Retire(Shell& shell);

    RecyclingPool<Shell> shells_{kPoolSize};
    Random random_;
};

} // namespace zv

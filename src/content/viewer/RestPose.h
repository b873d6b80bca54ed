#pragma once

#include "platform/core/Quat.h"
#include "platform/core/Ref.h"
#include "platform/core/Vec3.h"

#include <vector>

namespace zv {

class SceneObject;
class Transform;

// The local transforms of a model's parts as built. A clip poses only the parts it animates, so
// the viewer puts the rest back before each clip: a walk after a death starts upright.
class RestPose {
public:
    void Capture(SceneObject& model);
    void Restore() const;

private:
    struct Part {
        Ref<SceneObject> object;
        Transform* transform = nullptr;
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    void CaptureBelow(Transform& transform);

    std::vector<Part> parts_;
};

} // namespace zv

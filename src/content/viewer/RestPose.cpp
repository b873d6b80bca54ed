/*
 * Walks a model's transform tree parent first, storing each part's local pose, and later writes
 * those poses back in the same order.
 */
#include "content/viewer/RestPose.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace zv {

void RestPose::Capture(SceneObject& model)
{
    parts_.clear();
    CaptureBelow(model.transform());
}

void RestPose::CaptureBelow(Transform& transform)
{
    parts_.push_back({Ref<SceneObject>(transform.object()), &transform, transform.LocalPosition(),
                      transform.LocalRotation(), transform.LocalScale()});
    for (Transform* child : transform.Children()) {
        CaptureBelow(*child);
    }
}

void RestPose::Restore() const
{
    for (const Part& part : parts_) {
        // The raw transform pointer is used only while the Ref still finds its object, so parts
        // destroyed since the capture are skipped.
        if (part.object) {
            part.transform->SetLocalPosition(part.position);
            part.transform->SetLocalRotation(part.rotation);
            part.transform->SetLocalScale(part.scale);
        }
    }
}

} // namespace zv

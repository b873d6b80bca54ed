/*
 * Picks one of two camera positions from the aspect ratio each frame, moving only when it differs;
 * an exactly square view counts as landscape.
 */
#include "content/menu/PreviewFraming.h"

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"

namespace zv {

void PreviewFraming::OnFrame()
{
    const Camera* camera = object().GetComponent<Camera>();
    if (camera == nullptr) {
        return;
    }
    const Vec3& wanted = camera->Aspect() < 1.0f ? portraitPosition : landscapePosition;
    if (transform().Position() != wanted) {
        transform().SetPosition(wanted);
    }
}

} // namespace zv

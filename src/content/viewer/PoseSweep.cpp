/*
 * Measures the world-space box around a model's meshes, in its present pose or across a clip.
 * Swept drives the animator itself and leaves it at the last sample, so the caller must put the
 * pose back.
 */
#include "content/viewer/PoseSweep.h"

#include "platform/anim/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

#include <vector>

namespace zv {

namespace {

constexpr int kSamplesPerClip = 12;

void Enclose(Bounds& bounds, const Bounds& more)
{
    bounds.Encapsulate(more.min);
    bounds.Encapsulate(more.max);
}

} // namespace

Bounds PoseSweep::Drawn(const SceneObject& model)
{
    std::vector<MeshRenderer*> meshes;
    model.GetComponentsInChildren(meshes);
    if (meshes.empty()) {
        // With no meshes the box has zero size, at the model's position.
        const Vec3 at = model.transform().Position();
        return {at, at};
    }
    // Starting from a real mesh keeps an empty box at the origin from stretching the result.
    Bounds bounds = meshes.front()->WorldBounds();
    for (const MeshRenderer* mesh : meshes) {
        Enclose(bounds, mesh->WorldBounds());
    }
    return bounds;
}

Bounds PoseSweep::Swept(const SceneObject& model, Animator& animator, int state)
{
    Bounds bounds = Drawn(model);
    const float duration = animator.controller->States()[static_cast<std::size_t>(state)].clip->duration;
    // A 1.2 second clip is sampled every 0.1 seconds, ending at its full length.
    const float step = duration / static_cast<float>(kSamplesPerClip);
    animator.Play(state);
    for (int sample = 0; sample < kSamplesPerClip; ++sample) {
        animator.Advance(step);
        Enclose(bounds, Drawn(model));
    }
    return bounds;
}

} // namespace zv

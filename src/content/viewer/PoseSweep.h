#pragma once

#include "platform/core/Bounds.h"

namespace zv {

class Animator;
class SceneObject;

// Where a model's drawn parts reach: as it stands, and in every pose a clip takes it through, so a
// raised arm or a fall stays in the picture.
class PoseSweep {
public:
    static Bounds Drawn(const SceneObject& model);
    // Plays clip `state` through on `animator`, which is left at the clip's end.
    static Bounds Swept(const SceneObject& model, Animator& animator, int state);
};

} // namespace zv

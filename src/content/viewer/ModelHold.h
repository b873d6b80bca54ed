#pragma once

namespace zv {

class SceneObject;

// Holds a model still for viewing: every component under it that could move, hurt, sound or
// collide (minds, navigation agents, attacks, shooters, bodies, colliders, voices) is switched off
// before it comes alive, so it never starts; what draws it, lights it and poses it stays on.
class ModelHold {
public:
    static void Apply(SceneObject& model);
};

} // namespace zv

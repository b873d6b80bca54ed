#pragma once

namespace zv {

class Engine;
struct Template;

// The pooled hit effects and their pool, the decals, the bullet, oil barrels, their remains and
// the explosion volume.
class CombatEffects {
public:
    struct Registered {
        const Template* bullet = nullptr;
    };

    static Registered Register(Engine& engine);
};

} // namespace zv

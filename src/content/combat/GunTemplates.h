#pragma once

namespace zv {

class Engine;
struct Template;

// The level guns: a model with its animation controller, muzzle flash, case ejection, sounds
// and the shooter that fires `bullet`.
class GunTemplates {
public:
    static void Register(Engine& engine, const Template* bullet);
};

} // namespace zv

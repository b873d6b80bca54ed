#pragma once

#include "content/combat/GunFigures.h"

#include <string>
#include <vector>

namespace zv {

class Engine;
struct Template;

// The level guns of guns.json: for each, a model in one of the looks below with its animation
// controller, muzzle flash, case ejection, sounds and the shooter that fires `bullet`.
class GunTemplates {
public:
    // The looks a gun may name, each a model made in code.
    static std::vector<std::string> LookNames();
    static void Register(Engine& engine, const Template* bullet, const std::vector<GunFigures>& guns);
};

} // namespace zv

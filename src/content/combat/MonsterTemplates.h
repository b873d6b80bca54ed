#pragma once

#include "content/combat/MonsterFigures.h"

#include <string>
#include <vector>

namespace zv {

class Engine;

// The monsters of monsters.json: each wears one of the rigs below (a body of tagged, struck parts
// with its animation clips, voice and steps) and lives, moves and strikes by its figures.
class MonsterTemplates {
public:
    // The rigs a monster may name, each made in code.
    static std::vector<std::string> RigNames();
    static void Register(Engine& engine, const std::vector<MonsterFigures>& monsters);
};

} // namespace zv

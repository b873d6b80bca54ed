#pragma once

namespace zv {

class Engine;

// The monsters: a hunched ghoul that falls as a ragdoll and a bulky brute that plays its death.
class MonsterTemplates {
public:
    static void Register(Engine& engine);
};

} // namespace zv

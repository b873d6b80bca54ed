#pragma once

namespace zv {

class Engine;

// Practice targets: a wooden board, a steel plate and a plate that slides along a rail.
class TargetTemplates {
public:
    static void Register(Engine& engine);
};

} // namespace zv

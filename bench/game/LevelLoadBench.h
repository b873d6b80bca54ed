#pragma once

namespace zv {

// BM_LevelLoad/<scene> for every level file shipped in assets/levels.
class LevelLoadBench {
public:
    static void Register();
};

} // namespace zv

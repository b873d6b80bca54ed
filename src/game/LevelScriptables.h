#pragma once

#include "game/CollectItem.h"

#include <vector>

namespace zv {

struct Template;

// A level's configuration: its monsters (one per entry; the count is the kill target) and collectibles.
struct LevelScriptables {
    std::vector<const Template*> enemies;
    std::vector<CollectItem> collectItems;
    bool enemyOnNavMesh = true;
};

} // namespace zv

#pragma once

#include <cstdint>
#include <string>

namespace zv {

struct Template;

// One kind of collectible in a level's configuration.
struct CollectItem {
    std::string itemTag;
    std::string itemName;
    const Template* itemPrefab = nullptr;
    std::string itemIcon;
    std::int32_t collectCount = 0;
    bool spawnToolItemsOnNavmesh = false;
};

} // namespace zv

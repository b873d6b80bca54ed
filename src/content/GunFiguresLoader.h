#pragma once

#include "content/combat/GunFigures.h"

#include <filesystem>
#include <vector>

namespace zv {

// Reads how each gun of assets/guns.json fires in a level; the menu's card fields are CatalogueLoader's.
// Throws DataError naming the file and field when anything is wrong: fewer than two guns, a missing
// or mistyped field, a gameGun outside "Gun." or named twice, an unknown look, or a figure out of range.
class GunFiguresLoader {
public:
    static std::vector<GunFigures> Load(const std::filesystem::path& file);
};

} // namespace zv

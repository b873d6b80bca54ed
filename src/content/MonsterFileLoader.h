#pragma once

#include "content/combat/MonsterFigures.h"

#include <filesystem>
#include <vector>

namespace zv {

// Reads assets/monsters.json. Throws DataError naming the file and field when anything is wrong: no
// monster, a missing or mistyped field, a template outside "Monster." or named twice, an unknown rig,
// or a figure out of its range (health above 0, speeds and distances within what a level can hold,
// a chase no slower at its slowest than at its fastest, a reach short of the notice range, and a blow
// after the wind-up starts and within the attack).
class MonsterFileLoader {
public:
    static std::vector<MonsterFigures> Load(const std::filesystem::path& file);
};

} // namespace zv

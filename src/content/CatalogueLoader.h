#pragma once

#include "game/GunListScriptable.h"

#include <filesystem>

namespace zv {

class TemplateRegistry;

// Reads assets/guns.json. Throws DataError naming the file and field when anything is wrong:
// fewer than two guns, a missing or mistyped field, an unknown template, a duplicate gun code,
// or a gun code that equals one of the fixed preference suffixes.
class CatalogueLoader {
public:
    static GunListScriptable Load(const std::filesystem::path& file, const TemplateRegistry& templates);
};

} // namespace zv

#pragma once

#include "content/LevelFile.h"

#include <filesystem>
#include <vector>

namespace zv {

class TemplateRegistry;

// Reads the level files of assets/levels/. Throws DataError naming the file and field when a file
// is missing, not JSON, has a missing or mistyped field, names an unknown template, lists no monster
// or something that is not one, or reaches too far for its navigation mesh to be baked.
class LevelFileLoader {
public:
    static LevelFile Load(const std::filesystem::path& file, const TemplateRegistry& templates);
    // Every *.json of the folder, sorted by scene number. Refused: an empty folder, two files with one
    // scene number, and a next or retry scene that is neither the menu (0) nor one of the levels.
    static std::vector<LevelFile> LoadFolder(const std::filesystem::path& folder, const TemplateRegistry& templates);
};

} // namespace zv

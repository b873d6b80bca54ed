#pragma once

#include "content/LevelFile.h"

#include <filesystem>
#include <vector>

namespace zv {

class TemplateRegistry;

// Reads the level files of assets/levels/. Throws DataError naming the file and field when a file
// is missing, not JSON, has a missing or mistyped field, or names an unknown template.
class LevelFileLoader {
public:
    static LevelFile Load(const std::filesystem::path& file, const TemplateRegistry& templates);
    // Every *.json of the folder, sorted by scene number; two files with one scene number are refused.
    static std::vector<LevelFile> LoadFolder(const std::filesystem::path& folder, const TemplateRegistry& templates);
};

} // namespace zv

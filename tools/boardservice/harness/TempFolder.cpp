/*
 * Makes the folder with mkdtemp, which fills in the X's of the pattern in place; if that fails,
 * path_ stays empty and nothing is removed later.
 */
#include "boardservice/harness/TempFolder.h"

#include <cstdlib>
#include <filesystem>

namespace zv::harness {

TempFolder::TempFolder(const std::string& stem)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) != nullptr) {
        path_ = pattern;
    }
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    if (!path_.empty()) {
        std::filesystem::remove_all(path_, ignored);
    }
}

} // namespace zv::harness

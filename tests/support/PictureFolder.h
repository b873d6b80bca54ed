#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace zv::test {

// Where a picture test writes: ZORVANE_SCREENSHOT_DIR when set (the docs pictures are drawn so), else
// a folder of this process's own in the temporary folder, removed when the test ends.
class PictureFolder {
public:
    explicit PictureFolder(std::string_view prefix)
    {
        const char* keep = std::getenv("ZORVANE_SCREENSHOT_DIR");
        temporary_ = keep == nullptr;
        path_ = temporary_ ? std::filesystem::temp_directory_path() / (std::string(prefix) + std::to_string(getpid()))
                           : std::filesystem::path(keep);
        std::filesystem::create_directories(path_);
    }
    PictureFolder(const PictureFolder&) = delete;
    PictureFolder& operator=(const PictureFolder&) = delete;

    ~PictureFolder()
    {
        if (temporary_) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    bool temporary_ = true;
};

} // namespace zv::test

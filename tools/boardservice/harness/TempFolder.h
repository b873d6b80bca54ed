#pragma once

#include <string>

namespace zv::harness {

// A fresh folder under the system's temporary folder, removed with what it holds when it goes.
class TempFolder {
public:
    explicit TempFolder(const std::string& stem);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

} // namespace zv::harness

#pragma once

#include "platform/core/TemplateRegistry.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace zv::fuzz {

// The loaders read from a path, so each input goes to a memory file that is reopened through /proc/self/fd.
class MemoryFile {
public:
    MemoryFile();
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    const std::filesystem::path& Hold(const std::uint8_t* data, std::size_t size);

private:
    int fd_;
    std::filesystem::path path_;
};

// Every template name the shipped level and catalogue files use; their builders are never run.
const TemplateRegistry& Templates();

// The input as JSON, for comparing what was loaded with what the file says; null when it is not JSON.
nlohmann::json ParsedInput(const std::uint8_t* data, std::size_t size);

// True when the whole number the file holds at `field`, or `fallback` when it holds none, is `loaded`.
bool LoadedAsWritten(const nlohmann::json& node, std::string_view field, std::int64_t loaded, std::int64_t fallback);

} // namespace zv::fuzz

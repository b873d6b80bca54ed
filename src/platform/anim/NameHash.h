#pragma once

#include <cstdint>
#include <string_view>

namespace zv {

// FNV-1a: state and trigger names are compared by hash so play-time calls never compare strings.
constexpr std::uint32_t HashName(std::string_view name)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

} // namespace zv

#pragma once

#include <cstdint>
#include <string>

namespace zv {

// One row of the hosted board, as the service sends it.
struct BoardEntry {
    std::string name;
    std::int32_t score = 0;
    std::int32_t seconds = 0;
    std::string shortText;
    std::string dateText;

    bool operator==(const BoardEntry&) const = default;
};

} // namespace zv

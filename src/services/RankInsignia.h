#pragma once

#include <cstddef>
#include <cstdint>

namespace zv {

// Which of an ordered set of rank insignia (lowest first) a score earns: one step per 5 points,
// the last one for every score beyond the set.
class RankInsignia {
public:
    static constexpr std::int32_t kPointsPerRank = 5;

    // -1 when there are no insignia. Scores of -5 and below (only the service can send them)
    // get the lowest insignia.
    static int Index(std::int32_t score, std::size_t insigniaCount);
};

} // namespace zv

/*
 * Maps a score to an insignia index by integer division, held within the set.
 */
#include "services/RankInsignia.h"

namespace zv {

int RankInsignia::Index(std::int32_t score, std::size_t insigniaCount)
{
    if (insigniaCount == 0) {
        return -1;
    }
    // Division truncates toward zero, so -4 gives 0 and -5 gives -1.
    const std::int32_t step = score / kPointsPerRank;
    if (step < 0) {
        return 0;
    }
    const auto last = static_cast<std::int32_t>(insigniaCount - 1);
    return step < last ? step : last;
}

} // namespace zv

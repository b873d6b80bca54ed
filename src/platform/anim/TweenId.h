#pragma once

#include <cstdint>

namespace zv {

// Names one run of a pooled sequence or shake; stays unique after the pooled object is reused.
using TweenId = std::uint64_t;

} // namespace zv

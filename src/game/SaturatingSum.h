#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace zv {

// Coin balances, earnings and the level count are stored as 32-bit integers: a result that would
// leave that range stops at its end instead of wrapping into a negative balance.
constexpr std::int32_t ClampToInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

constexpr std::int32_t SaturatingSum(std::int32_t a, std::int32_t b)
{
    return ClampToInt32(std::int64_t{a} + std::int64_t{b});
}

constexpr std::int32_t SaturatingProduct(std::int32_t a, std::int32_t b)
{
    return ClampToInt32(std::int64_t{a} * std::int64_t{b});
}

} // namespace zv

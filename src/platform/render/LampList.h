#pragma once

#include <array>
#include <cstdint>

namespace zv {

// The frame's lamps that reach one surface: slot numbers four bits each from the lowest bits of the
// first word on into the second, a 0 ending the list. For a surface lit at its vertices the first
// word lists the lamps lit there and the second those still lit per pixel; otherwise the two words
// are one list.
struct LampList {
    static constexpr int kSlotsPerWord = 8;

    std::array<std::uint32_t, 2> words{};
    std::array<int, 2> counts{};
    bool beam = false;   // the beam is among the per-pixel lamps

    void Add(std::size_t word, int slot)
    {
        words[word] |= static_cast<std::uint32_t>(slot) << (4 * counts[word]++);
    }
};

} // namespace zv

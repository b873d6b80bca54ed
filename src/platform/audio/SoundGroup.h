#pragma once

#include <cstddef>
#include <cstdint>

namespace zv {

// Which of the player's volumes a sound follows, on top of its own volume.
enum class SoundGroup : std::uint8_t { Effects, Music };

inline constexpr std::size_t kSoundGroupCount = 2;

constexpr std::size_t GroupIndex(SoundGroup group) { return static_cast<std::size_t>(group); }

} // namespace zv

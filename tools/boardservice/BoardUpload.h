#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zv {

// One accepted upload, its name already in normal form.
struct BoardUpload {
    std::string name;
    std::int32_t score = 0;
    std::int32_t seconds = 0;
    std::string shortText;
};

// The whole board in board-text form, shared by every answer until the board changes.
using BoardPage = std::shared_ptr<const std::string>;
// Told once how a submitted job ended: the board as it stood after it, or null when it failed.
using BoardDone = std::function<void(BoardPage board)>;

// A job for a store's worker: an upload to store, or with no upload only a look at the board.
struct BoardJob {
    std::optional<BoardUpload> upload;
    BoardDone done;
};

} // namespace zv

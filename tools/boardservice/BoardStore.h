#pragma once

#include "boardservice/BoardUpload.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zv {

// Where the board's entries live: one entry per name, holding that name's best score. A higher
// score replaces the entry and its date; the same score only refreshes the short text; a lower
// score changes nothing. Safe to use from any thread.
class BoardStore {
public:
    static constexpr std::size_t kMaxRows = 1000;

    virtual ~BoardStore() = default;

    // `location` is "sqlite:PATH", "redis://HOST:PORT/DB" or a bare SQLite path. Null with `error`
    // filled when the store cannot be opened for writing.
    static std::unique_ptr<BoardStore> Open(const std::string& location, std::string& error);

    // Queues a job; its `done` runs once, on a store thread, when the upload is durable (or failed).
    virtual void Submit(BoardJob job) = 0;
    virtual std::size_t EntryCount() = 0;

    // Blocking forms of Submit. False when the write failed.
    bool Record(std::string_view name, std::int32_t score, std::int32_t seconds, std::string_view shortText);
    // The whole board, highest score first, at most kMaxRows rows; empty when it cannot be read.
    std::string BoardText();

protected:
    BoardStore() = default;
    BoardStore(const BoardStore&) = delete;
    BoardStore& operator=(const BoardStore&) = delete;
};

} // namespace zv

#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace zv {

// The board's entries in one SQLite file: one entry per name, holding that name's best score.
// Safe to use from several server threads.
class BoardStore {
public:
    static constexpr std::size_t kMaxRows = 1000;

    // Null with `error` filled when the file cannot be opened or set up.
    static std::unique_ptr<BoardStore> Open(const std::string& path, std::string& error);
    ~BoardStore();
    BoardStore(const BoardStore&) = delete;
    BoardStore& operator=(const BoardStore&) = delete;

    // A higher score replaces the entry and its date; the same score only refreshes the short text;
    // a lower score changes nothing. False when the write failed.
    bool Record(std::string_view name, std::int32_t score, std::int32_t seconds, std::string_view shortText);
    // The whole board in board-text form, highest score first, at most kMaxRows rows.
    std::string BoardText() const;
    std::size_t EntryCount() const;

private:
    BoardStore(sqlite3* db, sqlite3_stmt* record, sqlite3_stmt* list, sqlite3_stmt* count);

    sqlite3* db_;
    sqlite3_stmt* record_;
    sqlite3_stmt* list_;
    sqlite3_stmt* count_;
    mutable std::mutex mutex_;
};

} // namespace zv

#include "boardservice/BoardStore.h"

#include "platform/core/Log.h"
#include "platform/services/BoardText.h"

#include <sqlite3.h>

#include <vector>

namespace zv {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS entries ("
    " name TEXT PRIMARY KEY NOT NULL,"
    " score INTEGER NOT NULL,"
    " seconds INTEGER NOT NULL,"
    " short_text TEXT NOT NULL,"
    " date TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS entries_by_score ON entries(score DESC);";

// In an upsert's SET every column reference reads the row as it was before the update.
constexpr const char* kRecord =
    "INSERT INTO entries(name, score, seconds, short_text, date)"
    " VALUES(?1, ?2, ?3, ?4, datetime('now'))"
    " ON CONFLICT(name) DO UPDATE SET"
    "  seconds = CASE WHEN excluded.score > entries.score THEN excluded.seconds ELSE entries.seconds END,"
    "  date = CASE WHEN excluded.score > entries.score THEN excluded.date ELSE entries.date END,"
    "  short_text = excluded.short_text,"
    "  score = excluded.score"
    " WHERE excluded.score >= entries.score;";

constexpr const char* kList =
    "SELECT name, score, seconds, short_text, date FROM entries ORDER BY score DESC, date ASC, name ASC LIMIT ?1;";

constexpr const char* kCount = "SELECT COUNT(*) FROM entries;";

std::string ColumnText(sqlite3_stmt* statement, int column)
{
    const unsigned char* const text = sqlite3_column_text(statement, column);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

} // namespace

std::unique_ptr<BoardStore> BoardStore::Open(const std::string& path, std::string& error)
{
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        error = path + ": cannot open the board database: " + (db != nullptr ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* statements[3] = {};
    const char* const sources[3] = {kRecord, kList, kCount};
    bool ready = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK;
    for (int i = 0; ready && i < 3; ++i) {
        ready = sqlite3_prepare_v2(db, sources[i], -1, &statements[i], nullptr) == SQLITE_OK;
    }
    if (!ready) {
        error = path + ": cannot set up the board table: " + sqlite3_errmsg(db);
        for (sqlite3_stmt* statement : statements) {
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return nullptr;
    }
    return std::unique_ptr<BoardStore>(new BoardStore(db, statements[0], statements[1], statements[2]));
}

BoardStore::BoardStore(sqlite3* db, sqlite3_stmt* record, sqlite3_stmt* list, sqlite3_stmt* count)
    : db_(db), record_(record), list_(list), count_(count)
{
}

BoardStore::~BoardStore()
{
    sqlite3_finalize(record_);
    sqlite3_finalize(list_);
    sqlite3_finalize(count_);
    sqlite3_close(db_);
}

bool BoardStore::Record(std::string_view name, std::int32_t score, std::int32_t seconds, std::string_view shortText)
{
    const std::lock_guard lock(mutex_);
    sqlite3_bind_text(record_, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(record_, 2, score);
    sqlite3_bind_int(record_, 3, seconds);
    sqlite3_bind_text(record_, 4, shortText.data(), static_cast<int>(shortText.size()), SQLITE_TRANSIENT);
    const bool stored = sqlite3_step(record_) == SQLITE_DONE;
    if (!stored) {
        Log::Error(std::string("board: could not store an entry: ") + sqlite3_errmsg(db_));
    }
    sqlite3_reset(record_);
    sqlite3_clear_bindings(record_);
    return stored;
}

std::string BoardStore::BoardText() const
{
    const std::lock_guard lock(mutex_);
    std::vector<BoardEntry> entries;
    sqlite3_bind_int64(list_, 1, static_cast<sqlite3_int64>(kMaxRows));
    while (sqlite3_step(list_) == SQLITE_ROW) {
        entries.push_back(BoardEntry{ColumnText(list_, 0), sqlite3_column_int(list_, 1), sqlite3_column_int(list_, 2),
                                     ColumnText(list_, 3), ColumnText(list_, 4)});
    }
    sqlite3_reset(list_);
    return zv::BoardText::Format(entries);
}

std::size_t BoardStore::EntryCount() const
{
    const std::lock_guard lock(mutex_);
    std::size_t count = 0;
    if (sqlite3_step(count_) == SQLITE_ROW) {
        count = static_cast<std::size_t>(sqlite3_column_int64(count_, 0));
    }
    sqlite3_reset(count_);
    return count;
}

} // namespace zv

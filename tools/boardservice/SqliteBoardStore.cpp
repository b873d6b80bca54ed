/*
 * Keeps one row per name in SQLite and answers jobs with the formatted board. Open checks and
 * prepares the file, then hands the connection to a store whose batcher passes groups of jobs to
 * ProcessBatch. That stores the uploads of a batch, refreshes the cached page if needed and gives
 * the same page to each job in it. The connection, its statements and the cached page are shared
 * state, used under dbMutex_ once the store is running.
 */
#include "boardservice/SqliteBoardStore.h"

#include "platform/core/Log.h"
#include "platform/services/leaderboard/BoardText.h"

#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace zv {

namespace {

constexpr std::size_t kMaxBatch = 512;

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
    " WHERE excluded.score > entries.score"
    "  OR (excluded.score = entries.score AND excluded.short_text <> entries.short_text);";

// Equal scores rank by the earlier date, then by name. Since kRecord moves the date only for a
// higher score, changing the short text does not cost an entry its place.
constexpr const char* kList =
    "SELECT name, score, seconds, short_text, date FROM entries ORDER BY score DESC, date ASC, name ASC LIMIT ?1;";

constexpr const char* kCount = "SELECT COUNT(*) FROM entries;";

// Copies the text, because SQLite's pointer is good only until the statement is stepped, reset or
// finalized. A NULL column gives a null pointer, which std::string must not be built from.
std::string ColumnText(sqlite3_stmt* statement, int column)
{
    const unsigned char* const text = sqlite3_column_text(statement, column);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

bool Execute(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Reading every page catches a file that is not a board before the first upload would.
bool IsSound(sqlite3* db)
{
    sqlite3_stmt* check = nullptr;
    // quick_check returns a single row "ok" when it finds no damage, and otherwise rows that
    // describe the problems.
    bool sound = sqlite3_prepare_v2(db, "PRAGMA quick_check;", -1, &check, nullptr) == SQLITE_OK &&
                 sqlite3_step(check) == SQLITE_ROW && ColumnText(check, 0) == "ok";
    sqlite3_finalize(check);
    return sound;
}

// A write lock and a commit prove the file takes writes, where opening alone does not.
bool TakesWrites(sqlite3* db)
{
    // BEGIN IMMEDIATE takes the write lock at once instead of at the first write. If a later step
    // fails the transaction stays open, and Open then closes the connection, which rolls it back.
    return sqlite3_db_readonly(db, "main") == 0 && Execute(db, "BEGIN IMMEDIATE;") &&
           Execute(db, "CREATE TABLE IF NOT EXISTS board_probe(x); DROP TABLE board_probe;") && Execute(db, "COMMIT;");
}

// Returns what went wrong, or an empty string on success. The journal mode is set before the write
// test, so that the test's commit goes through the journal the store will use.
std::string SetUp(sqlite3* db, SqliteBoardStore::Mode mode)
{
    if (!Execute(db, kSchema) || !IsSound(db)) {
        return "the file is not a readable board database";
    }
    // With a write-ahead log, synchronous=FULL syncs the log at each commit. A lower setting could
    // lose commits that were already answered when the power fails.
    if (mode == SqliteBoardStore::Mode::GroupCommit &&
        !(Execute(db, "PRAGMA journal_mode=WAL;") && Execute(db, "PRAGMA synchronous=FULL;"))) {
        return "cannot switch the file to a write-ahead log";
    }
    if (!TakesWrites(db)) {
        return "the file cannot be written";
    }
    return {};
}

} // namespace

std::unique_ptr<SqliteBoardStore> SqliteBoardStore::Open(const std::string& path, Mode mode, std::string& error)
{
    sqlite3* db = nullptr;
    // NOMUTEX turns off SQLite's own locking of the connection, so calls from different threads
    // have to be kept apart by dbMutex_.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        error = path + ": cannot open the board database: " + (db != nullptr ? sqlite3_errmsg(db) : "out of memory");
        // A failed open can still leave a handle that has to be closed; closing a null one does
        // nothing.
        sqlite3_close(db);
        return nullptr;
    }
    // Waits up to two seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db, 2000);
    const std::string problem = SetUp(db, mode);
    Statements statements;
    const bool prepared = problem.empty() &&
                          sqlite3_prepare_v2(db, kRecord, -1, &statements.record, nullptr) == SQLITE_OK &&
                          sqlite3_prepare_v2(db, kList, -1, &statements.list, nullptr) == SQLITE_OK &&
                          sqlite3_prepare_v2(db, kCount, -1, &statements.count, nullptr) == SQLITE_OK;
    if (!prepared) {
        // The message is built before the cleanup because sqlite3_errmsg reads it from the
        // connection. Statements that were not prepared are still null, and finalizing null does
        // nothing.
        error = path + ": " + (problem.empty() ? "cannot set up the board table" : problem) + ": " + sqlite3_errmsg(db);
        sqlite3_finalize(statements.record);
        sqlite3_finalize(statements.list);
        sqlite3_finalize(statements.count);
        sqlite3_close(db);
        return nullptr;
    }
    return std::unique_ptr<SqliteBoardStore>(new SqliteBoardStore(db, statements, mode));
}

SqliteBoardStore::SqliteBoardStore(sqlite3* db, Statements statements, Mode mode)
    : db_(db), statements_(statements), mode_(mode)
{
    // Created in the body, once the other members exist, because the callback uses the connection,
    // the statements and the mutex.
    batcher_ = std::make_unique<JobBatcher>(mode == Mode::Legacy ? 1 : kMaxBatch,
                                            [this](std::vector<BoardJob>& batch) { ProcessBatch(batch); });
}

SqliteBoardStore::~SqliteBoardStore()
{
    batcher_.reset();
    // The statements go before the connection: sqlite3_close refuses to close while one of them is
    // unfinalized.
    sqlite3_finalize(statements_.record);
    sqlite3_finalize(statements_.list);
    sqlite3_finalize(statements_.count);
    sqlite3_close(db_);
}

void SqliteBoardStore::Submit(BoardJob job) { batcher_->Push(std::move(job)); }

std::size_t SqliteBoardStore::EntryCount()
{
    const std::lock_guard lock(dbMutex_);
    std::size_t count = 0;
    if (sqlite3_step(statements_.count) == SQLITE_ROW) {
        count = static_cast<std::size_t>(sqlite3_column_int64(statements_.count, 0));
    }
    // Without the reset the statement would stay on its row and keep a read transaction open.
    sqlite3_reset(statements_.count);
    return count;
}

// A failed store leaves the answer null, and the whole batch gets it, including jobs that carry no
// upload. The callbacks run after the lock is released, so a slow one does not hold up EntryCount,
// and one that calls EntryCount does not deadlock.
void SqliteBoardStore::ProcessBatch(std::vector<BoardJob>& batch)
{
    BoardPage answer;
    {
        const std::lock_guard lock(dbMutex_);
        bool changed = false;
        if (StoreBatch(batch, changed)) {
            // The test for a missing board covers the first batch after opening, which may change
            // nothing and yet needs a page.
            if (changed || !board_ || mode_ == Mode::Legacy) {
                board_ = FormatBoard();
            }
            answer = board_;
        }
    }
    for (BoardJob& job : batch) {
        job.done(answer);
    }
}

// With GroupCommit the uploads of a batch stand or fall together: one that cannot be stored rolls
// back those before it. `changed` is only ever raised here, so the caller has to start it at
// false.
bool SqliteBoardStore::StoreBatch(const std::vector<BoardJob>& batch, bool& changed)
{
    const bool anyUpload = std::any_of(batch.begin(), batch.end(), [](const BoardJob& job) { return job.upload; });
    if (!anyUpload) {
        return true;
    }
    const bool oneTransaction = mode_ == Mode::GroupCommit;
    if (oneTransaction && !Execute(db_, "BEGIN IMMEDIATE;")) {
        Log::Error(std::string("board: could not start a transaction: ") + sqlite3_errmsg(db_));
        return false;
    }
    for (const BoardJob& job : batch) {
        if (!job.upload) {
            continue;
        }
        if (!StoreOne(*job.upload)) {
            // Logged before the rollback, which would replace the connection's error message.
            Log::Error(std::string("board: could not store an entry: ") + sqlite3_errmsg(db_));
            if (oneTransaction) {
                Execute(db_, "ROLLBACK;");
            }
            return false;
        }
        // An upsert whose WHERE clause rejects the row changes 0 rows: 200 points sent for a name
        // that holds 300 leave the cached board valid.
        changed = changed || sqlite3_changes(db_) > 0;
    }
    if (oneTransaction && !Execute(db_, "COMMIT;")) {
        Log::Error(std::string("board: could not commit the uploads: ") + sqlite3_errmsg(db_));
        // A commit that fails because the file is busy leaves the transaction open, and the next
        // BEGIN would then fail.
        Execute(db_, "ROLLBACK;");
        return false;
    }
    return true;
}

bool SqliteBoardStore::StoreOne(const BoardUpload& upload)
{
    sqlite3_stmt* const record = statements_.record;
    sqlite3_bind_text(record, 1, upload.name.data(), static_cast<int>(upload.name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(record, 2, upload.score);
    sqlite3_bind_int(record, 3, upload.seconds);
    sqlite3_bind_text(record, 4, upload.shortText.data(), static_cast<int>(upload.shortText.size()), SQLITE_TRANSIENT);
    // The upsert returns no rows, so a successful step ends at once with SQLITE_DONE. The reset
    // that follows makes the shared statement ready for the next upload's bindings.
    const bool stored = sqlite3_step(record) == SQLITE_DONE;
    sqlite3_reset(record);
    sqlite3_clear_bindings(record);
    return stored;
}

BoardPage SqliteBoardStore::FormatBoard()
{
    sqlite3_stmt* const list = statements_.list;
    std::vector<BoardEntry> entries;
    entries.reserve(kMaxRows);
    sqlite3_bind_int64(list, 1, static_cast<sqlite3_int64>(kMaxRows));
    while (sqlite3_step(list) == SQLITE_ROW) {
        entries.push_back(BoardEntry{ColumnText(list, 0), sqlite3_column_int(list, 1), sqlite3_column_int(list, 2),
                                     ColumnText(list, 3), ColumnText(list, 4)});
    }
    sqlite3_reset(list);
    // Makes a new string each time, so a page already handed to a job is not altered by later
    // uploads.
    return std::make_shared<const std::string>(zv::BoardText::Format(entries));
}

} // namespace zv

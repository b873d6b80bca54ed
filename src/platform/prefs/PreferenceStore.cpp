/*
 * Keeps typed preferences in an SQLite table and falls back step by step when the file cannot be
 * used: to a read-only connection, to a new file after renaming the old one, or to a database in
 * memory. Reads look in unsaved_ first and then run select_; writes run upsert_ and land in
 * unsaved_ when SQLite refuses them. A later write that succeeds also retries what is held there.
 * The getters share one prepared statement and the writers another, and file connections are
 * opened without SQLite's mutex, so calls must not overlap across threads.
 */
#include "platform/prefs/PreferenceStore.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>
#include <unistd.h>

namespace zv {

namespace {

// The value column has no declared type, so SQLite keeps an integer, a float or a text just as it
// was bound. The column names and their order must match the list in HasExpectedColumns, and the
// kinds must match KindText.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY, "
    "kind TEXT NOT NULL CHECK (kind IN ('int','float','text')), "
    "value)";

// The kind is part of the condition, so a key stored as an int is not found when it is read as a
// float.
constexpr const char* kSelect = "SELECT value FROM prefs WHERE key = ?1 AND kind = ?2";
// A key has one row whatever its kind: writing a float over an int replaces both kind and value.
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// These words are stored in the file and checked by the schema, so changing one makes existing
// rows unreadable.
const char* KindText(PreferenceStore::Kind kind)
{
    switch (kind) {
    case PreferenceStore::Kind::Int: return "int";
    case PreferenceStore::Kind::Float: return "float";
    case PreferenceStore::Kind::Text: return "text";
    }
    return "text";
}

// SQLite's message, with the system's reason when a system call failed ("disk I/O error (File too large)").
// SQLite may have cleared its own record of errno by the time it returns, hence `errnoAfterCall`.
std::string Cause(sqlite3* db, int errnoAfterCall = 0)
{
    // SQLite leaves the handle null only when it could not allocate one, and then there is no
    // connection to ask for a message.
    if (db == nullptr) {
        return "out of memory";
    }
    std::string cause = sqlite3_errmsg(db);
    // The low byte of an extended result code is the primary code: 778, a failed write, gives 778
    // & 0xff = 10, which is SQLITE_IOERR.
    const int code = sqlite3_errcode(db) & 0xff;
    // Not for SQLITE_CANTOPEN: its errno comes from the last of several tries and misleads.
    const bool systemFailed = code == SQLITE_IOERR || code == SQLITE_FULL;
    const int systemError = sqlite3_system_errno(db) != 0 ? sqlite3_system_errno(db) : errnoAfterCall;
    if (systemFailed && systemError != 0) {
        cause += std::string(" (") + std::strerror(systemError) + ")";
    }
    return cause;
}

// Rows that the statement yields are dropped; only the result code decides.
bool Exec(sqlite3* db, const char* sql, std::string& error)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = Cause(db);
        return false;
    }
    return true;
}

// An existing prefs table must have exactly the columns we read and write.
bool HasExpectedColumns(sqlite3* db, std::string& error)
{
    sqlite3_stmt* info = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &info, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return false;
    }
    // Joins the names in table order with a comma after each, so the expected table gives
    // "key,kind,value,". A missing, additional or reordered column changes the text.
    std::string columns;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(info)) == SQLITE_ROW) {
        columns += reinterpret_cast<const char*>(sqlite3_column_text(info, 1));
        columns += ',';
    }
    sqlite3_finalize(info);
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        return false;
    }
    // No columns at all means that the table does not exist yet. That passes here, because TryOpen
    // creates it next and TryOpenReadOnly then fails on its count query.
    if (!columns.empty() && columns != "key,kind,value,") {
        error = "table prefs has columns " + columns + " expected key,kind,value";
        return false;
    }
    return true;
}

// On failure `code` is 0 when SQLite answered that the file is damaged, else its result code.
bool PassesIntegrityCheck(sqlite3* db, std::string& error, int& code)
{
    sqlite3_stmt* check = nullptr;
    // The argument 1 stops the check at the first problem, so one row holds the whole verdict:
    // "ok" or a description of the damage.
    const bool answered = sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &check, nullptr) == SQLITE_OK &&
                          sqlite3_step(check) == SQLITE_ROW;
    const auto* text = answered ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : nullptr;
    std::string verdict = answered ? (text != nullptr ? text : "") : Cause(db);
    // The code and the verdict are taken before the finalize, which frees the row's text and may
    // change the connection's last error.
    code = answered ? 0 : sqlite3_errcode(db) & 0xff;
    sqlite3_finalize(check);
    if (verdict == "ok") {
        return true;
    }
    std::replace(verdict.begin(), verdict.end(), '\n', ' ');  // it goes into one log line
    error = "integrity check: " + verdict;
    return false;
}

// A view, or a table without its key constraint, opens and reads but refuses every write.
bool TakesOurReadsAndWrites(sqlite3* db, std::string& error, int& code)
{
    // Preparing compiles a statement against the real table without running it, so nothing is
    // written. The upsert compiles only if key has a uniqueness constraint for ON CONFLICT to
    // name.
    for (const char* statement : {kSelect, kUpsert}) {
        sqlite3_stmt* prepared = nullptr;
        const int rc = sqlite3_prepare_v2(db, statement, -1, &prepared, nullptr) & 0xff;
        sqlite3_finalize(prepared);
        if (rc != SQLITE_OK) {
            // SQLITE_ERROR here means that the statement does not fit the table, which is the
            // file's fault and becomes 0. Other codes, such as a busy database, are passed on so
            // that the file is not renamed for them.
            code = rc == SQLITE_ERROR ? 0 : rc;
            error = "table prefs does not take our reads and writes: " + std::string(sqlite3_errmsg(db));
            return false;
        }
    }
    return true;
}

// On failure `code` is 0 when the file itself is wrong (so it is set aside), else SQLite's result.
bool IsUsable(sqlite3* db, std::string& error, int& code)
{
    // The second check runs only after the first has passed, so error and code describe the first
    // failure.
    return PassesIntegrityCheck(db, error, code) && TakesOurReadsAndWrites(db, error, code);
}

// Narrowing to float first gives the shortest text that reads back as the same float: 0.1f is
// stored as the double 0.10000000149..., yet prints as 0.1.
std::string FloatText(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value));
    return std::string(buffer, result.ptr);
}

// The pointer belongs to the statement and is valid only until its next step, reset or finalize.
// It is null for an SQL NULL.
const char* ColumnText(sqlite3_stmt* row, int column)
{
    return reinterpret_cast<const char*>(sqlite3_column_text(row, column));
}

// Text is quoted and NULL is not, so an empty key shows as '' and cannot be mistaken for a missing
// one.
std::string Shown(const char* text) { return text != nullptr ? "'" + std::string(text) + "'" : "NULL"; }

// One row as the dump prints it, or nothing (and `problem` says why) when the game could never read it.
std::optional<PreferenceStore::Entry> ReadRow(sqlite3_stmt* row, std::string& problem)
{
    const char* key = ColumnText(row, 0);
    const char* kindText = ColumnText(row, 1);
    if (key == nullptr) {
        problem = "a row without a key (kind " + Shown(kindText) + ", value " + Shown(ColumnText(row, 2)) +
                  "); expected a text key";
        return std::nullopt;
    }
    // A std::string must not be built from a null pointer, so a NULL kind becomes an empty name,
    // which matches none of the three kinds.
    const std::string kindName = kindText != nullptr ? kindText : "";
    const auto kinds = {PreferenceStore::Kind::Int, PreferenceStore::Kind::Float, PreferenceStore::Kind::Text};
    const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](auto k) { return kindName == KindText(k); });
    if (kindText == nullptr || kind == kinds.end()) {
        problem = "key " + Shown(key) + " has kind " + Shown(kindText) + "; expected int, float or text";
        return std::nullopt;
    }
    // SQLite converts an integer to its decimal text here. A NULL value is not a bad row: it is
    // shown as empty text, or as 0 for a float.
    const char* value = ColumnText(row, 2);
    return PreferenceStore::Entry{key, *kind,
                                  *kind == PreferenceStore::Kind::Float ? FloatText(sqlite3_column_double(row, 2))
                                                                        : std::string(value != nullptr ? value : "")};
}

// The URI form of a path, for the query parameters only a URI can carry.
std::string FileUri(const std::filesystem::path& file, const char* query)
{
    constexpr const char* kHex = "0123456789ABCDEF";
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    std::string uri = "file:";
    // The bytes are unsigned so that those from 0x80 up give valid indices into kHex. A space,
    // 0x20, becomes %20, and a question mark becomes %3F, as it would otherwise start the query
    // part.
    for (const unsigned char c : (ec ? file : absolute).string()) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           std::strchr("/._-~", c) != nullptr;
        if (plain) {
            uri.push_back(static_cast<char>(c));
        } else {
            uri += {'%', kHex[c >> 4], kHex[c & 15]};
        }
    }
    return uri + "?" + query;
}

// Finds a name that is not taken, since a rename would replace an earlier file set aside. A second
// one within the same second gets the suffix -1, the next one -2.
std::filesystem::path AsideName(const std::filesystem::path& file)
{
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    std::filesystem::path aside = file;
    aside += ".unreadable-" + std::to_string(stamp);
    for (int n = 1; std::filesystem::exists(aside); ++n) {
        aside = file;
        aside += ".unreadable-" + std::to_string(stamp) + "-" + std::to_string(n);
    }
    return aside;
}

} // namespace

sqlite3* PreferenceStore::TryOpen(const std::filesystem::path& file, OpenFailure& failure)
{
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        failure = {db != nullptr ? sqlite3_errcode(db) & 0xff : SQLITE_NOMEM, Cause(db)};
        // A failed open usually still hands back a handle, which has to be closed after its error
        // has been read; closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    // WAL with full sync: a write that returned is on disk even if the process is killed next.
    std::string error;
    bool ready = Exec(db, "PRAGMA journal_mode=WAL", error) && Exec(db, "PRAGMA synchronous=FULL", error);
    // This must come before kSchema, because CREATE TABLE IF NOT EXISTS accepts a prefs table with
    // any columns.
    if (ready && !HasExpectedColumns(db, error)) {
        // When SQLite itself reported no error, the columns are simply not ours; code 0 then makes
        // Open rename the file.
        failure = {sqlite3_errcode(db) == SQLITE_OK ? 0 : sqlite3_errcode(db) & 0xff, error};
        sqlite3_close(db);
        return nullptr;
    }
    ready = ready && Exec(db, kSchema, error) && Exec(db, "SELECT count(*) FROM prefs", error);
    if (int code = 0; ready && !IsUsable(db, error, code)) {
        failure = {code, error};
        sqlite3_close(db);
        return nullptr;
    }
    // SQLite falls back to reading when the file cannot be opened for writing.
    if (ready && sqlite3_db_readonly(db, "main") == 1) {
        error = "attempt to write a readonly database";
        ready = false;
    }
    if (!ready) {
        // The read-only case sets ready to false without an SQLite error. It is reported as
        // SQLITE_READONLY, because 0 would count as a foreign file and get a healthy store
        // renamed.
        failure = {sqlite3_errcode(db) == SQLITE_OK ? SQLITE_READONLY : sqlite3_errcode(db) & 0xff, error};
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

bool PreferenceStore::IsForeignFile(const OpenFailure& failure)
{
    // Only these codes speak about the file's content. Full disks, locks and missing permissions
    // leave the file where it is.
    return failure.code == 0 || failure.code == SQLITE_NOTADB || failure.code == SQLITE_CORRUPT;
}

// A clean close removes the -wal and -shm files, and without them SQLite reads a WAL database only
// where it may create them; on a read-only disk the file is read as immutable instead.
sqlite3* PreferenceStore::TryOpenReadOnly(const std::filesystem::path& file, std::string& cause)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        // The cause stays empty for a missing file, and Open then leaves the reading part out of
        // its log line.
        return nullptr;
    }
    // The ordinary read-only open comes first because it still takes part in locking and reads the
    // write-ahead log; an immutable open does neither.
    const std::string attempts[] = {FileUri(file, "mode=ro"), FileUri(file, "immutable=1")};
    for (const std::string& uri : attempts) {
        cause.clear();
        sqlite3* db = nullptr;
        const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
        int code = 0;
        if (sqlite3_open_v2(uri.c_str(), &db, flags, nullptr) == SQLITE_OK &&
            HasExpectedColumns(db, cause) && Exec(db, "SELECT count(*) FROM prefs", cause) && IsUsable(db, cause, code)) {
            return db;
        }
        if (db == nullptr) {
            cause = "out of memory";
        } else if (cause.empty()) {
            // The checks fill in their own cause, so an empty one means that the open itself
            // failed.
            cause = Cause(db);
        }
        sqlite3_close(db);
    }
    return nullptr;
}

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::filesystem::path& dataDir)
{
    std::error_code ec;
    // The error is not examined here: if the folder is missing, opening the file fails and reports
    // it.
    std::filesystem::create_directories(dataDir, ec);
    const std::filesystem::path file = dataDir / "prefs.db";

    OpenFailure failure;
    if (sqlite3* db = TryOpen(file, failure)) {
        return std::unique_ptr<PreferenceStore>(new PreferenceStore(db, file));
    }

    // A disk that refuses writes is no reason to set the player's progress aside.
    if (!IsForeignFile(failure)) {
        if (access(dataDir.c_str(), W_OK) != 0) {
            failure.cause += "; the folder cannot be written: " + std::string(std::strerror(errno));
        }
        std::string readCause;
        if (sqlite3* db = TryOpenReadOnly(file, readCause)) {
            Log::Error("preference store " + file.string() + " cannot be written (" + failure.cause +
                       "); playing on with the stored progress, and changes of this run are kept in memory only");
            auto store = std::unique_ptr<PreferenceStore>(new PreferenceStore(db, file));
            // The line above has already told of the failure, so the refused writes that follow go
            // to unsaved_ without another one.
            store->writeFailureLogged_ = true;
            return store;
        }
        Log::Error("preference store " + file.string() + " could not be opened (" + failure.cause +
                   (readCause.empty() ? "" : "; reading it: " + readCause) +
                   "); progress of this run will not be kept");
        return OpenInMemory();
    }

    // The main file moves first. If that fails, its side files stay beside it and the run
    // continues in memory.
    const std::filesystem::path aside = AsideName(file);
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        Log::Error("preference store " + file.string() + " is unreadable (" + failure.cause +
                   ") and could not be moved aside (" + ec.message() + "); progress of this run will not be kept");
        return OpenInMemory();
    }
    // SQLite finds these files by the database's name, so a leftover log must not stay next to the
    // new prefs.db. They often do not exist, hence the ignored result.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path side = file;
        side += suffix;
        std::filesystem::path sideAside = aside;
        sideAside += suffix;
        std::filesystem::rename(side, sideAside, ec);
    }
    Log::Error("preference store " + file.string() + " is unreadable (" + failure.cause + "); moved it to " +
               aside.string() + " and started with an empty store");

    OpenFailure retry;
    // The old file is out of the way, so this creates a new one. There is no third attempt.
    if (sqlite3* db = TryOpen(file, retry)) {
        return std::unique_ptr<PreferenceStore>(new PreferenceStore(db, file));
    }
    Log::Error("preference store " + file.string() + " could not be created (" + retry.cause +
               "); progress of this run will not be kept");
    return OpenInMemory();
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory()
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string error;
    // The table has to exist before the constructor prepares its statements against it.
    Exec(db, kSchema, error);
    // The empty path is what makes IsPersistent return false.
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(db, {}));
}

// Takes ownership of the connection, which must already have the prefs table.
PreferenceStore::PreferenceStore(sqlite3* db, std::filesystem::path path) : db_(db), path_(std::move(path))
{
    Prepare();
}

void PreferenceStore::Prepare()
{
    // Both statements live as long as the store, which the persistent flag tells SQLite. On a
    // read-only connection the upsert still compiles and fails only when it is stepped, so Write
    // can hold the value.
    sqlite3_prepare_v3(db_, kSelect, -1, SQLITE_PREPARE_PERSISTENT, &select_, nullptr);
    sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
}

PreferenceStore::~PreferenceStore()
{
    // Statements go before the connection, since sqlite3_close refuses to close one that still has
    // any.
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_close(db_);
}

// Returns the shared statement standing on the found row, or null. The caller reads its column and
// then resets it, which ends the read; the next Select would overwrite the row.
sqlite3_stmt* PreferenceStore::Select(std::string_view key, Kind kind) const
{
    // SQLite rejects binding to a statement that has been stepped and not reset.
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(select_, 2, KindText(kind), -1, SQLITE_STATIC);
    return sqlite3_step(select_) == SQLITE_ROW ? select_ : nullptr;
}

// The pointer leads into unsaved_ and holds until that entry is replaced or erased.
const PreferenceStore::Value* PreferenceStore::Unsaved(std::string_view key) const
{
    if (unsaved_.empty()) {
        return nullptr;
    }
    const auto found = unsaved_.find(key);
    return found != unsaved_.end() ? &found->second : nullptr;
}

bool PreferenceStore::Store(std::string_view key, const Value& value, std::string& cause)
{
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // The variant's index doubles as the Kind: a float is alternative 1, and so is Kind::Float.
    // Reordering either one would store wrong kinds.
    sqlite3_bind_text(upsert_, 2, KindText(static_cast<Kind>(value.index())), -1, SQLITE_STATIC);
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
        sqlite3_bind_int64(upsert_, 3, *number);
    } else if (const auto* real = std::get_if<float>(&value)) {
        sqlite3_bind_double(upsert_, 3, static_cast<double>(*real));
    } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_text(upsert_, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    // Cleared so that an old errno is not reported as the reason for this failure.
    errno = 0;
    const bool stored = upsert_ != nullptr && sqlite3_step(upsert_) == SQLITE_DONE;
    if (!stored) {
        cause = Cause(db_, errno);
    }
    // The cause is copied before this, and the reset leaves the statement free for the next bind
    // and for a COMMIT or ROLLBACK.
    sqlite3_reset(upsert_);
    return stored;
}

void PreferenceStore::Write(std::string_view key, Value value)
{
    std::string cause;
    if (Store(key, value, cause)) {
        // An older held value of this key must go before StoreUnsaved runs. With 3 held and 5 just
        // written, the retry would otherwise put 3 back over 5.
        if (const auto held = unsaved_.find(key); held != unsaved_.end()) {
            unsaved_.erase(held);
        }
        StoreUnsaved();
        return;
    }
    // From now on this value hides whatever the file has for the key.
    unsaved_.insert_or_assign(std::string(key), std::move(value));
    if (!writeFailureLogged_) {
        writeFailureLogged_ = true;
        Log::Error("preference store " + path_.string() + ": could not write " + std::string(key) + " (" + cause +
                   "); changes that cannot be written are kept in memory for this run");
    }
}

// If a key occurs twice, the later change wins both on disk and in memory, as both loops follow
// the order of the list.
void PreferenceStore::SetTogether(const std::vector<Change>& changes)
{
    std::string cause;
    if (StoreTogether(changes, cause)) {
        for (const Change& change : changes) {
            if (const auto held = unsaved_.find(change.key); held != unsaved_.end()) {
                unsaved_.erase(held);
            }
        }
        StoreUnsaved();
        return;
    }
    // A rollback also undoes the changes that were accepted before the refused one, so the whole
    // list is held.
    for (const Change& change : changes) {
        HoldUnsaved(change.key, change.value, cause);
    }
}

bool PreferenceStore::StoreTogether(const std::vector<Change>& changes, std::string& cause)
{
    // IMMEDIATE takes the write lock at once, so a competing writer is met here and not halfway
    // through the changes.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        cause = Cause(db_, errno);
        return false;
    }
    for (const Change& change : changes) {
        if (!Store(change.key, change.value, cause)) {
            // The result is ignored because SQLite may already have rolled back by itself after a
            // full disk or an I/O error.
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    errno = 0;
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        cause = Cause(db_, errno);
        // A refused COMMIT can leave the transaction open, and the next BEGIN would then fail.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

void PreferenceStore::HoldUnsaved(std::string_view key, Value value, const std::string& cause)
{
    unsaved_.insert_or_assign(std::string(key), std::move(value));
    if (!writeFailureLogged_) {
        writeFailureLogged_ = true;
        Log::Error("preference store " + path_.string() + ": could not write " + std::string(key) + " (" + cause +
                   "); changes that cannot be written are kept in memory for this run");
    }
}

// The disk took a write again, so what it refused before goes after it.
void PreferenceStore::StoreUnsaved()
{
    std::string cause;
    // Goes in key order and stops at the first refusal. An entry is erased only once it is stored,
    // so the rest wait for a later successful write.
    while (!unsaved_.empty() && Store(unsaved_.begin()->first, unsaved_.begin()->second, cause)) {
        unsaved_.erase(unsaved_.begin());
    }
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t fallback) const
{
    if (const Value* held = Unsaved(key)) {
        const auto* number = std::get_if<std::int32_t>(held);
        // A value held under another kind gives the fallback, just as the kind condition does for
        // a stored row.
        return number != nullptr ? *number : fallback;
    }
    sqlite3_stmt* row = Select(key, Kind::Int);
    const std::int32_t value = row != nullptr ? static_cast<std::int32_t>(sqlite3_column_int64(row, 0)) : fallback;
    // Comes after the column has been read, because the reset ends the row.
    sqlite3_reset(select_);
    return value;
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) { Write(key, value); }

float PreferenceStore::GetFloat(std::string_view key, float fallback) const
{
    if (const Value* held = Unsaved(key)) {
        const auto* real = std::get_if<float>(held);
        return real != nullptr ? *real : fallback;
    }
    sqlite3_stmt* row = Select(key, Kind::Float);
    // The stored double came from a float, so narrowing it gives back the same number.
    const float value = row != nullptr ? static_cast<float>(sqlite3_column_double(row, 0)) : fallback;
    sqlite3_reset(select_);
    return value;
}

void PreferenceStore::SetFloat(std::string_view key, float value) { Write(key, value); }

std::string PreferenceStore::GetString(std::string_view key) const
{
    if (const Value* held = Unsaved(key)) {
        const auto* text = std::get_if<std::string>(held);
        // There is no fallback here: a missing key, another kind and a stored empty text all give
        // an empty string.
        return text != nullptr ? *text : std::string();
    }
    sqlite3_stmt* row = Select(key, Kind::Text);
    std::string value;
    if (row != nullptr) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        // The length comes from SQLite and not from a terminator, so zero bytes inside the text
        // survive. It is asked for after the text, whose fetch may convert the value.
        value.assign(text != nullptr ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
    }
    sqlite3_reset(select_);
    return value;
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) { Write(key, std::string(value)); }

std::vector<PreferenceStore::Entry> PreferenceStore::All(std::vector<std::string>* badRows) const
{
    // Merges stored rows and held values under one key each and keeps them sorted.
    std::map<std::string, Entry, std::less<>> byKey;
    std::string problem;
    const auto report = [&] {
        if (badRows != nullptr) {
            badRows->push_back(problem);
        }
    };
    sqlite3_stmt* all = nullptr;
    sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs ORDER BY key", -1, &all, nullptr);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        if (std::optional<Entry> entry = ReadRow(all, problem)) {
            byKey.insert_or_assign(entry->key, std::move(*entry));
        } else {
            report();
        }
    }
    // The loop ended on an error and not at the last row. The rows read so far are still returned.
    if (rc != SQLITE_DONE) {
        problem = "the rows after these could not be read (" + Cause(db_) + ")";
        report();
    }
    sqlite3_finalize(all);
    // Held values are newer than the file, so they replace its rows. They are formatted like
    // ReadRow's, so a caller cannot tell the two apart.
    for (const auto& [key, held] : unsaved_) {
        const Kind kind = static_cast<Kind>(held.index());
        std::string value = kind == Kind::Int     ? std::to_string(std::get<std::int32_t>(held))
                            : kind == Kind::Float ? FloatText(std::get<float>(held))
                                                  : std::get<std::string>(held);
        byKey.insert_or_assign(key, Entry{key, kind, std::move(value)});
    }
    std::vector<Entry> entries;
    entries.reserve(byKey.size());
    for (auto& [key, entry] : byKey) {
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string_view PreferenceStore::KindName(Kind kind) { return KindText(kind); }

} // namespace zv

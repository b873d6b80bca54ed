#include "platform/prefs/PreferenceStore.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <charconv>
#include <chrono>
#include <system_error>

namespace zv {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY, "
    "kind TEXT NOT NULL CHECK (kind IN ('int','float','text')), "
    "value)";

const char* KindText(PreferenceStore::Kind kind)
{
    switch (kind) {
    case PreferenceStore::Kind::Int: return "int";
    case PreferenceStore::Kind::Float: return "float";
    case PreferenceStore::Kind::Text: return "text";
    }
    return "text";
}

bool Exec(sqlite3* db, const char* sql, std::string& error)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        error = message != nullptr ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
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
    if (!columns.empty() && columns != "key,kind,value,") {
        error = "table prefs has columns " + columns + " expected key,kind,value";
        return false;
    }
    return true;
}

std::string FloatText(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value));
    return std::string(buffer, result.ptr);
}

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

sqlite3* PreferenceStore::TryOpen(const std::filesystem::path& file, std::string& error)
{
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        error = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    // WAL with full sync: a write that returned is on disk even if the process is killed next.
    const bool ready = Exec(db, "PRAGMA journal_mode=WAL", error) && Exec(db, "PRAGMA synchronous=FULL", error) &&
                       HasExpectedColumns(db, error) && Exec(db, kSchema, error) &&
                       Exec(db, "SELECT count(*) FROM prefs", error);
    if (!ready) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::filesystem::path& dataDir)
{
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    const std::filesystem::path file = dataDir / "prefs.db";

    std::string error;
    if (sqlite3* db = TryOpen(file, error)) {
        return std::unique_ptr<PreferenceStore>(new PreferenceStore(db, file));
    }

    const std::filesystem::path aside = AsideName(file);
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        Log::Error("preference store " + file.string() + " is unreadable (" + error + ") and could not be moved aside (" +
                   ec.message() + "); progress of this run will not be kept");
        return OpenInMemory();
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path side = file;
        side += suffix;
        std::filesystem::path sideAside = aside;
        sideAside += suffix;
        std::filesystem::rename(side, sideAside, ec);
    }
    Log::Error("preference store " + file.string() + " is unreadable (" + error + "); moved it to " + aside.string() +
               " and started with an empty store");

    std::string retryError;
    if (sqlite3* db = TryOpen(file, retryError)) {
        return std::unique_ptr<PreferenceStore>(new PreferenceStore(db, file));
    }
    Log::Error("preference store " + file.string() + " could not be created (" + retryError +
               "); progress of this run will not be kept");
    return OpenInMemory();
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory()
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string error;
    Exec(db, kSchema, error);
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(db, {}));
}

PreferenceStore::PreferenceStore(sqlite3* db, std::filesystem::path path) : db_(db), path_(std::move(path))
{
    Prepare();
}

void PreferenceStore::Prepare()
{
    sqlite3_prepare_v3(db_, "SELECT value FROM prefs WHERE key = ?1 AND kind = ?2", -1, SQLITE_PREPARE_PERSISTENT,
                       &select_, nullptr);
    sqlite3_prepare_v3(db_,
                       "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                       "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                       -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
}

PreferenceStore::~PreferenceStore()
{
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_close(db_);
}

sqlite3_stmt* PreferenceStore::Select(std::string_view key, Kind kind) const
{
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(select_, 2, KindText(kind), -1, SQLITE_STATIC);
    return sqlite3_step(select_) == SQLITE_ROW ? select_ : nullptr;
}

void PreferenceStore::Write(std::string_view key, Kind kind, auto bindValue)
{
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(upsert_, 2, KindText(kind), -1, SQLITE_STATIC);
    bindValue(upsert_);
    if (sqlite3_step(upsert_) != SQLITE_DONE) {
        Log::Error("preference store " + path_.string() + ": could not write " + std::string(key) + ": " +
                   sqlite3_errmsg(db_));
    }
    sqlite3_reset(upsert_);
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t fallback) const
{
    sqlite3_stmt* row = Select(key, Kind::Int);
    const std::int32_t value = row != nullptr ? static_cast<std::int32_t>(sqlite3_column_int64(row, 0)) : fallback;
    sqlite3_reset(select_);
    return value;
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value)
{
    Write(key, Kind::Int, [value](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, value); });
}

float PreferenceStore::GetFloat(std::string_view key, float fallback) const
{
    sqlite3_stmt* row = Select(key, Kind::Float);
    const float value = row != nullptr ? static_cast<float>(sqlite3_column_double(row, 0)) : fallback;
    sqlite3_reset(select_);
    return value;
}

void PreferenceStore::SetFloat(std::string_view key, float value)
{
    Write(key, Kind::Float, [value](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, static_cast<double>(value)); });
}

std::string PreferenceStore::GetString(std::string_view key) const
{
    sqlite3_stmt* row = Select(key, Kind::Text);
    std::string value;
    if (row != nullptr) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        value.assign(text != nullptr ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
    }
    sqlite3_reset(select_);
    return value;
}

void PreferenceStore::SetString(std::string_view key, std::string_view value)
{
    Write(key, Kind::Text, [value](sqlite3_stmt* s) {
        sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

std::vector<PreferenceStore::Entry> PreferenceStore::All() const
{
    std::vector<Entry> entries;
    sqlite3_stmt* all = nullptr;
    sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs ORDER BY key", -1, &all, nullptr);
    while (sqlite3_step(all) == SQLITE_ROW) {
        const std::string kindText = reinterpret_cast<const char*>(sqlite3_column_text(all, 1));
        const Kind kind = kindText == "int" ? Kind::Int : kindText == "float" ? Kind::Float : Kind::Text;
        std::string value;
        if (kind == Kind::Float) {
            value = FloatText(sqlite3_column_double(all, 2));
        } else if (const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(all, 2))) {
            value = text;
        }
        entries.push_back({reinterpret_cast<const char*>(sqlite3_column_text(all, 0)), kind, std::move(value)});
    }
    sqlite3_finalize(all);
    return entries;
}

std::string_view PreferenceStore::KindName(Kind kind) { return KindText(kind); }

} // namespace zv

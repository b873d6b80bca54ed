#pragma once

#include "platform/core/EngineSystem.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zv {

// The persistent map from text keys to one integer, float or text each, kept in one SQLite file.
// Every write is committed before it returns. Keys arrive whole; callers add the application prefix.
class PreferenceStore final : public EngineSystem {
public:
    enum class Kind { Int, Float, Text };

    struct Entry {
        std::string key;
        Kind kind;
        std::string value;  // as --dump-prefs prints it
    };

    // Opens or creates <dataDir>/prefs.db. A file that is not a preference database is renamed
    // aside, one error line says where to, and the store starts empty; it never fails.
    static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& dataDir);
    static std::unique_ptr<PreferenceStore> OpenInMemory();

    ~PreferenceStore() override;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    std::int32_t GetInt(std::string_view key) const { return GetInt(key, 0); }
    std::int32_t GetInt(std::string_view key, std::int32_t fallback) const;
    void SetInt(std::string_view key, std::int32_t value);
    float GetFloat(std::string_view key, float fallback) const;
    void SetFloat(std::string_view key, float value);
    std::string GetString(std::string_view key) const;
    void SetString(std::string_view key, std::string_view value);

    // Every stored key, sorted by key.
    std::vector<Entry> All() const;

    static std::string_view KindName(Kind kind);

    const std::filesystem::path& Path() const { return path_; }
    bool IsPersistent() const { return !path_.empty(); }

private:
    PreferenceStore(sqlite3* db, std::filesystem::path path);
    static sqlite3* TryOpen(const std::filesystem::path& file, std::string& error);
    void Prepare();

    sqlite3_stmt* Select(std::string_view key, Kind kind) const;
    void Write(std::string_view key, Kind kind, auto bindValue);

    sqlite3* db_;
    std::filesystem::path path_;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};

} // namespace zv

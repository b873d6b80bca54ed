#pragma once

#include "platform/core/EngineSystem.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zv {

// The persistent map from text keys to one integer, float or text each, kept in one SQLite file.
// Every write is committed before it returns. Keys arrive whole; callers add the application prefix.
// A write the disk refuses (read-only, full, failing) is kept in memory for the rest of the run, so
// reads stay consistent with what the game wrote; the first such failure is logged, later ones are not.
class PreferenceStore final : public EngineSystem {
public:
    enum class Kind { Int, Float, Text };

    struct Entry {
        std::string key;
        Kind kind;
        std::string value;  // as --dump-prefs prints it
    };

    // Opens or creates <dataDir>/prefs.db. A file that is not a preference database is renamed
    // aside, one error line says where to, and the store starts empty. A file that can be read but
    // not written is opened read-only, with one error line. It never fails.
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

    // Writes that stand or fall together, in one transaction: a kill leaves all of them or none.
    // A disk that refuses them holds all of them in memory, as it would a single write.
    struct Change {
        std::string key;
        std::variant<std::int32_t, float, std::string> value;
    };
    void SetTogether(const std::vector<Change>& changes);

    // Every stored key, sorted by key. Rows the game could never read (no key, an unknown kind) are
    // left out, each described in `badRows` when it is given.
    std::vector<Entry> All(std::vector<std::string>* badRows = nullptr) const;

    static std::string_view KindName(Kind kind);

    const std::filesystem::path& Path() const { return path_; }
    bool IsPersistent() const { return !path_.empty(); }
    // Writes of this run that are held in memory because the disk refused them.
    std::size_t UnsavedCount() const { return unsaved_.size(); }

private:
    // Alternatives in the order of Kind.
    using Value = std::variant<std::int32_t, float, std::string>;

    struct OpenFailure {
        int code = 0;  // SQLite's primary result code, or 0 when the file is not laid out as ours
        std::string cause;
    };

    PreferenceStore(sqlite3* db, std::filesystem::path path);
    static sqlite3* TryOpen(const std::filesystem::path& file, OpenFailure& failure);
    static sqlite3* TryOpenReadOnly(const std::filesystem::path& file, std::string& cause);
    static bool IsForeignFile(const OpenFailure& failure);
    void Prepare();

    sqlite3_stmt* Select(std::string_view key, Kind kind) const;
    const Value* Unsaved(std::string_view key) const;
    bool Store(std::string_view key, const Value& value, std::string& cause);
    void Write(std::string_view key, Value value);
    bool StoreTogether(const std::vector<Change>& changes, std::string& cause);
    void HoldUnsaved(std::string_view key, Value value, const std::string& cause);
    void StoreUnsaved();

    sqlite3* db_;
    std::filesystem::path path_;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::map<std::string, Value, std::less<>> unsaved_;
    bool writeFailureLogged_ = false;
};

} // namespace zv

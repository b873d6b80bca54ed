#pragma once

#include "boardservice/BoardStore.h"
#include "boardservice/JobBatcher.h"

#include <memory>
#include <mutex>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace zv {

// The board in one SQLite file, for one service process.
class SqliteBoardStore final : public BoardStore {
public:
    enum class Mode {
        // Write-ahead log; the uploads that arrive together are committed in one transaction, each
        // answered only once that commit is on disk; the board is formatted again only when it changed.
        GroupCommit,
        // One synchronous commit per upload in a rollback journal, the board formatted for every
        // answer: how the service used to work, kept so the benchmark can compare against it.
        Legacy,
    };

    // Null with `error` filled when the file cannot be opened for writing or is not a board.
    static std::unique_ptr<SqliteBoardStore> Open(const std::string& path, Mode mode, std::string& error);
    ~SqliteBoardStore() override;

    void Submit(BoardJob job) override;
    std::size_t EntryCount() override;

private:
    struct Statements {
        sqlite3_stmt* record = nullptr;
        sqlite3_stmt* list = nullptr;
        sqlite3_stmt* count = nullptr;
    };

    SqliteBoardStore(sqlite3* db, Statements statements, Mode mode);
    void ProcessBatch(std::vector<BoardJob>& batch);
    bool StoreBatch(const std::vector<BoardJob>& batch, bool& changed);
    bool StoreOne(const BoardUpload& upload);
    BoardPage FormatBoard();

    sqlite3* const db_;
    const Statements statements_;
    const Mode mode_;
    std::mutex dbMutex_;
    BoardPage board_;
    // Stopped first: its worker uses the connection.
    std::unique_ptr<JobBatcher> batcher_;
};

} // namespace zv

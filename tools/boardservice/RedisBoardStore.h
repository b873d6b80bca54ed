#pragma once

#include "boardservice/BoardStore.h"
#include "boardservice/JobBatcher.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

struct redisContext;

namespace zv {

// The board on a Redis server, shared by every service process that points at it: a sorted set of
// names by score, a hash of each name's other fields ("seconds|date|short text") and a version
// counter that moves whenever an entry changes. The higher score is kept by a script that runs on
// the server, so racing uploads from several processes cannot undo each other. Each process keeps
// the formatted board and builds it again only when the version it sees has moved.
class RedisBoardStore final : public BoardStore {
public:
    struct Address {
        std::string host;
        int port = 6379;
        int database = 0;
    };

    // "redis://HOST:PORT/DB"; the port and "/DB" may be left out.
    static std::optional<Address> ParseLocation(const std::string& location, std::string& error);
    // Null with `error` filled when the server cannot be reached or does not take writes.
    static std::unique_ptr<RedisBoardStore> Open(const std::string& location, std::string& error);
    ~RedisBoardStore() override;

    void Submit(BoardJob job) override;
    std::size_t EntryCount() override;

private:
    RedisBoardStore(std::string location, Address address);
    // Connects when there is no connection, and loads the scripts. Empty when ready, else why not.
    std::string Connect();
    void Disconnect();
    void ProcessBatch(std::vector<BoardJob>& batch);
    std::optional<std::int64_t> StoreBatch(const std::vector<BoardJob>& batch);
    std::optional<std::int64_t> CurrentVersion();
    bool LoadBoard();

    const std::string location_;
    const Address address_;
    std::mutex connectionMutex_;
    bool failing_ = false;
    redisContext* context_ = nullptr;
    std::string recordScript_;
    std::string listScript_;
    BoardPage board_;
    std::int64_t boardVersion_ = -1;
    // Stopped first: its worker uses the connection.
    std::unique_ptr<JobBatcher> batcher_;
};

} // namespace zv

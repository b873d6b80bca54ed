#pragma once

#include "boardservice/RateLimiter.h"
#include "boardservice/RefusalLog.h"
#include "boardservice/ServerLimits.h"
#include "boardservice/UploadRequest.h"
#include "boardservice/BoardUpload.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace zv {

class BoardStore;
struct RequestHead;

// The board's HTTP/1.1 face: every upload with the right write code is stored and answered with
// the whole board. One thread waits on every connection at once (epoll), so slow or idle clients
// cost a little memory and no thread; the store does its work on its own threads meanwhile.
class BoardServer {
public:
    BoardServer(BoardStore& store, std::string writeCode, ServerLimits limits = {});
    ~BoardServer();
    BoardServer(const BoardServer&) = delete;
    BoardServer& operator=(const BoardServer&) = delete;

    // Port 0 picks a free port. Returns the bound port, or -1 when the address cannot be bound.
    int Bind(const std::string& host, int port);
    // Serves the bound socket until Stop; false when it could not serve.
    bool Serve();
    // From any thread.
    void Stop();

private:
    using Clock = std::chrono::steady_clock;
    struct Connection;
    class Answers;

    void Accept(Clock::time_point now);
    void OnReadable(Connection& connection, Clock::time_point now);
    void OnWritable(Connection& connection, Clock::time_point now);
    void HandleInput(Connection& connection, Clock::time_point now);
    bool CheckLine(Connection& connection, Clock::time_point now);
    void Dispatch(Connection& connection, const RequestHead& head, Clock::time_point now);
    void DeliverAnswers(Clock::time_point now);
    void Refuse(Connection& connection, int status, const std::string& problem, bool keepOpen, Clock::time_point now);
    void Answer(Connection& connection, int status, BoardPage body, bool keepOpen, Clock::time_point now);
    void Watch(const Connection& connection, std::uint32_t events);
    void Close(std::uint64_t id);
    void DropLateConnections(Clock::time_point now);

    BoardStore& store_;
    const std::string writeCode_;
    const ServerLimits limits_;
    RateLimiter rateLimiter_;
    RefusalLog refusalLog_;
    int listener_ = -1;
    int poller_ = -1;
    int stopSignal_ = -1;
    std::shared_ptr<Answers> answers_;
    std::unordered_map<std::uint64_t, std::unique_ptr<Connection>> connections_;
    std::uint64_t nextId_;
    Clock::time_point lastSweep_{};
};

} // namespace zv

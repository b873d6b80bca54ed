#pragma once

#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace zv {

class BoardStore;

// The board's HTTP face: every upload with the right write code is stored and answered with the whole board.
class BoardServer {
public:
    BoardServer(BoardStore& store, std::string writeCode);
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
    BoardStore& store_;
    const std::string writeCode_;
    std::unique_ptr<httplib::Server> server_;
};

} // namespace zv

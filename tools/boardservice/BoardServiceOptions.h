#pragma once

#include "boardservice/ServerLimits.h"

#include <optional>
#include <string>

namespace zv {

// The command line of zorvane-board.
struct BoardServiceOptions {
    std::string bindAddress = "127.0.0.1";
    int port = 8080;
    std::string dataFile = "board.db";
    // "sqlite:PATH" or "redis://HOST:PORT/DB"; empty means the SQLite file `dataFile`.
    std::string store;
    std::string writeCode;
    ServerLimits limits;
    bool help = false;
    // One synchronous commit per upload and a freshly formatted board for every answer, as the
    // service once worked: only for the benchmark to compare against.
    bool legacy = false;

    static constexpr const char* kWriteCodeVariable = "ZORVANE_BOARD_WRITE_CODE";
    static constexpr const char* kUsage =
        "usage: zorvane-board [--port N] [--bind ADDRESS] [--store LOCATION | --data FILE] [--write-code CODE]\n"
        "                     [--rate-limit N] [--trust-proxy ADDRESS] [--help]\n"
        "  --port N             port to listen on (default 8080; 0 picks a free one)\n"
        "  --bind ADDRESS       address to listen on (default 127.0.0.1)\n"
        "  --store LOCATION     sqlite:PATH (one service process) or redis://HOST:PORT/DB (any number\n"
        "                       of processes sharing one board); default sqlite:board.db\n"
        "  --data FILE          the same as --store sqlite:FILE\n"
        "  --write-code C       the board's write code; or set ZORVANE_BOARD_WRITE_CODE\n"
        "  --rate-limit N       requests per second each client address may make, in bursts of up to\n"
        "                       2N (default 50; 0 for no limit)\n"
        "  --trust-proxy ADDR   a reverse proxy's address: its requests count against the client\n"
        "                       address it names in X-Real-IP\n"
        "  --help               this text\n";

    // The SQLite file or Redis address the board is kept in.
    std::string StoreLocation() const { return store.empty() ? "sqlite:" + dataFile : store; }

    // `environmentCode` is the value of ZORVANE_BOARD_WRITE_CODE, or null. Empty with `error` set
    // when the command line is wrong or no write code is given.
    static std::optional<BoardServiceOptions> Parse(int argc, const char* const* argv, const char* environmentCode,
                                                    std::string& error);
};

} // namespace zv

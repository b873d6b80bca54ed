#pragma once

#include <optional>
#include <string>

namespace zv {

// The command line of zorvane-board.
struct BoardServiceOptions {
    std::string bindAddress = "127.0.0.1";
    int port = 8080;
    std::string dataFile = "board.db";
    std::string writeCode;

    static constexpr const char* kWriteCodeVariable = "ZORVANE_BOARD_WRITE_CODE";
    static constexpr const char* kUsage =
        "usage: zorvane-board [--port N] [--bind ADDRESS] [--data FILE] [--write-code CODE]\n"
        "  --port N         port to listen on (default 8080; 0 picks a free one)\n"
        "  --bind ADDRESS   address to listen on (default 127.0.0.1)\n"
        "  --data FILE      SQLite file of the board (default board.db)\n"
        "  --write-code C   the board's write code; or set ZORVANE_BOARD_WRITE_CODE\n";

    // `environmentCode` is the value of ZORVANE_BOARD_WRITE_CODE, or null. Empty with `error` set
    // when the command line is wrong or no write code is given.
    static std::optional<BoardServiceOptions> Parse(int argc, const char* const* argv, const char* environmentCode,
                                                    std::string& error);
};

} // namespace zv

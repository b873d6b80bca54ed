#pragma once

#include "app/LaunchOptions.h"

#include <iosfwd>

namespace zv {

// Runs the game as the command line asks; returns the process exit status
// (0 done, 2 bad command line or bad data files).
class GameApp {
public:
    GameApp(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}
    int Run(const LaunchOptions& options);

private:
    std::ostream& out_;
    std::ostream& err_;
};

} // namespace zv

#include "app/GameApp.h"
#include "app/LaunchOptions.h"

#include <csignal>
#include <iostream>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    // A write past a file-size limit then fails with EFBIG, which the preference store handles as it
    // does a full disk, instead of the signal ending the game with nothing said.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const auto parsed = zv::LaunchOptions::Parse(arguments);
    if (!parsed.error.empty()) {
        std::cerr << "zorvane: " << parsed.error << " (see zorvane --help)\n";
        return 2;
    }
    return zv::GameApp(std::cout, std::cerr).Run(parsed.options);
}

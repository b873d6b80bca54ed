#include "app/GameApp.h"
#include "app/LaunchOptions.h"

#include <iostream>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const auto parsed = zv::LaunchOptions::Parse(arguments);
    if (!parsed.error.empty()) {
        std::cerr << "zorvane: " << parsed.error << " (see zorvane --help)\n";
        return 2;
    }
    return zv::GameApp(std::cout, std::cerr).Run(parsed.options);
}

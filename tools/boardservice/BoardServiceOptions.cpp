#include "boardservice/BoardServiceOptions.h"

#include <charconv>
#include <string_view>

namespace zv {

std::optional<BoardServiceOptions> BoardServiceOptions::Parse(int argc, const char* const* argv,
                                                              const char* environmentCode, std::string& error)
{
    BoardServiceOptions options;
    if (environmentCode != nullptr) {
        options.writeCode = environmentCode;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (i + 1 >= argc) {
            error = "option " + std::string(option) + " needs a value, or is unknown";
            return std::nullopt;
        }
        const std::string_view value = argv[++i];
        if (option == "--port") {
            const auto [stop, failure] = std::from_chars(value.data(), value.data() + value.size(), options.port);
            if (failure != std::errc() || stop != value.data() + value.size() || options.port < 0 ||
                options.port > 65535) {
                error = "--port expects a number from 0 to 65535, got \"" + std::string(value) + "\"";
                return std::nullopt;
            }
        } else if (option == "--bind") {
            options.bindAddress = value;
        } else if (option == "--data") {
            options.dataFile = value;
        } else if (option == "--write-code") {
            options.writeCode = value;
        } else {
            error = "unknown option " + std::string(option);
            return std::nullopt;
        }
    }
    if (options.writeCode.empty()) {
        error = std::string("no write code: pass --write-code CODE or set ") + kWriteCodeVariable;
        return std::nullopt;
    }
    return options;
}

} // namespace zv

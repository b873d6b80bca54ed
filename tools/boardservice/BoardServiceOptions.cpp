/*
 * Reads the command line from left to right into a BoardServiceOptions, then checks what only the
 * whole line can show: --store together with --data, and a missing write code. A repeated option
 * overwrites its earlier value. The first wrong argument ends the parse with `error` set and no
 * options returned.
 */
#include "boardservice/BoardServiceOptions.h"

#include <charconv>
#include <string_view>

namespace zv {

namespace {

template <typename Number>
bool ReadNumber(std::string_view text, Number& value)
{
    // from_chars stops at the first character it cannot use, so "80x" yields 80 with `stop` before
    // the end and is refused.
    const auto [stop, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && failure == std::errc() && stop == text.data() + text.size();
}

} // namespace

std::optional<BoardServiceOptions> BoardServiceOptions::Parse(int argc, const char* const* argv,
                                                              const char* environmentCode, std::string& error)
{
    BoardServiceOptions options;
    // Taken first, so that --write-code on the command line overrides it.
    if (environmentCode != nullptr) {
        options.writeCode = environmentCode;
    }
    bool dataGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--help") {
            options.help = true;
            // Leaves before the checks below, so the help needs no write code.
            return options;
        }
        if (option == "--legacy") {
            options.legacy = true;
            continue;
        }
        // Options from here on take a value. An unknown option in last place also ends here, hence
        // the wording of the message.
        if (i + 1 >= argc) {
            error = "option " + std::string(option) + " needs a value, or is unknown";
            return std::nullopt;
        }
        const std::string_view value = argv[++i];
        if (option == "--port") {
            if (!ReadNumber(value, options.port) || options.port < 0 || options.port > 65535) {
                error = "--port expects a number from 0 to 65535, got \"" + std::string(value) + "\"";
                return std::nullopt;
            }
        } else if (option == "--bind") {
            options.bindAddress = value;
        } else if (option == "--data") {
            options.dataFile = value;
            dataGiven = true;
        } else if (option == "--store") {
            options.store = value;
        } else if (option == "--write-code") {
            options.writeCode = value;
        } else if (option == "--rate-limit") {
            double rate = 0;
            if (!ReadNumber(value, rate) || rate < 0) {
                error = "--rate-limit expects requests per second, 0 or more, got \"" + std::string(value) + "\"";
                return std::nullopt;
            }
            options.limits.ratePerSecond = rate;
            // A rate of 50 gives bursts of 100; a rate of 0 turns the limiter off.
            options.limits.rateBurst = 2 * rate;
        } else if (option == "--trust-proxy") {
            options.limits.trustedProxy = value;
        } else {
            error = "unknown option " + std::string(option);
            return std::nullopt;
        }
    }
    // `dataFile` has a default, so only the flag tells whether --data was given.
    if (dataGiven && !options.store.empty()) {
        error = "give either --store or --data, not both";
        return std::nullopt;
    }
    if (options.writeCode.empty()) {
        error = std::string("no write code: pass --write-code CODE or set ") + kWriteCodeVariable;
        return std::nullopt;
    }
    return options;
}

} // namespace zv

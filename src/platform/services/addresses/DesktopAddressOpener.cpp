/*
 * Checks an address, then starts the opener program on it as a child process. Open records the pid
 * of each child it starts, and the frame update and the destructor collect those that have exited,
 * so finished children don't stay behind as zombies.
 */
#include "platform/services/addresses/DesktopAddressOpener.h"

#include "platform/core/Log.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace zv {

namespace {

constexpr std::array<std::string_view, 4> kAllowedSchemes = {"http", "https", "mailto", "market"};

bool IsSchemeCharacter(char c, bool first)
{
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first) {
        return letter;
    }
    return letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Folds only `a`, so `b` must already be lower case, as the entries of kAllowedSchemes are:
// "HTTPS" matches "https", but not the other way round.
bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char lower = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (lower != b[i]) {
            return false;
        }
    }
    return true;
}

// The text before the first ':', or empty when the address does not start with a scheme.
std::string_view SchemeOf(std::string_view address)
{
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return {};
    }
    // "mailto:x" has its colon at 6 and yields "mailto"; "a/b:c" yields nothing, because '/'
    // cannot be part of a scheme.
    for (std::size_t i = 0; i < colon; ++i) {
        if (!IsSchemeCharacter(address[i], i == 0)) {
            return {};
        }
    }
    return address.substr(0, colon);
}

bool HasControlCharacter(std::string_view address)
{
    for (const char c : address) {
        // Where plain char is signed, bytes from 0x80 up are negative and would count as below
        // 0x20, so UTF-8 text would be refused.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            return true;
        }
    }
    return false;
}

} // namespace

DesktopAddressOpener::DesktopAddressOpener(std::string program) : program_(std::move(program)) {}

// Doesn't wait: openers still running are left to finish by themselves.
DesktopAddressOpener::~DesktopAddressOpener() { ReapFinished(); }

bool DesktopAddressOpener::IsAllowedAddress(std::string_view address)
{
    const std::string_view scheme = SchemeOf(address);
    if (scheme.empty() || HasControlCharacter(address)) {
        return false;
    }
    for (const std::string_view allowed : kAllowedSchemes) {
        if (EqualsIgnoringCase(scheme, allowed)) {
            return true;
        }
    }
    return false;
}

void DesktopAddressOpener::Open(std::string_view address)
{
    if (!IsAllowedAddress(address)) {
        Log::Error("address opener: refused \"" + std::string(address) +
                   "\": expected an http, https, mailto or market address (check the addresses in the configuration)");
        return;
    }
    std::string program = program_;
    // A string_view need not end in a null and argv wants writable characters, hence the local
    // copies.
    std::string argument(address);
    std::array<char*, 3> argv = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int result = ::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawnp returns the error number itself, so the message is built from `result`, not
    // errno.
    if (result != 0) {
        Log::Error("address opener: could not start " + program_ + ": " + std::strerror(result));
        return;
    }
    children_.push_back(child);
}

void DesktopAddressOpener::BeginFrame(float /*unscaledDelta*/)
{
    if (!children_.empty()) {
        ReapFinished();
    }
}

std::size_t DesktopAddressOpener::ReapFinished()
{
    std::size_t kept = 0;
    for (const pid_t child : children_) {
        int status = 0;
        const pid_t reaped = ::waitpid(child, &status, WNOHANG);
        // Zero means not yet exited. A pid (now reaped) or -1 (nothing to wait for) drops the
        // entry.
        const bool stillRunning = reaped == 0;
        if (stillRunning) {
            // Compacts in place, as `kept` never passes the element being read: {11, 12, 13} with
            // 12 finished becomes {11, 13, 13}, then resize cuts it to {11, 13}.
            children_[kept++] = child;
        }
    }
    children_.resize(kept);
    return kept;
}

} // namespace zv

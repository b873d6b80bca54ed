#pragma once

#include "platform/services/addresses/AddressOpener.h"

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace zv {

// Starts the desktop's opener program with the address as its one argument, never through a shell,
// and reaps finished openers once per frame without waiting for them. Addresses come from
// configuration, so only the schemes the game uses are let through: http, https, mailto, market.
class DesktopAddressOpener final : public AddressOpener {
public:
    static constexpr std::string_view kDefaultProgram = "xdg-open";

    // `program` is looked up on PATH.
    explicit DesktopAddressOpener(std::string program = std::string(kDefaultProgram));
    ~DesktopAddressOpener() override;
    DesktopAddressOpener(const DesktopAddressOpener&) = delete;
    DesktopAddressOpener& operator=(const DesktopAddressOpener&) = delete;

    void Open(std::string_view address) override;
    void BeginFrame(float unscaledDelta) override;

    static bool IsAllowedAddress(std::string_view address);

    // Collects openers that have exited; returns how many are still running.
    std::size_t ReapFinished();

private:
    const std::string program_;
    std::vector<pid_t> children_;
};

} // namespace zv

#pragma once

#include "platform/services/addresses/AddressOpener.h"

#include <string>
#include <vector>

namespace zv {

// Test double: keeps every address it was asked to open, in order.
class RecordingAddressOpener final : public AddressOpener {
public:
    void Open(std::string_view address) override;

    const std::vector<std::string>& Opened() const { return opened_; }
    void Clear() { opened_.clear(); }

private:
    std::vector<std::string> opened_;
};

} // namespace zv

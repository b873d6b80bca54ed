#pragma once

#include "platform/core/EngineSystem.h"

#include <string_view>

namespace zv {

// Hands an address (store page, web page, mail) to whatever the device has registered for it.
// Fire-and-forget: there is no result, and an address nobody takes simply does nothing.
// Added to the engine as a system; components find it with engine.FindSystem<AddressOpener>().
class AddressOpener : public EngineSystem {
public:
    virtual void Open(std::string_view address) = 0;
};

} // namespace zv

#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/services/update/UpdateServiceClient.h"

#include <memory>

namespace zv {

// The platform's in-app update service. Added to the engine as a system and found with
// engine.FindSystem<UpdateService>(); components make a client of their own from it.
class UpdateService : public EngineSystem {
public:
    virtual std::unique_ptr<UpdateServiceClient> CreateClient() = 0;
};

} // namespace zv

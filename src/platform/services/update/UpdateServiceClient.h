#pragma once

#include "platform/services/update/UpdateServiceOperation.h"
#include "platform/services/update/UpdateServiceTypes.h"

#include <memory>

namespace zv {

using UpdateInfoOperation = UpdateServiceOperation<UpdateInfo>;
using UpdateRequestOperation = UpdateServiceOperation<UpdateOutcome>;

// One component's connection to the update service. Calls are made on the main thread; the
// operations they return complete later, possibly on another thread.
class UpdateServiceClient {
public:
    virtual ~UpdateServiceClient() = default;

    virtual std::shared_ptr<UpdateInfoOperation> RequestUpdateInfo() = 0;
    virtual std::shared_ptr<UpdateRequestOperation> StartUpdate(const UpdateInfo& info,
                                                                const UpdateOptions& options) = 0;
};

} // namespace zv

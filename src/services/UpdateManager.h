#pragma once

#include "platform/core/Component.h"
#include "platform/services/update/UpdateServiceClient.h"

#include <memory>

namespace zv {

// Asks the update service once per creation whether a newer build is available and, when one is,
// starts an immediate update: the service's own full-screen flow, which this component does not
// follow further. It reports nothing.
class UpdateManager : public Component {
public:
    void OnCreate() override;

private:
    Routine CheckForUpdate();
    Routine StartImmediateUpdate(UpdateInfo appUpdateInfoOp_i, UpdateOptions appUpdateOptions_i);

    std::unique_ptr<UpdateServiceClient> appUpdateManager;
};

} // namespace zv

/*
 * Plain values that pass between the update service and its clients.
 */
#pragma once

#include <string>

namespace zv {

enum class UpdateAvailability {
    Unknown,
    UpdateNotAvailable,
    UpdateAvailable,
    // An update that the application started is still running.
    DeveloperTriggeredUpdateInProgress,
};

struct UpdateInfo {
    UpdateAvailability availability = UpdateAvailability::Unknown;
    std::string availableVersion;
    std::string downloadAddress;
};

enum class UpdateKind { Immediate, Flexible };

// FeedUpdateService ignores these options and shows its full-screen prompt for either kind.
struct UpdateOptions {
    UpdateKind kind = UpdateKind::Immediate;
    bool allowAssetPackDeletion = false;

    static UpdateOptions Immediate(bool allowAssetPackDeletion) { return {UpdateKind::Immediate, allowAssetPackDeletion}; }
};

// Result of a completed StartUpdate operation; Failed arrives as a result, not through Fail().
enum class UpdateOutcome { Accepted, Declined, Failed };

} // namespace zv

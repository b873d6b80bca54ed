#pragma once

#include "content/GameContext.h"

#include <filesystem>
#include <optional>
#include <string>

namespace zv {

// The build configuration: identities and outside addresses. `leaderboardWriteCode` is a secret:
// it is never logged or shown.
struct AppConfig {
    std::string applicationIdentifier;
    std::string storePagePrefix;
    std::string privacyAddress;
    std::string feedbackAddress;
    std::string videoChannelAddress;
    std::string leaderboardBaseAddress;
    std::string leaderboardWriteCode;
    std::string rewardedAdUnit;
    std::string bannerAdUnit;
    std::string updateFeedAddress;

    // The addresses and identifiers the scenes need, with an empty catalogue and no levels yet.
    GameContext ToGameContext() const;

    struct Result;
    // Reads the file, then lets ZORVANE_<FIELD_IN_CAPITALS> environment variables override each field.
    static Result Load(const std::filesystem::path& file);
};

struct AppConfig::Result {
    std::optional<AppConfig> config;
    std::string error;  // names the file, the field and what was expected
};

} // namespace zv

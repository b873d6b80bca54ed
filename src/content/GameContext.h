#pragma once

#include "content/LevelFile.h"
#include "game/GunListScriptable.h"

#include <string>
#include <vector>

namespace zv {

// What the scene builders need from the data files and the build configuration. Made once at start-up,
// after every template is registered, and kept for the whole run.
struct GameContext {
    GunListScriptable catalogue;
    std::vector<LevelFile> levels;

    std::string storePagePrefix;      // + application identifier = the store page
    std::string privacyAddress;
    std::string feedbackAddress;      // a mailto: address
    std::string videoChannelAddress;
    std::string leaderboardBaseAddress;
    std::string leaderboardWriteCode; // a secret: never logged or shown
    std::string rewardedAdUnit;
    std::string bannerAdUnit;
    std::string updateFeedAddress;

    const LevelFile* Level(int scene) const
    {
        for (const LevelFile& level : levels) {
            if (level.scene == scene) {
                return &level;
            }
        }
        return nullptr;
    }
};

} // namespace zv

#pragma once

#include <string>

namespace zv {

// An ad request with no targeting and no extras: the only kind the game sends.
struct AdRequest {};

// Why a load or a show failed, as the network words it.
struct AdError {
    std::string message;
};

// What the network says the user earned; the game decides what a reward is worth, so it is only
// reported.
struct AdReward {
    std::string type;
    double amount = 0.0;
};

struct AdInitializationStatus {
    bool ready = false;
};

// In density-independent points, the network's unit for ad sizes.
struct AdSize {
    int width = 0;
    int height = 0;

    static constexpr AdSize Banner() { return {320, 50}; }
};

enum class AdPosition { Top, Bottom };

} // namespace zv

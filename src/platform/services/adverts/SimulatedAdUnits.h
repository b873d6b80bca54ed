#pragma once

#include <string_view>

namespace zv {

// The simulated network's published test units: any scene may use them without an account.
struct SimulatedAdUnits {
    static constexpr std::string_view kTestBanner = "simulated/banner-test-unit";
    static constexpr std::string_view kTestRewarded = "simulated/rewarded-test-unit";
};

} // namespace zv

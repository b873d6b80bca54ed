#pragma once

#include <string>

namespace zv {

enum class Platform { Desktop, Android };

// What the platform reports about the running application.
struct ApplicationInfo {
    std::string identifier = "com.zorvane.game";
    std::string version = "0.1.0";
    Platform platform = Platform::Desktop;
};

} // namespace zv

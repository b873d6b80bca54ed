#pragma once

#include <optional>
#include <string>

namespace zv {

// Which model the viewer shows and how its animation starts.
struct ViewerRequest {
    std::string templateName;
    std::string clip;              // a clip's state name or its number from 1; empty: the model's first
    std::optional<float> poseAt;   // hold the clip at this many seconds; infinity holds its last pose
};

} // namespace zv

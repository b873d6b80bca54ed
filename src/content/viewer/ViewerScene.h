#pragma once

#include "content/viewer/ViewerRequest.h"

#include <string>

namespace zv {

class Engine;

// One model on a plain floor before a backdrop, turning slowly in a key, fill and rim light, with
// the camera fitted to its bounds and its clips stepped through by keys. Nothing of the game runs:
// the model is held (see ModelHold), so it stands where it is while its animator plays.
class ViewerScene {
public:
    // Far above the level scenes, so the viewer never stands for one.
    static constexpr int kScene = 9000;

    // Registers the viewer scene for `request` and loads it now. Returns what is wrong (a name that
    // is no model, a clip the model does not have, each with the names there are), or empty.
    static std::string Open(Engine& engine, const ViewerRequest& request);
};

} // namespace zv

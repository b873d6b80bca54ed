#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace zv {

class AnimatorController;

// A model's animation clips as the viewer plays them: each state of its controller by itself.
class ViewerClips {
public:
    // The same states and clips with no triggers and no transitions, so a clip plays on its own
    // (a strike does not run on into a chase, a death stays down).
    static std::shared_ptr<const AnimatorController> Standalone(const AnimatorController& model);
    // The state's index for a state or clip name (any case) or a number from 1; -1 when there is none.
    static int Find(const AnimatorController& clips, std::string_view wanted);
    // "1 Walk, 2 Run, 3 Attack".
    static std::string Names(const AnimatorController& clips);
};

} // namespace zv

/*
 * Feeds the engine equal frame times in a plain loop.
 */
#include "platform/core/HeadlessDriver.h"

#include "platform/core/Engine.h"

#include <cmath>

namespace zv {

int HeadlessDriver::Run(int frames)
{
    int run = 0;
    while (run < frames && !engine_.QuitRequested()) {
        engine_.RunFrame(frameSeconds_);
        ++run;
    }
    return run;
}

int HeadlessDriver::RunFor(float seconds)
{
    // The 1e-4 absorbs rounding: 1 s at 1/60 gives 60 frames, not 61.
    return Run(static_cast<int>(std::ceil(seconds / frameSeconds_ - 1e-4f)));
}

} // namespace zv

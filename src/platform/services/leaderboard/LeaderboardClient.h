#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/services/leaderboard/BoardEntry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

// The hosted board as the leaderboard screen sees it. Added to the engine as a system, found with
// engine.FindSystem<LeaderboardClient>(); answers are taken at the start of each frame.
class LeaderboardClient : public EngineSystem {
public:
    // Returns at once; when the answer arrives its body becomes the board text.
    virtual void Upload(std::string_view name, std::int32_t score, std::int32_t seconds,
                        std::string_view shortText) = 0;
    // The body of the last good answer in this scene; empty before the first.
    virtual const std::string& BoardText() const = 0;
    // Takes finished answers; main thread only.
    virtual void Poll() = 0;

    // The board text parsed, highest score first.
    std::vector<BoardEntry> ListBoard() const;

    void BeginFrame(float unscaledDelta) override;
};

} // namespace zv

/*
 * Upload sets the prepared answer aside and a later Poll moves it into the board text.
 */
#include "doubles/FakeLeaderboardClient.h"

namespace zv {

void FakeLeaderboardClient::Upload(std::string_view name, std::int32_t score, std::int32_t seconds,
                                   std::string_view shortText)
{
    uploads_.push_back({std::string(name), score, seconds, std::string(shortText)});
    if (answer_) {
        // Copied now, so a later SetAnswer does not change it; another upload before the Poll
        // overwrites it.
        pendingAnswer_ = answer_;
    }
}

void FakeLeaderboardClient::Poll()
{
    if (pendingAnswer_) {
        boardText_ = std::move(*pendingAnswer_);
        pendingAnswer_.reset();
    }
}

void FakeLeaderboardClient::SceneUnloaded()
{
    boardText_.clear();
    pendingAnswer_.reset();
}

} // namespace zv

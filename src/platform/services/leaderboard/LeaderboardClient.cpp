/*
 * Each call to ListBoard parses and sorts the current board text anew, so no sorted copy is kept.
 */
#include "platform/services/leaderboard/LeaderboardClient.h"

#include "platform/services/leaderboard/BoardText.h"

namespace zv {

std::vector<BoardEntry> LeaderboardClient::ListBoard() const
{
    return zv::BoardText::SortedByScore(zv::BoardText::Parse(BoardText()));
}

void LeaderboardClient::BeginFrame(float /*unscaledDelta*/) { Poll(); }

} // namespace zv

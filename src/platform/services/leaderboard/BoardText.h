#pragma once

#include "platform/services/leaderboard/BoardEntry.h"

#include <string>
#include <string_view>
#include <vector>

namespace zv {

// The board's wire format: one entry per line, fields "name|score|seconds|short text|date".
class BoardText {
public:
    // Accepts any bytes: unreadable numbers read as 0, missing texts as empty, extra fields are ignored.
    static std::vector<BoardEntry> Parse(std::string_view body);
    // One line per entry, each ending with a line feed; fields must hold no "|" or line feed.
    static std::string Format(const std::vector<BoardEntry>& entries);
    // UTF-8 with no control bytes besides tab, carriage return and line feed.
    static bool IsText(std::string_view text);
    // Highest score first; entries with equal scores keep their order.
    static std::vector<BoardEntry> SortedByScore(std::vector<BoardEntry> entries);
};

} // namespace zv

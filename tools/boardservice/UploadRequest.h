#pragma once

#include "platform/services/leaderboard/NameRule.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zv {

// One upload as it arrives: "/<write code>/add-pipe/<name>/<score>/<seconds>/<short text>",
// each segment percent-encoded. A "+" in the name stays "+": the board shows it as a blank. The
// name comes out in Unicode normal form C (see NameRule).
struct UploadRequest {
    static constexpr std::size_t kMaxNameBytes = NameRule::kMaxBytes;
    static constexpr std::size_t kMaxShortTextBytes = 64;

    // 200 when the upload may be stored; otherwise 403, 400 or 413 and `problem` says why.
    int status = 400;
    std::string problem;
    std::string name;
    std::int32_t score = 0;
    std::int32_t seconds = 0;
    std::string shortText;

    // `target` is the raw request target, query included, before any decoding.
    static UploadRequest Parse(std::string_view target, std::string_view writeCode);
};

} // namespace zv

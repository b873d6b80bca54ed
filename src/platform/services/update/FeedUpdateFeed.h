#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zv {

// The update feed: a JSON object {"version": "1.2.0", "download": "https://..."}. The version is
// dotted decimal numbers; the download address must be an http or https address, because the
// update screen hands it to the desktop's opener.
struct FeedUpdateFeed {
    std::string version;
    std::string download;

    struct Parsed;
    static Parsed Parse(std::string_view body);

    // Negative, zero or positive as `a` is older than, the same as or newer than `b`; missing
    // trailing numbers count as 0 ("1.2" equals "1.2.0"). None when either is not a version.
    static std::optional<int> CompareVersions(std::string_view a, std::string_view b);
    static bool IsVersion(std::string_view text);
    static bool IsDownloadAddress(std::string_view address);
};

struct FeedUpdateFeed::Parsed {
    std::optional<FeedUpdateFeed> feed;
    std::string error;  // what is wrong with the body, when there is no feed
};

} // namespace zv

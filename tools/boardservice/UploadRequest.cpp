/*
 * Turns a raw upload target into checked fields, or into a status and a reason. Parse drops the
 * query and splits the path at its slashes before any percent-decoding, so an encoded slash stays
 * part of its segment. It then checks the write code, the shape of the path, the name and short
 * text, and finally the numbers, returning at the first failure. A wrong code is therefore
 * answered before the rest of the path is judged.
 */
#include "boardservice/UploadRequest.h"

#include "platform/services/leaderboard/NameRule.h"
#include "platform/services/leaderboard/BoardText.h"

#include <array>
#include <charconv>
#include <optional>

namespace zv {

namespace {

constexpr std::size_t kSegmentCount = 6;

std::optional<int> HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return std::nullopt;
}

std::optional<std::string> PercentDecoded(std::string_view segment)
{
    std::string decoded;
    decoded.reserve(segment.size());
    for (std::size_t i = 0; i < segment.size(); ++i) {
        if (segment[i] != '%') {
            decoded.push_back(segment[i]);
            continue;
        }
        // Both digits must lie inside the segment: in "ab%4" the sign is at 2, and 2 + 2 reaches
        // the size of 4, so it is refused.
        if (i + 2 >= segment.size()) {
            return std::nullopt;
        }
        const auto high = HexValue(segment[i + 1]);
        const auto low = HexValue(segment[i + 2]);
        if (!high || !low) {
            return std::nullopt;
        }
        // "%4a" gives 4 * 16 + 10 = 74, the letter J.
        decoded.push_back(static_cast<char>(*high * 16 + *low));
        i += 2;
    }
    return decoded;
}

std::optional<std::int32_t> ParseNumber(std::string_view text)
{
    std::int32_t value = 0;
    const char* const end = text.data() + text.size();
    // from_chars ignores the locale, takes a leading minus but no plus or blank, and reports
    // values outside 32 bits, such as 2147483648. Comparing `stop` with `end` refuses trailing
    // text, as in "12x".
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

// Constant time, so a wrong code reveals nothing by how fast it is refused.
bool SameCode(std::string_view given, std::string_view expected)
{
    // Differences are gathered with OR instead of returning early, and the loop length depends on
    // the expected code alone. 'a' against 'c' leaves 97 ^ 99 = 2, which later matches cannot
    // clear.
    unsigned difference = given.size() == expected.size() ? 0u : 1u;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const char g = i < given.size() ? given[i] : '\0';
        difference |= static_cast<unsigned>(static_cast<unsigned char>(g) ^ static_cast<unsigned char>(expected[i]));
    }
    // An empty expected code matches nothing, so without a configured write code no upload is
    // accepted.
    return difference == 0 && !expected.empty();
}

// A "|" or any control byte would break the board's one-line-per-entry format.
bool FitsBoard(std::string_view text)
{
    return BoardText::IsText(text) && text.find_first_of("|\t\r\n") == std::string_view::npos;
}

UploadRequest Refused(int status, std::string problem)
{
    UploadRequest request;
    request.status = status;
    request.problem = std::move(problem);
    return request;
}

} // namespace

UploadRequest UploadRequest::Parse(std::string_view target, std::string_view writeCode)
{
    const std::string_view path = target.substr(0, target.find('?'));
    if (path.empty() || path.front() != '/') {
        return Refused(400, "the address must start with \"/\"");
    }
    std::array<std::string_view, kSegmentCount> segments{};
    std::size_t count = 0;
    std::size_t start = 1;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        const std::string_view segment = path.substr(start, slash == std::string_view::npos ? slash : slash - start);
        // Segments past the sixth are counted but not kept, so a longer path fails the count check
        // below without writing beyond the array. A trailing slash adds an empty segment and is
        // refused in the same way.
        if (count < kSegmentCount) {
            segments[count] = segment;
        }
        ++count;
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }

    const std::optional<std::string> code = PercentDecoded(segments[0]);
    if (!code || !SameCode(*code, writeCode)) {
        return Refused(403, "wrong write code");
    }
    if (count != kSegmentCount || segments[1] != "add-pipe") {
        return Refused(400, "expected /<write code>/add-pipe/<name>/<score>/<seconds>/<short text>");
    }
    const std::optional<std::string> rawName = PercentDecoded(segments[2]);
    std::optional<std::string> shortText = PercentDecoded(segments[5]);
    if (!rawName || !shortText) {
        return Refused(400, "a \"%\" in the name or short text is not followed by two hexadecimal digits");
    }
    if (shortText->size() > kMaxShortTextBytes) {
        return Refused(413, "the name and the short text may hold at most 64 bytes each");
    }
    // The check works on the decoded name, and the name it returns, not the raw one, is what gets
    // stored.
    NameRule::Result name = NameRule::Check(*rawName);
    if (name.verdict == NameRule::Verdict::TooLong) {
        return Refused(413, "the name and the short text may hold at most 64 bytes each");
    }
    if (name.verdict != NameRule::Verdict::Accepted) {
        return Refused(400, NameRule::Explain(name.verdict));
    }
    // Has to follow the decoding: "%7C" holds no bar until it is decoded into one.
    if (!FitsBoard(name.name) || !FitsBoard(*shortText)) {
        return Refused(400, "the name and the short text must be UTF-8 text with no \"|\", line break or control byte");
    }
    // Numbers are read from the raw segments, so a percent-encoded digit is refused.
    const std::optional<std::int32_t> score = ParseNumber(segments[3]);
    const std::optional<std::int32_t> seconds = ParseNumber(segments[4]);
    if (!score || !seconds) {
        return Refused(400, "the score and the seconds must be whole decimal numbers within 32 bits");
    }

    UploadRequest request;
    request.status = 200;
    request.name = std::move(name.name);
    request.score = *score;
    request.seconds = *seconds;
    request.shortText = std::move(*shortText);
    return request;
}

} // namespace zv

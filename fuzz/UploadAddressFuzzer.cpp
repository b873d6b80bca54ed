// Whatever a player types as name or short text, the upload address keeps its shape: base, code,
// "/add-pipe/", then four path segments that hold no raw blank, "?" or "#" and decode back to the input.
#include "Require.h"

#include "platform/services/leaderboard/UploadAddress.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kBase = "http://127.0.0.1:8080/";
constexpr std::string_view kCode = "write-code";
// Spells out kBase, kCode and the fixed part by hand, so it must change together with them.
constexpr std::string_view kPrefix = "http://127.0.0.1:8080/write-code/add-pipe/";

// Gives the text that should come back after decoding: "a/b|c" becomes "abc", because slashes and
// bars are dropped from the input, not encoded.
std::string WithoutBarsAndSlashes(std::string_view text)
{
    std::string kept(text);
    std::erase_if(kept, [](char c) { return c == '/' || c == '|'; });
    return kept;
}

// Splits at every slash and keeps empty pieces, so "/10/5/" gives four segments with the first and
// last empty. An empty name or short text thus still counts. The pieces are views into the
// caller's string, which must outlive them.
std::vector<std::string_view> Segments(std::string_view path)
{
    std::vector<std::string_view> segments;
    std::size_t start = 0;
    for (std::size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', start)) {
        segments.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    segments.push_back(path.substr(start));
    return segments;
}

// Returns 0 to 15 for a hex digit of either case, and -1 for any other character.
int HexValue(char c)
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
    return -1;
}

// Yields nothing when an escape is cut short or holds a non-hex digit. An empty optional equals no
// string, so the comparisons below then fail even for an empty input.
std::optional<std::string> PercentDecoded(std::string_view segment, bool plusIsBlank)
{
    std::string out;
    for (std::size_t i = 0; i < segment.size(); ++i) {
        if (segment[i] == '%') {
            // Both digits must lie inside the segment: "%4" is refused, while "%41" gives 4 * 16 +
            // 1 = 65, the letter A.
            if (i + 2 >= segment.size()) {
                return std::nullopt;
            }
            const int high = HexValue(segment[i + 1]);
            const int low = HexValue(segment[i + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            // A plus sign stands for a blank only in the name; in the short text it stands for
            // itself.
            out.push_back(plusIsBlank && segment[i] == '+' ? ' ' : segment[i]);
        }
    }
    return out;
}

// Bytes from 0x80 up fail whether char is signed or not: they are negative in the one case and
// above 0x7F in the other.
bool IsPathByte(char c) { return c > 0x20 && c < 0x7F && c != '?' && c != '#'; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using zv::fuzz::Require;
    FuzzedDataProvider input(data, size);
    const auto score = input.ConsumeIntegral<std::int32_t>();
    const auto seconds = input.ConsumeIntegral<std::int32_t>();
    const std::string name = input.ConsumeRandomLengthString();
    // Must be the last read, as it takes everything the name left over.
    const std::string shortText = input.ConsumeRemainingBytesAsString();

    const std::string address = zv::UploadAddress::Build(kBase, kCode, name, score, seconds, shortText);
    Require(address.starts_with(kPrefix), "the address starts with base, code and /add-pipe/");
    // Relies on the prefix check above; `address` is a named variable because `path` and the
    // segments point into it.
    const std::string_view path = std::string_view(address).substr(kPrefix.size());
    Require(std::all_of(path.begin(), path.end(), IsPathByte),
            "after the code only printable bytes, no blank, no ? and no #");

    const std::vector<std::string_view> segments = Segments(path);
    // Guards the indexing below, and catches a slash that got through from the name or short text
    // as a fifth segment.
    Require(segments.size() == 4, "name, score, seconds and short text are four segments");
    Require(segments[0].find('|') == std::string_view::npos && segments[3].find('|') == std::string_view::npos,
            "no bar in the name or the short text");
    Require(segments[1] == std::to_string(score) && segments[2] == std::to_string(seconds),
            "score and seconds in decimal");
    Require(PercentDecoded(segments[0], true) == WithoutBarsAndSlashes(name), "the name decodes back");
    Require(PercentDecoded(segments[3], false) == WithoutBarsAndSlashes(shortText), "the short text decodes back");
    Require(segments[0] == zv::UploadAddress::EncodeName(name), "Build uses EncodeName");
    return 0;
}

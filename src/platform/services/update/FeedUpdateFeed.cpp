/*
 * Reads an update answer into a version and a download address, and compares versions. Parse
 * checks one condition after another and returns either a filled feed or a one-line error.
 * IsVersion and CompareVersions share VersionNumbers, so a version that Parse lets through can
 * also be compared.
 */
#include "platform/services/update/FeedUpdateFeed.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <vector>

namespace zv {

namespace {

// Nine digits reach at most 999999999, which fits in 32 bits; ten could overflow the sum in
// VersionNumbers.
constexpr std::size_t kMaxNumberDigits = 9;
constexpr std::size_t kMaxAddressLength = 2048;

std::optional<std::vector<std::uint32_t>> VersionNumbers(std::string_view text)
{
    std::vector<std::uint32_t> numbers;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = text.find('.', start);
        const std::string_view part = text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
        // Refuses "", "1..2" and "1.". After a closing dot `start` equals the length, which substr
        // allows and answers with an empty part.
        if (part.empty() || part.size() > kMaxNumberDigits) {
            return std::nullopt;
        }
        std::uint32_t value = 0;
        for (const char c : part) {
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
        }
        numbers.push_back(value);
        if (dot == std::string_view::npos) {
            return numbers;
        }
        start = dot + 1;
    }
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.size() > prefix.size() && text.substr(0, prefix.size()) == prefix;
}

} // namespace

FeedUpdateFeed::Parsed FeedUpdateFeed::Parse(std::string_view body)
{
    // The last argument turns exceptions off; broken JSON comes back as a discarded value instead.
    const nlohmann::json document = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (document.is_discarded()) {
        return {std::nullopt, "the answer is not JSON"};
    }
    if (!document.is_object()) {
        return {std::nullopt, "the answer is not a JSON object"};
    }
    const auto version = document.find("version");
    // The order matters: get_ref throws on a value that is not a string, so is_string has to come
    // before it.
    if (version == document.end() || !version->is_string() || !IsVersion(version->get_ref<const std::string&>())) {
        return {std::nullopt, "field 'version' must be dotted numbers such as \"1.2.0\""};
    }
    const auto download = document.find("download");
    if (download == document.end() || !download->is_string() ||
        !IsDownloadAddress(download->get_ref<const std::string&>())) {
        return {std::nullopt, "field 'download' must be an http:// or https:// address"};
    }
    return {FeedUpdateFeed{version->get<std::string>(), download->get<std::string>()}, {}};
}

bool FeedUpdateFeed::IsVersion(std::string_view text) { return VersionNumbers(text).has_value(); }

std::optional<int> FeedUpdateFeed::CompareVersions(std::string_view a, std::string_view b)
{
    const auto left = VersionNumbers(a);
    const auto right = VersionNumbers(b);
    if (!left || !right) {
        return std::nullopt;
    }
    // Missing parts count as 0, so "1.2" equals "1.2.0". Parts compare as numbers, so "1.10" is
    // newer than "1.9".
    const std::size_t count = std::max(left->size(), right->size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t l = i < left->size() ? (*left)[i] : 0;
        const std::uint32_t r = i < right->size() ? (*right)[i] : 0;
        if (l != r) {
            return l < r ? -1 : 1;
        }
    }
    return 0;
}

bool FeedUpdateFeed::IsDownloadAddress(std::string_view address)
{
    if (address.size() > kMaxAddressLength || !(StartsWith(address, "https://") || StartsWith(address, "http://"))) {
        return false;
    }
    for (const char c : address) {
        // Unsigned, so that bytes above 0x7F pass; as negative chars they would be refused along
        // with blanks and control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) {
            return false;
        }
    }
    return true;
}

} // namespace zv

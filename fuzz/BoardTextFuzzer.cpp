// Any body the board service sends must parse, sort and format back without a fault.
#include "Require.h"

#include "platform/services/leaderboard/BoardText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// `bytes` is a set, not a sequence: one of its characters anywhere in the field is enough to fail.
bool HoldsNo(std::string_view field, std::string_view bytes) { return field.find_first_of(bytes) == std::string_view::npos; }

// An upper bound: an empty body counts as one row, and "a\n" as two.
std::size_t RowCount(std::string_view body) { return static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n')) + 1; }

} // namespace

// One parse feeds the sorting and round-trip checks, while IsText is tried on the raw body,
// whatever Parse made of it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using zv::fuzz::Require;
    const std::string_view body(reinterpret_cast<const char*>(data), size);

    const std::vector<zv::BoardEntry> entries = zv::BoardText::Parse(body);
    Require(entries.size() <= RowCount(body), "no more entries than rows");
    for (const zv::BoardEntry& entry : entries) {
        Require(HoldsNo(entry.name, "|\n") && HoldsNo(entry.shortText, "|\n") && HoldsNo(entry.dateText, "|\n"),
                "no field holds a bar or a line feed");
    }

    const std::vector<zv::BoardEntry> sorted = zv::BoardText::SortedByScore(entries);
    Require(sorted.size() == entries.size(), "sorting keeps every entry");
    // is_sorted fails only where a later score is strictly higher, so equal scores may stand in
    // either order.
    Require(std::is_sorted(sorted.begin(), sorted.end(),
                           [](const zv::BoardEntry& a, const zv::BoardEntry& b) { return a.score > b.score; }),
            "highest score first");
    // Catches what the size check cannot, such as one entry doubled and another lost.
    Require(std::is_permutation(sorted.begin(), sorted.end(), entries.begin(), entries.end()), "sorting only reorders");

    // A date that ends in a carriage return loses it on the way back, as a CRLF row would.
    const bool formatsBack = std::none_of(entries.begin(), entries.end(), [](const zv::BoardEntry& entry) {
        return !entry.dateText.empty() && entry.dateText.back() == '\r';
    });
    // A single such date skips the round trip for the whole input.
    if (formatsBack) {
        Require(zv::BoardText::Parse(zv::BoardText::Format(entries)) == entries, "format then parse gives the entries back");
    }

    const bool text = zv::BoardText::IsText(body);
    // The length of 2 keeps the NUL in the set; without it the literal would end there. The check
    // runs one way: a body refused as text may hold anything.
    Require(!text || HoldsNo(body, std::string_view("\0\x7f", 2)), "text holds no NUL or DEL");
    return 0;
}

/*
 * Converts between the board's text lines and BoardEntry values, and checks whether bytes are
 * acceptable text. Parse splits the body into lines and ParseRow splits each into fields, neither
 * of them rejecting input. Validation is separate: a caller that cares must ask IsText first. The
 * functions keep no state.
 */
#include "platform/services/leaderboard/BoardText.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace zv {

namespace {

constexpr std::size_t kFieldCount = 5;

// The whole field must be a number that fits 32 bits: "12" gives 12, while "12a", "+7", an empty
// field and "2147483648" all give 0.
std::int32_t ReadNumber(std::string_view field)
{
    std::int32_t value = 0;
    const char* const end = field.data() + field.size();
    const auto [stop, error] = std::from_chars(field.data(), end, value);
    return error == std::errc() && stop == end ? value : 0;
}

// A row without enough bars stops early and leaves the remaining fields empty: "Ann|120|45" gives
// score 120, seconds 45 and two empty texts. In "A|1|2|x|y|z" the date is "y" and the rest is
// dropped.
BoardEntry ParseRow(std::string_view row)
{
    std::array<std::string_view, kFieldCount> fields{};
    std::size_t index = 0;
    std::size_t start = 0;
    while (index < kFieldCount) {
        const std::size_t bar = row.find('|', start);
        fields[index++] = row.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
        if (bar == std::string_view::npos) {
            break;
        }
        start = bar + 1;
    }
    return BoardEntry{std::string(fields[0]), ReadNumber(fields[1]), ReadNumber(fields[2]), std::string(fields[3]),
                      std::string(fields[4])};
}

// Bytes of the well-formed UTF-8 character at `at`, 0 when it is malformed or a control other than tab, CR, LF.
std::size_t TextCharacterLength(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        const bool control = (lead < 0x20 && lead != '\t' && lead != '\r' && lead != '\n') || lead == 0x7F;
        return control ? 0 : 1;
    }
    std::size_t length = 0;
    std::uint32_t codePoint = 0;
    // Leads C0 and C1 are left out because they could only start overlong forms. For C3 A9 the
    // lead gives 3, and the loop below makes (3 << 6) | 0x29 = 0xE9.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
    } else {
        return 0;
    }
    if (at + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0u) != 0x80u) {
            return 0;
        }
        codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    // The lead byte alone cannot rule these out: E0 80 AF decodes to 0x2F, ED A0 80 to the
    // surrogate 0xD800, and F4 90 80 80 to 0x110000.
    const bool overlong = (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    return overlong || surrogate || codePoint > 0x10FFFF ? 0 : length;
}

} // namespace

std::vector<BoardEntry> BoardText::Parse(std::string_view body)
{
    std::vector<BoardEntry> entries;
    std::size_t start = 0;
    while (start < body.size()) {
        std::size_t end = body.find('\n', start);
        if (end == std::string_view::npos) {
            end = body.size();
        }
        std::string_view row = body.substr(start, end - start);
        // Accepts CR LF line ends too; a line holding only a carriage return then counts as blank
        // and is skipped.
        if (!row.empty() && row.back() == '\r') {
            row.remove_suffix(1);
        }
        if (!row.empty()) {
            entries.push_back(ParseRow(row));
        }
        // Steps past the line feed; after a last line without one this exceeds the size and ends
        // the loop.
        start = end + 1;
    }
    return entries;
}

// Empty text passes, and a single bad character fails the whole text.
bool BoardText::IsText(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = TextCharacterLength(text, i);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

// Nothing is escaped, so a "|" inside a name would shift the later fields when Parse reads the
// line back.
std::string BoardText::Format(const std::vector<BoardEntry>& entries)
{
    std::string text;
    for (const BoardEntry& entry : entries) {
        text.append(entry.name).append("|").append(std::to_string(entry.score)).append("|");
        text.append(std::to_string(entry.seconds)).append("|").append(entry.shortText).append("|");
        text.append(entry.dateText).append("\n");
    }
    return text;
}

std::vector<BoardEntry> BoardText::SortedByScore(std::vector<BoardEntry> entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const BoardEntry& a, const BoardEntry& b) { return a.score > b.score; });
    return entries;
}

} // namespace zv

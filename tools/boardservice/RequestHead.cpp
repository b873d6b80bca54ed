/*
 * Parses the request line and then the header fields of an HTTP/1.x request, keeping just what
 * changes how the request is handled. FromLine must come first, because it sets keepAlive from the
 * version and ReadFields then adjusts that value. Names and list values are compared without
 * regard to letter case, and malformed input is reported through the return value.
 */
#include "boardservice/RequestHead.h"

#include <algorithm>

namespace zv {

namespace {

bool SameLetters(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // Folds ASCII letters alone, independent of the locale: 'C' is 67 and becomes 99,
               // which is 'c'.
               return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
           });
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    // A carriage return is stripped here because ReadFields splits its input at line feeds alone.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

bool HasToken(std::string_view list, std::string_view token)
{
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        if (SameLetters(Trimmed(list.substr(0, comma)), token)) {
            return true;
        }
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return false;
}

bool IsToken(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        // Bytes from 0x80 up fail in either case: they are negative where char is signed and above
        // 0x7F where it is not.
        return c > ' ' && c < 0x7F && c != ':' && c != '(' && c != ')' && c != ',' && c != ';' && c != '"';
    });
}

} // namespace

std::optional<RequestHead> RequestHead::FromLine(std::string_view line)
{
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    const std::size_t firstSpace = line.find(' ');
    const std::size_t lastSpace = line.rfind(' ');
    // Equal positions mean a single space, so "GET /x" without a version is refused.
    if (firstSpace == std::string_view::npos || firstSpace == lastSpace) {
        return std::nullopt;
    }
    RequestHead head;
    head.method = std::string(line.substr(0, firstSpace));
    head.target = std::string(line.substr(firstSpace + 1, lastSpace - firstSpace - 1));
    const std::string_view version = line.substr(lastSpace + 1);
    if (!IsToken(head.method) || head.target.empty() || head.target.find(' ') != std::string::npos ||
        (version != "HTTP/1.1" && version != "HTTP/1.0")) {
        return std::nullopt;
    }
    head.http11 = version == "HTTP/1.1";
    head.keepAlive = head.http11;
    return head;
}

bool RequestHead::ReadFields(std::string_view fields)
{
    while (!fields.empty()) {
        const std::size_t end = fields.find('\n');
        const std::string_view line = fields.substr(0, end);
        fields = end == std::string_view::npos ? std::string_view() : fields.substr(end + 1);
        if (Trimmed(line).empty()) {
            continue;
        }
        const std::size_t colon = line.find(':');
        // A line that starts with a blank would continue the previous field: long obsolete, refused.
        if (colon == std::string_view::npos || !IsToken(line.substr(0, colon))) {
            return false;
        }
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = Trimmed(line.substr(colon + 1));
        if (SameLetters(name, "content-length")) {
            // Once set, the flag stays set, so a later "Content-Length: 0" cannot clear it. "0"
            // and "000" mean no body, while an empty or non-numeric value counts as one.
            hasBody = hasBody || value.empty() || value.find_first_not_of('0') != std::string_view::npos;
        } else if (SameLetters(name, "transfer-encoding")) {
            hasBody = true;
        } else if (SameLetters(name, "connection")) {
            // "close" is looked for first, so it wins over "keep-alive" in the same list.
            if (HasToken(value, "close")) {
                keepAlive = false;
            } else if (HasToken(value, "keep-alive")) {
                keepAlive = true;
            }
        } else if (SameLetters(name, "x-real-ip")) {
            realAddress = std::string(value);
        }
    }
    return true;
}

} // namespace zv

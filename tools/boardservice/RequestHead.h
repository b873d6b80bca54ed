#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zv {

// The head of one HTTP/1.x request, read in two steps: the request line first, so that it can be
// judged before the header fields are waited for, then the header fields.
struct RequestHead {
    std::string method;
    std::string target;
    bool http11 = true;
    bool keepAlive = true;
    // Content-Length above zero or any Transfer-Encoding.
    bool hasBody = false;
    // X-Real-IP, as a reverse proxy in front sets it.
    std::string realAddress;

    // "GET /x HTTP/1.1", without its line end. Empty when it is not a request line.
    static std::optional<RequestHead> FromLine(std::string_view line);
    // The header lines after the request line, up to the empty line. False when one is malformed.
    bool ReadFields(std::string_view fields);
};

} // namespace zv

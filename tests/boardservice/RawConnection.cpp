/*
 * Opens a loopback socket and reads HTTP answers from it without an HTTP library. Fill moves
 * whatever has arrived into received_ and marks the end of the stream in closed_; ReadStatus cuts
 * one whole answer off the front of that buffer, and ClosedWithin keeps filling until the end is
 * seen. Bytes past one answer stay buffered, so pipelined answers come out one call at a time.
 */
#include "boardservice/RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace zv::test {

RawConnection::RawConnection(int port, const std::string& source)
{
    socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, source.c_str(), &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding first fixes the address the service sees, and the zero port in `from` lets the
    // system choose one. After a failure socket_ is -1, so Send returns false and ReadStatus 0.
    if (bind(socket_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        connect(socket_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close(socket_);
        socket_ = -1;
    }
}

RawConnection::~RawConnection()
{
    if (socket_ >= 0) {
        close(socket_);
    }
}

bool RawConnection::Send(std::string_view bytes)
{
    while (!bytes.empty()) {
        // send may take only part of the bytes, so the rest is tried again. MSG_NOSIGNAL turns a
        // closed peer into an error here instead of a SIGPIPE that would end the test process.
        const ssize_t sent = send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

void RawConnection::FinishSending() { shutdown(socket_, SHUT_WR); }

bool RawConnection::Fill(int timeoutMs)
{
    pollfd ready{socket_, POLLIN, 0};
    if (closed_ || poll(&ready, 1, timeoutMs) <= 0) {
        return false;
    }
    char chunk[65536];
    const ssize_t count = recv(socket_, chunk, sizeof chunk, 0);
    // Zero is an orderly end and a negative count an error such as a reset; both count as closed.
    if (count <= 0) {
        closed_ = true;
        return false;
    }
    received_.append(chunk, static_cast<std::size_t>(count));
    return true;
}

int RawConnection::ReadStatus(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const std::size_t headEnd = received_.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            const std::string head = received_.substr(0, headEnd + 4);
            const std::size_t field = head.find("Content-Length: ");
            // 16 is the length of "Content-Length: "; in the return below, 9 skips "HTTP/1.1 " to
            // reach the status digits.
            const std::size_t length = field == std::string::npos ? 0 : std::strtoul(head.c_str() + field + 16, nullptr, 10);
            // An answer to HEAD has no body whatever its length says; the service closes after it.
            if (received_.size() >= head.size() + length || closed_) {
                head_ = head;
                body_ = received_.substr(head.size(), length);
                received_.erase(0, head.size() + body_.size());
                return std::atoi(head_.c_str() + 9);
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Checked only after the buffer was searched, so an answer that arrived together with the
        // close is still returned.
        if (closed_ || left.count() <= 0) {
            return 0;
        }
        Fill(static_cast<int>(left.count()));
    }
}

bool RawConnection::ClosedWithin(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!closed_) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        Fill(static_cast<int>(left.count()));
    }
    return true;
}

} // namespace zv::test

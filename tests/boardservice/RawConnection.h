#pragma once

#include <string>
#include <string_view>

namespace zv::test {

// One TCP connection to a loopback port, spoken to byte by byte, as a hostile client would.
class RawConnection {
public:
    // `source` is the loopback address to connect from, so that tests can pose as other clients.
    explicit RawConnection(int port, const std::string& source = "127.0.0.1");
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return socket_ >= 0; }
    // False when the service is no longer reading.
    bool Send(std::string_view bytes);
    // Shuts the sending side, as a client does that has nothing more to ask.
    void FinishSending();
    // The status of the next whole answer, or 0 when none came within `timeoutMs`.
    int ReadStatus(int timeoutMs);
    // The head and body of the answer ReadStatus last read.
    const std::string& Head() const { return head_; }
    const std::string& Body() const { return body_; }
    // True when the service closed the connection within `timeoutMs`.
    bool ClosedWithin(int timeoutMs);

private:
    bool Fill(int timeoutMs);

    int socket_ = -1;
    std::string received_;
    std::string head_;
    std::string body_;
    bool closed_ = false;
};

} // namespace zv::test

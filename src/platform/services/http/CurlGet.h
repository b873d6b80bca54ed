#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

namespace zv {

// One HTTP(S) GET at a time through libcurl, on the calling thread, abortable from any other thread.
// Only http and https, no redirects, TLS peer and host verified.
class CurlGet {
public:
    struct Limits {
        int connectTimeoutMs = 5000;
        int totalTimeoutMs = 10000;
        std::size_t maxBodyBytes = std::size_t{1} << 20;
    };
    struct Result {
        // The exchange finished and `status` holds the answer's HTTP status.
        bool answered = false;
        long status = 0;
        std::string body;
        // Why there is no answer, when there is none.
        std::string failure;
    };

    CurlGet();
    ~CurlGet();
    CurlGet(const CurlGet&) = delete;
    CurlGet& operator=(const CurlGet&) = delete;

    Result Run(const std::string& address, const Limits& limits);
    // Makes the running Run, and every later one, return at once.
    void Abort();

private:
    struct Handles;
    std::unique_ptr<Handles> handles_;
    std::atomic<bool> aborted_{false};
};

} // namespace zv

#pragma once

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace zv::test {

// A throwaway HTTP server on 127.0.0.1 with a free port, serving in the background for one test.
class LoopbackPeer {
public:
    explicit LoopbackPeer(httplib::Server::Handler handler)
    {
        // One request per connection, so stopping never waits out a client's idle keep-alive.
        server_.set_keep_alive_max_count(1);
        server_.Get(R"([\s\S]*)", std::move(handler));
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() only takes effect once the accept loop runs.
        for (int i = 0; i < 2000 && !server_.is_running(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~LoopbackPeer()
    {
        server_.stop();
        thread_.join();
    }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    int Port() const { return port_; }
    std::string BaseAddress() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
};

} // namespace zv::test

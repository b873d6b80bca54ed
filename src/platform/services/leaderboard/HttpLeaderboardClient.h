#pragma once

#include "platform/services/leaderboard/HttpLeaderboardSettings.h"
#include "platform/services/leaderboard/LeaderboardClient.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zv {

class CurlGet;

// Sends uploads to the hosted board one at a time on a worker thread. Answers are taken on the main
// thread by Poll (the engine calls it at the start of each frame); a failed request of any kind
// leaves the board text as it was and logs one error line.
class HttpLeaderboardClient final : public LeaderboardClient {
public:
    explicit HttpLeaderboardClient(HttpLeaderboardSettings settings);
    // Stops a running request at once and joins the worker.
    ~HttpLeaderboardClient() override;
    HttpLeaderboardClient(const HttpLeaderboardClient&) = delete;
    HttpLeaderboardClient& operator=(const HttpLeaderboardClient&) = delete;

    void Upload(std::string_view name, std::int32_t score, std::int32_t seconds, std::string_view shortText) override;
    const std::string& BoardText() const override { return boardText_; }
    void Poll() override;
    // The board belongs to the scene: it starts empty in the next one, and answers to uploads
    // sent before are not taken.
    void SceneUnloaded() override;

    // Uploads sent or waiting whose outcome Poll has not yet taken.
    std::size_t PendingUploads() const;

private:
    struct Request {
        std::string address;
        std::string shownAddress;
        std::uint32_t scene = 0;
    };
    struct Outcome {
        std::string shownAddress;
        std::uint32_t scene = 0;
        bool ok = false;
        std::string body;
        std::string failure;
    };

    void WorkerLoop();
    Outcome Perform(const Request& request) const;
    std::string Redacted(std::string text) const;

    const HttpLeaderboardSettings settings_;
    const std::unique_ptr<CurlGet> curl_;
    std::string boardText_;
    std::uint32_t scene_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Request> waiting_;
    std::vector<Outcome> finished_;
    std::vector<Outcome> taken_;
    std::size_t pending_ = 0;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace zv

/*
 * Queues score uploads on the main thread and performs them on one worker, which hands outcomes
 * back for Poll to apply. The mutex guards the two queues, pending_ and stopping_, while scene_
 * and the board text are touched only by the main-thread calls. Each request carries the scene
 * number it was sent in, so Poll can tell stale answers apart. It also carries a second address
 * with the write code masked, which is the one used in log lines.
 */
#include "platform/services/leaderboard/HttpLeaderboardClient.h"

#include "platform/core/Log.h"
#include "platform/services/http/CurlGet.h"
#include "platform/services/leaderboard/BoardText.h"
#include "platform/services/leaderboard/UploadAddress.h"

namespace zv {

namespace {

constexpr std::string_view kHiddenCode = "***";

} // namespace

HttpLeaderboardClient::HttpLeaderboardClient(HttpLeaderboardSettings settings)
    : settings_(std::move(settings)), curl_(std::make_unique<CurlGet>())
{
    // Started in the body, once every member the loop uses has been constructed.
    worker_ = std::thread([this] { WorkerLoop(); });
}

// The flag is set under the lock so the worker cannot miss it between testing its condition and
// sleeping. Abort cuts short a running request, and uploads still waiting are discarded.
HttpLeaderboardClient::~HttpLeaderboardClient()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    curl_->Abort();
    wake_.notify_all();
    worker_.join();
}

void HttpLeaderboardClient::Upload(std::string_view name, std::int32_t score, std::int32_t seconds,
                                   std::string_view shortText)
{
    if (settings_.baseAddress.empty() || settings_.writeCode.empty()) {
        Log::Error(std::string("leaderboard: upload skipped: the client has no ") +
                   (settings_.baseAddress.empty() ? "base address" : "write code") +
                   " (settings 'baseAddress' and 'writeCode' must both be set)");
        return;
    }
    Request request{UploadAddress::Build(settings_.baseAddress, settings_.writeCode, name, score, seconds, shortText),
                    UploadAddress::Build(settings_.baseAddress, kHiddenCode, name, score, seconds, shortText),
                    scene_};
    {
        const std::lock_guard lock(mutex_);
        // The request being performed has already left the queue and does not count. With a limit
        // of 8, a ninth waiting upload pushes out the oldest and pending_ ends up unchanged; a
        // limit of 0 still lets one wait.
        if (waiting_.size() >= settings_.maxWaitingUploads && !waiting_.empty()) {
            Log::Error("leaderboard: too many uploads waiting; dropped the oldest, " + waiting_.front().shownAddress);
            waiting_.pop_front();
            --pending_;
        }
        waiting_.push_back(std::move(request));
        ++pending_;
    }
    wake_.notify_one();
}

void HttpLeaderboardClient::Poll()
{
    {
        const std::lock_guard lock(mutex_);
        if (finished_.empty()) {
            return;
        }
        // taken_ is empty here, so the swap empties finished_ and the lock is released before any
        // logging. Stale outcomes are subtracted from pending_ as well.
        taken_.swap(finished_);
        pending_ -= taken_.size();
    }
    for (Outcome& outcome : taken_) {
        if (outcome.scene != scene_) {
            continue;
        }
        if (outcome.ok) {
            boardText_ = std::move(outcome.body);
            Log::Info("leaderboard: board updated by " + outcome.shownAddress);
        } else {
            Log::Error("leaderboard: upload " + outcome.shownAddress + " failed (" + outcome.failure +
                       "); the board is kept as it was");
        }
    }
    taken_.clear();
}

// Uploads already queued are still sent; only their answers are ignored, without a log line.
void HttpLeaderboardClient::SceneUnloaded()
{
    ++scene_;
    boardText_.clear();
}

std::size_t HttpLeaderboardClient::PendingUploads() const
{
    const std::lock_guard lock(mutex_);
    return pending_;
}

void HttpLeaderboardClient::WorkerLoop()
{
    for (;;) {
        Request request;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            if (stopping_) {
                return;
            }
            request = std::move(waiting_.front());
            waiting_.pop_front();
        }
        // Runs without the lock, so Upload and Poll are not held up by a slow request.
        Outcome outcome = Perform(request);
        const std::lock_guard lock(mutex_);
        finished_.push_back(std::move(outcome));
    }
}

HttpLeaderboardClient::Outcome HttpLeaderboardClient::Perform(const Request& request) const
{
    const CurlGet::Limits limits{settings_.connectTimeoutMs, settings_.totalTimeoutMs, settings_.maxBodyBytes};
    CurlGet::Result result = curl_->Run(request.address, limits);

    Outcome outcome{request.shownAddress, request.scene, false, {}, {}};
    if (!result.answered) {
        outcome.failure = Redacted(std::move(result.failure));
    } else if (result.status != 200) {
        // Qualified because the BoardText member function hides the class of that name here.
        outcome.failure = "HTTP status " + std::to_string(result.status) + ", expected 200";
    } else if (!zv::BoardText::IsText(result.body)) {
        outcome.failure = "the answer is not board text";
    } else {
        outcome.ok = true;
        outcome.body = std::move(result.body);
    }
    return outcome;
}

std::string HttpLeaderboardClient::Redacted(std::string text) const
{
    const std::string& code = settings_.writeCode;
    // Resuming after the inserted mask keeps the loop finite even if the code itself occurs in
    // "***". With code "ab", "xabyab" becomes "x***y***"; an empty code changes nothing.
    for (std::size_t at = text.find(code); !code.empty() && at != std::string::npos; at = text.find(code, at)) {
        text.replace(at, code.size(), kHiddenCode);
        at += kHiddenCode.size();
    }
    return text;
}

} // namespace zv

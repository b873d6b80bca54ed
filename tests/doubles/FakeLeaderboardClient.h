#pragma once

#include "platform/services/leaderboard/LeaderboardClient.h"

#include <optional>
#include <string>
#include <vector>

namespace zv {

// Test double: records uploads and serves a board text set by the test.
class FakeLeaderboardClient final : public LeaderboardClient {
public:
    struct UploadCall {
        std::string name;
        std::int32_t score = 0;
        std::int32_t seconds = 0;
        std::string shortText;
    };

    void Upload(std::string_view name, std::int32_t score, std::int32_t seconds, std::string_view shortText) override;
    const std::string& BoardText() const override { return boardText_; }
    void Poll() override;
    void SceneUnloaded() override;

    // Replaces the board text now, as if an answer had just been taken.
    void SetBoardText(std::string text) { boardText_ = std::move(text); }
    // With an answer set, every upload is answered with it at the next Poll; without one, uploads go unanswered.
    void SetAnswer(std::optional<std::string> answer) { answer_ = std::move(answer); }

    const std::vector<UploadCall>& Uploads() const { return uploads_; }

private:
    std::vector<UploadCall> uploads_;
    std::string boardText_;
    std::optional<std::string> answer_;
    std::optional<std::string> pendingAnswer_;
};

} // namespace zv

/*
 * Follows an update feed from the HTTP reply to the decision, the update screen and the opened
 * download address. A test sets the reply with Serve, creates a service aimed at the local peer
 * with AddService, and asks a client for update info. The request completes in the background, so
 * tests poll for it with a ten-second limit, through Await or by running frames. The peer answers
 * on a thread of its own, which is why the reply is shared under a mutex. The version comparison
 * is also tested directly, without a network.
 */
#include "../services_platform/LoopbackPeer.h"

#include "doubles/RecordingAddressOpener.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/runtime/EngineSetup.h"
#include "platform/services/update/FeedUpdateFeed.h"
#include "platform/services/update/FeedUpdateService.h"
#include "platform/ui/Button.h"
#include "services/UpdateManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace zv {
namespace {

using namespace std::chrono_literals;

constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kBuildVersion = "1.1.0";
constexpr const char* kDownload = "https://downloads.zorvane.example/zorvane-1.2.0.tar.gz";

// The JSON is joined from plain strings with no escaping, so a quote or backslash in either
// argument would break the feed.
std::string Feed(const std::string& version, const std::string& download = kDownload)
{
    return R"({"version": ")" + version + R"(", "download": ")" + download + R"("})";
}

struct Served {
    int status = 200;
    std::string body;
};

// The feed service against a loopback peer that serves whatever the test sets.
class FeedUpdateServiceTest : public testing::Test {
protected:
    FeedUpdateServiceTest()
        : peer_(std::make_unique<test::LoopbackPeer>([this](const httplib::Request&, httplib::Response& response) {
              const std::lock_guard lock(mutex_);
              response.status = served_.status;
              response.set_content(served_.body, "application/json");
          }))
    {
        // Has to be set before AddService, which copies it into the settings as the version to
        // compare with.
        engine.app.version = kBuildVersion;
        EngineSetup::AddStandardSystems(engine);
        opener = &engine.AddSystem(std::make_unique<RecordingAddressOpener>());
    }

    void Serve(Served served)
    {
        const std::lock_guard lock(mutex_);
        served_ = std::move(served);
    }

    // Only an absent address falls back to the peer; one that is given is used as it stands, even
    // when empty. The timeouts of one and two seconds stay well under the ten that Await allows,
    // so a dead service is reported as a failed request and not as one that never ended.
    FeedUpdateService& AddService(std::optional<std::string> address = std::nullopt)
    {
        FeedUpdateSettings settings;
        settings.feedAddress = address ? *address : peer_->BaseAddress() + "update.json";
        settings.currentVersion = engine.app.version;
        settings.connectTimeoutMs = 1000;
        settings.totalTimeoutMs = 2000;
        return engine.AddSystem(std::make_unique<FeedUpdateService>(engine, settings));
    }

    // Runs no engine frames, so it suits requests that complete on their own. The steady clock
    // keeps the limit right if the system time changes. An empty result means that the request
    // failed.
    static std::optional<UpdateInfo> Await(UpdateServiceClient& client)
    {
        const auto operation = client.RequestUpdateInfo();
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!operation->IsDone() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_TRUE(operation->IsDone()) << "the feed request never completed";
        return operation->GetResult();
    }

    // Starts a peer just to obtain an address that was really in use. The peer is destroyed on
    // return, so nothing should be listening there when the service connects.
    std::string DeadAddress()
    {
        const test::LoopbackPeer closed([](const httplib::Request&, httplib::Response&) {});
        return closed.BaseAddress() + "update.json";
    }

    CapturingLogSink log;
    ScopedLogSink logScope{log};
    Engine engine;
    RecordingAddressOpener* opener = nullptr;

private:
    std::mutex mutex_;
    Served served_;
    // Declared last because its handler uses the mutex and the reply: they exist before the peer
    // starts, and the peer is gone before they are destroyed.
    std::unique_ptr<test::LoopbackPeer> peer_;
};

struct FeedCase {
    const char* name;
    Served served;
    std::optional<UpdateAvailability> expected;  // none: the request fails
};

class FeedUpdateAnswerTest : public FeedUpdateServiceTest, public testing::WithParamInterface<FeedCase> {};

TEST_P(FeedUpdateAnswerTest, ComparesTheFeedWithTheBuild)
{
    Serve(GetParam().served);
    const auto client = AddService().CreateClient();
    const std::optional<UpdateInfo> info = Await(*client);
    // This has to stop the test on a mismatch, because the block below reads the expected value
    // whenever there is a result.
    ASSERT_EQ(info.has_value(), GetParam().expected.has_value());
    if (info) {
        EXPECT_EQ(info->availability, *GetParam().expected);
        EXPECT_EQ(info->downloadAddress, kDownload);
    }
}

// The build is 1.1.0. 1.10.0 is newer because 10 is greater than 1, and 1.1 counts as the same
// because a missing part is zero. The failing cases each differ from a good feed in one respect:
// the oversized one is valid JSON followed by 70 KiB of blanks, and the server error carries a
// good body, so the status alone decides.
INSTANTIATE_TEST_SUITE_P(
    Feeds, FeedUpdateAnswerTest,
    testing::Values(
        FeedCase{"Newer", {200, Feed("1.2.0")}, UpdateAvailability::UpdateAvailable},
        FeedCase{"NewerByNumberNotByText", {200, Feed("1.10.0")}, UpdateAvailability::UpdateAvailable},
        FeedCase{"Same", {200, Feed("1.1")}, UpdateAvailability::UpdateNotAvailable},
        FeedCase{"Older", {200, Feed("1.0.9")}, UpdateAvailability::UpdateNotAvailable},
        FeedCase{"Garbage", {200, "<html>not a feed</html>"}, std::nullopt},
        FeedCase{"NotAVersion", {200, Feed("1.2.0-beta")}, std::nullopt},
        FeedCase{"DownloadNotWeb", {200, Feed("1.2.0", "file:///etc/passwd")}, std::nullopt},
        FeedCase{"Oversized", {200, Feed("1.2.0") + std::string(70 * 1024, ' ')}, std::nullopt},
        FeedCase{"ServerError", {500, Feed("1.2.0")}, std::nullopt}),
    [](const testing::TestParamInfo<FeedCase>& param) { return std::string(param.param.name); });

TEST_F(FeedUpdateServiceTest, AServiceThatIsDownOrNotConfiguredFails)
{
    const auto down = AddService(DeadAddress()).CreateClient();
    EXPECT_FALSE(Await(*down).has_value());

    const auto unconfigured = AddService("").CreateClient();
    const auto operation = unconfigured->RequestUpdateInfo();
    // With no address there is nothing to wait for: the operation comes back already finished, and
    // failed.
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FALSE(operation->IsSuccessful());
}

TEST_F(FeedUpdateServiceTest, AnAvailableUpdateShowsTheScreenWhoseDownloadOpensTheAddress)
{
    Serve({200, Feed("1.2.0")});
    FeedUpdateService& service = AddService();
    engine.RegisterScene(0, [](Engine& e) { e.CreateObject("UpdateManager").AddComponent<UpdateManager>(); });
    engine.LoadSceneNow(0);

    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // Frames have to run here, unlike in Await, since the UpdateManager in the scene makes the
    // request and the screen belongs to the engine.
    while (!service.Screen().IsShowing() && std::chrono::steady_clock::now() < deadline) {
        engine.RunFrame(kFrame);
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(service.Screen().IsShowing());
    EXPECT_NE(service.Screen().Message().find("1.2.0"), std::string::npos);
    EXPECT_NE(engine.FindObject("UpdateScreen"), nullptr);

    // While the screen is up, the update counts as in progress.
    const auto again = service.CreateClient()->RequestUpdateInfo();
    // Finished at once, without polling, so this answer does not wait for another reply from the
    // feed.
    ASSERT_TRUE(again->IsDone());
    EXPECT_EQ(again->GetResult()->availability, UpdateAvailability::DeveloperTriggeredUpdateInProgress);

    engine.FindObject("Download")->GetComponent<Button>()->Click();
    EXPECT_FALSE(service.Screen().IsShowing());
    ASSERT_EQ(opener->Opened().size(), 1u);
    EXPECT_EQ(opener->Opened()[0], kDownload);
}

// The order is 1, -1 or 0 for a above, below or equal to b, and absent when one of them is not a
// version.
struct VersionOrder {
    const char* a;
    const char* b;
    std::optional<int> order;
};

TEST(FeedUpdateFeedTest, VersionsCompareNumberByNumber)
{
    // 1.9 is below 1.10 because 9 is less than 10, although text order would say the opposite. 2
    // equals 2.0.0 because missing parts count as zero. A doubled dot, a trailing dot or a letter
    // makes the text no version at all, where guessing an order could offer a wrong update.
    for (const VersionOrder& c : {VersionOrder{"1.2.0", "1.1.9", 1}, VersionOrder{"1.9", "1.10", -1},
                                  VersionOrder{"2", "2.0.0", 0}, VersionOrder{"0.1.0", "0.1.0", 0},
                                  VersionOrder{"1..2", "1.2", std::nullopt}, VersionOrder{"", "1", std::nullopt},
                                  VersionOrder{"1.2.x", "1.2", std::nullopt},
                                  VersionOrder{"1.2.", "1.2", std::nullopt}}) {
        EXPECT_EQ(FeedUpdateFeed::CompareVersions(c.a, c.b), c.order) << c.a << " vs " << c.b;
    }
}

} // namespace
} // namespace zv

/*
 * Runs the broker against the simulated network and checks what reaches the player and the log.
 * The fixture registers the network as an engine system, shortens its delays and then loads scene
 * 0, where the broker is created. The broker's tests act through its instance, run frames until a
 * log line or an object appears, and read the result from the captured lines and the network's
 * state. The last test leaves out broker and frames and looks at the network's draws alone.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/runtime/EngineSetup.h"
#include "platform/services/adverts/SimulatedAdNetwork.h"
#include "platform/ui/Button.h"
#include "services/AdBroker.h"
#include "support/FramesUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace zv {
namespace {

using namespace std::chrono_literals;

constexpr float kFrame = 1.0f / 60.0f;

// The real broker on the desktop's simulated network, with delays short enough for a test.
class SimulatedAdNetworkTest : public testing::Test {
protected:
    explicit SimulatedAdNetworkTest(float fillRate = 1.0f)
    {
        EngineSetup::AddStandardSystems(engine);
        engine.AddSystem(PreferenceStore::OpenInMemory());
        network = &engine.AddSystem(std::make_unique<SimulatedAdNetwork>(engine, 7));
        // Delays and rates are set before LoadSceneNow, because the broker is created there and
        // may call the network at once.
        network->startupDelayMs = 5;
        network->loadDelayMs = 5;
        network->eventDelayMs = 2;
        network->countdownSeconds = 0.25f;
        network->fillRate = fillRate;
        network->openFailureRate = 0.0f;
        engine.RegisterScene(0, [](Engine& e) {
            AdBroker& broker = e.CreateObject("AdBroker").AddComponent<AdBroker>();
            broker._adUnitIdRewardedAndroid = SimulatedAdUnits::kTestRewarded;
        });
        engine.RegisterScene(1, [](Engine& e) { e.CreateObject("Level"); });
        engine.LoadSceneNow(0);
    }

    // Runs frames until `done` holds, within a few wall-clock seconds.
    bool RunUntil(const std::function<bool()>& done) { return test::FramesUntil(engine, done); }

    // The first wait drains the network; the extra frame lets main-thread handlers react to the
    // last event, and the second check fails if they started something new. A timed-out wait
    // short-circuits, so the extra frame is not run.
    bool Settled()
    {
        return RunUntil([this] { return network->PendingEvents() == 0; }) &&
               (engine.RunFrame(kFrame), network->PendingEvents() == 0);
    }

    int LinesWith(std::string_view text) const
    {
        int count = 0;
        for (const auto& line : log.Lines()) {
            count += line.text == text ? 1 : 0;
        }
        return count;
    }

    // Declared ahead of the engine so that it is destroyed after it: lines logged while the engine
    // is torn down still find a live sink.
    CapturingLogSink log;
    ScopedLogSink logScope{log};
    Engine engine;
    SimulatedAdNetwork* network = nullptr;
};

TEST_F(SimulatedAdNetworkTest, AWatchedAdvertPaysOnceOnTheMainThreadAndTheNextOneLoads)
{
    ASSERT_TRUE(RunUntil([this] { return LinesWith("Rewarded ad loaded with response : simulated response 1 for unit " +
                                                   std::string(SimulatedAdUnits::kTestRewarded)) == 1; }));
    const std::thread::id mainThread = std::this_thread::get_id();
    int paid = 0;
    bool paidOnMain = false;
    AdBroker::Instance->ShowRewardedAd([&] {
        ++paid;
        paidOnMain = std::this_thread::get_id() == mainThread;
    });
    ASSERT_TRUE(network->AdvertOnScreen());
    SceneObject* overlay = engine.FindObject("SimulatedAdvert");
    ASSERT_NE(overlay, nullptr);

    ASSERT_TRUE(RunUntil([&] { return paid > 0 && LinesWith("Rewarded ad full screen content closed.") == 1; }));
    EXPECT_FALSE(network->AdvertOnScreen());
    EXPECT_FALSE(overlay->ActiveSelf());
    // Settling before the count gives a second payment time to show up; checking right after the
    // wait could miss it.
    ASSERT_TRUE(Settled());
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(paidOnMain);
    EXPECT_EQ(LinesWith("Rewarded ad full screen content opened."), 1);
    EXPECT_EQ(LinesWith("Rewarded ad recorded an impression."), 1);
    // The test below sees one such line before its advert is shown, so two of these three belong
    // to the showing and what follows it.
    EXPECT_EQ(LinesWith("Loading the rewarded ad."), 3);
}

TEST_F(SimulatedAdNetworkTest, TheCloseControlEndsTheAdvertWithoutReward)
{
    ASSERT_TRUE(RunUntil([this] { return LinesWith("Loading the rewarded ad.") == 1 && network->PendingEvents() == 0; }));
    engine.RunFrame(kFrame);
    int paid = 0;
    AdBroker::Instance->ShowRewardedAd([&] { ++paid; });
    ASSERT_TRUE(network->AdvertOnScreen());
    // One frame is 1/60 s against the 0.25 s countdown, so the click comes well before the advert
    // has run its time.
    engine.RunFrame(kFrame);
    engine.FindObject("Close")->GetComponent<Button>()->Click();
    EXPECT_FALSE(network->AdvertOnScreen());
    ASSERT_TRUE(RunUntil([this] { return LinesWith("Rewarded ad full screen content closed.") == 1; }));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(paid, 0);

    // The overlay's layer is kept across scenes, as the broker is.
    engine.LoadSceneNow(1);
    EXPECT_NE(engine.FindObject("SimulatedAdvertising"), nullptr);
    EXPECT_NE(AdBroker::Instance, nullptr);
}

TEST_F(SimulatedAdNetworkTest, ABannerAppearsOnceFilledAndGoesWhenDestroyed)
{
    AdBroker::Instance->LoadBannerAd();
    SceneObject* strip = engine.FindObject("SimulatedBanner");
    EXPECT_EQ(strip, nullptr) << "the banner shows only once the load is filled";
    ASSERT_TRUE(RunUntil([this] { return engine.FindObject("SimulatedBanner") != nullptr; }));
    AdBroker::Instance->DestroyBannerView();
    engine.RunFrame(kFrame);
    EXPECT_EQ(engine.FindObject("SimulatedBanner"), nullptr);
}

class UnfilledNetworkTest : public SimulatedAdNetworkTest {
protected:
    // The rate goes through the base constructor because that constructor already loads the
    // broker's scene; set in this body, it would come after the load.
    UnfilledNetworkTest() : SimulatedAdNetworkTest(0.0f) {}
};

TEST_F(UnfilledNetworkTest, AnUnfilledFirstLoadLeavesOneErrorLine)
{
    const std::string line = "Rewarded ad failed to load an ad with error : No fill: the simulated network had no "
                             "advert for unit " + std::string(SimulatedAdUnits::kTestRewarded);
    ASSERT_TRUE(RunUntil([&] { return LinesWith(line) == 1; }));
    ASSERT_TRUE(Settled());
    int paid = 0;
    AdBroker::Instance->ShowRewardedAd([&] { ++paid; });
    EXPECT_FALSE(network->AdvertOnScreen());
    EXPECT_EQ(LinesWith(line), 1);
}

TEST(SimulatedAdNetworkDrawTest, OutcomesRepeatFromTheSeed)
{
    const auto outcomes = [](std::uint64_t seed) {
        Engine engine;
        SimulatedAdNetwork& network = engine.AddSystem(std::make_unique<SimulatedAdNetwork>(engine, seed));
        network.loadDelayMs = 0;
        network.fillRate = 0.5f;
        std::mutex mutex;
        std::vector<int> filled(12, -1);
        for (std::size_t i = 0; i < filled.size(); ++i) {
            network.LoadRewardedAd("unit", AdRequest{},
                                   [&, i](std::shared_ptr<AdvertisingRewardedAd> ad, std::optional<AdError>) {
                                       // Answers may come on another thread, as this one runs no
                                       // frames and only sleeps, hence the lock. Capturing i by
                                       // value ties each answer to its own slot, whatever the
                                       // order of arrival.
                                       const std::lock_guard lock(mutex);
                                       filled[i] = ad != nullptr ? 1 : 0;
                                   });
        }
        // The callbacks hold references to the mutex and the vector, so the lambda must not return
        // while an event is pending.
        while (network.PendingEvents() > 0) {
            std::this_thread::sleep_for(1ms);
        }
        const std::lock_guard lock(mutex);
        return filled;
    };
    const std::vector<int> first = outcomes(42);
    EXPECT_EQ(first, outcomes(42));
    // Both outcomes must occur, since a network that ignored the rate would also repeat itself.
    // Twelve even draws come out all alike in 2 of 4096 cases.
    EXPECT_NE(std::count(first.begin(), first.end(), 1), 0);
    EXPECT_NE(std::count(first.begin(), first.end(), 0), 0);
}

} // namespace
} // namespace zv

/*
 * Drives the advert broker against a scripted network in which nothing happens until a test says
 * so, which makes the order of events exact. Building the fixture loads scene 0, whose broker
 * starts the network; ReadyAdvert then takes it as far as the first loaded advert. From there a
 * test raises events on the advert and runs a Frame, because the broker leaves work such as paying
 * a reward to the main thread. Results are read from the network's counters, from paid and from
 * the captured log.
 */
#include "doubles/ScriptedAdSdk.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/runtime/EngineSetup.h"
#include "services/AdBroker.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace zv {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kRewardedUnit = "test/rewarded-unit";
constexpr const char* kBannerUnit = "test/banner-unit";
constexpr const char* kLoadFailurePrefix = "Rewarded ad failed to load an ad with error : ";

// A headless engine on the scripted network; scenes 0 and 1 each hold a broker, as a menu and a
// level that both carry one would.
class AdBrokerTest : public testing::Test {
protected:
    AdBrokerTest()
    {
        // The systems have to be in place before the scene is loaded at the end, since the new
        // broker starts the network right away.
        EngineSetup::AddStandardSystems(engine);
        engine.AddSystem(PreferenceStore::OpenInMemory());
        sdk = &engine.AddSystem(std::make_unique<ScriptedAdSdk>());
        for (const int scene : {0, 1}) {
            engine.RegisterScene(scene, [this](Engine& e) {
                SceneObject& object = e.CreateObject("AdBroker");
                AdBroker& broker = object.AddComponent<AdBroker>();
                // The units are set once the component exists, which is early enough because the
                // first load waits for start-up to complete and for a frame.
                broker._adUnitIdRewardedAndroid = kRewardedUnit;
                broker._adUnitIdBannerAndroid = kBannerUnit;
                builtBrokers.emplace_back(broker);
            });
        }
        engine.LoadSceneNow(0);
    }

    void Frame() { engine.RunFrame(kFrame); }
    AdBroker& Broker() { return *AdBroker::Instance; }

    // Start-up completed and the first advert loaded, as in a normal run.
    std::shared_ptr<ScriptedAdRewarded> ReadyAdvert()
    {
        // The first frame lets the broker act on the completed start-up and ask for an advert;
        // without it there would be no load to fill. The second gives it a frame to take in the
        // filled one before a test calls ShowRewardedAd.
        sdk->CompleteInitialization();
        Frame();
        auto ad = sdk->FillNextLoad();
        Frame();
        return ad;
    }

    // The broker's own lines, in order.
    std::vector<std::string> BrokerLines(LogLevel level) const
    {
        // The log also catches lines from other parts of the engine, so lines are picked by level
        // and opening word. A broker line that opens with any other word is left out, and the
        // exact comparisons in the tests would not see it.
        std::vector<std::string> lines;
        for (const auto& line : log.Lines()) {
            if (line.level == level && (line.text.starts_with("Rewarded") || line.text.starts_with("Loading") ||
                                        line.text.starts_with("Creating") || line.text.starts_with("Destroying"))) {
                lines.push_back(line.text);
            }
        }
        return lines;
    }

    // Declared ahead of the engine, so the sink is destroyed after it and can still take lines
    // logged while the engine shuts down.
    CapturingLogSink log;
    ScopedLogSink logScope{log};
    Engine engine;
    ScriptedAdSdk* sdk = nullptr;
    // Holds a reference to each broker a scene has built, including those that were removed
    // afterwards; a reference tests false once its broker is gone.
    std::vector<Ref<AdBroker>> builtBrokers;
};

TEST_F(AdBrokerTest, OneBrokerPerRunSurvivesSceneLoadsAndStartsTheNetworkOnce)
{
    AdBroker* first = AdBroker::Instance;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(sdk->InitializeCalls(), 1);

    // The constructor built one broker and these three loads build three more, which gives the
    // four counted below. Two frames per load leave time for the scene change and for the surplus
    // broker to go.
    for (const int scene : {1, 0, 1}) {
        engine.LoadScene(scene);
        Frame();
        Frame();
    }

    int alive = 0;
    for (const Ref<AdBroker>& broker : builtBrokers) {
        alive += broker ? 1 : 0;
    }
    EXPECT_EQ(builtBrokers.size(), 4u);
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(AdBroker::Instance, first);
    EXPECT_EQ(sdk->InitializeCalls(), 1);
}

TEST_F(AdBrokerTest, UnitSettingsDefaultToTheTestBannerUnitAndTheAndroidPairIsUsed)
{
    // A broker made outside any scene shows the defaults, because the fixture overwrites the
    // Android pair in the ones it builds. The iOS pair keeps its default there, so a load that
    // used the wrong pair would show up in the units checked below.
    const AdBroker fresh;
    for (const std::string* unit : {&fresh._adUnitIdBannerAndroid, &fresh._adUnitIdRewardedAndroid,
                                    &fresh._adUnitIdBannerIos, &fresh._adUnitIdRewardedIos}) {
        EXPECT_EQ(*unit, SimulatedAdUnits::kTestBanner);
    }
    ReadyAdvert();
    Broker().LoadBannerAd();
    ASSERT_EQ(sdk->RewardedLoadUnits().size(), 1u);
    EXPECT_EQ(sdk->RewardedLoadUnits()[0], kRewardedUnit);
    ASSERT_EQ(sdk->Banners().size(), 1u);
    EXPECT_EQ(sdk->Banners()[0]->adUnitId, kBannerUnit);
}

TEST_F(AdBrokerTest, StartUpIsHandedToTheMainThreadBeforeTheFirstLoad)
{
    sdk->CompleteInitialization();
    // Completion by itself starts no load. The broker only notes it, and the request goes out from
    // the next frame.
    EXPECT_EQ(sdk->PendingLoads(), 0u);
    Frame();
    EXPECT_EQ(sdk->PendingLoads(), 1u);
    EXPECT_EQ(BrokerLines(LogLevel::Info), std::vector<std::string>{"Loading the rewarded ad."});
}

// A request with no advert at hand is dropped and not kept for later: the advert that loads
// afterwards is not shown, can't earn a reward, and no error is logged.
TEST_F(AdBrokerTest, AShowBeforeTheFirstLoadNeverRunsItsAction)
{
    int paid = 0;
    Broker().ShowRewardedAd([&] { ++paid; });
    const auto ad = ReadyAdvert();
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->ShowCalls(), 0);
    EXPECT_FALSE(ad->EarnReward());
    Frame();
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(BrokerLines(LogLevel::Error), std::vector<std::string>{});
}

TEST_F(AdBrokerTest, AnEarnedRewardRunsTheActionOnceOnTheMainThread)
{
    const auto ad = ReadyAdvert();
    const std::thread::id mainThread = std::this_thread::get_id();
    int paid = 0;
    std::thread::id paidOn;
    Broker().ShowRewardedAd([&] {
        ++paid;
        paidOn = std::this_thread::get_id();
    });
    ASSERT_EQ(ad->ShowCalls(), 1);

    ad->Open();
    ad->RecordImpression();
    ad->Click();
    ad->EarnReward();
    // The events are raised on this same thread, so it is the zero before the frame, more than the
    // thread id, that shows the reward was queued.
    EXPECT_EQ(paid, 0) << "the reward ran on the network's thread instead of waiting for the main thread";
    Frame();
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(paidOn, mainThread);

    ad->Close();
    Frame();
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(sdk->PendingLoads(), 2u) << "opening and closing each start a load";
    // Order counts as well as content: the line for the next load stands before the opened line
    // and before the closed line.
    EXPECT_EQ(BrokerLines(LogLevel::Info),
              (std::vector<std::string>{"Loading the rewarded ad.",
                                        "Rewarded ad loaded with response : scripted response",
                                        "Loading the rewarded ad.", "Rewarded ad full screen content opened.",
                                        "Rewarded ad recorded an impression.", "Rewarded ad was clicked.",
                                        "Loading the rewarded ad.", "Rewarded ad full screen content closed."}));
}

TEST_F(AdBrokerTest, AShownAdvertCannotBeShownAgainUntilANewOneLoads)
{
    const auto first = ReadyAdvert();
    int paid = 0;
    Broker().ShowRewardedAd([&] { ++paid; });
    first->Open();
    Frame();
    // Each action adds a different amount, so the total tells which ones ran. This one would add
    // 100 and must not run, as the first advert is used up.
    Broker().ShowRewardedAd([&] { paid += 100; });
    EXPECT_EQ(first->ShowCalls(), 1);

    const auto second = sdk->FillNextLoad("second response");
    Frame();
    // The replaced advert is still on screen: its reward and its close still arrive.
    first->EarnReward();
    first->Close();
    Frame();
    EXPECT_EQ(paid, 1);
    // Opening the first advert started a load, which was filled with the second one; closing the
    // first started the one that is still pending.
    EXPECT_EQ(sdk->PendingLoads(), 1u);

    Broker().ShowRewardedAd([&] { paid += 10; });
    EXPECT_EQ(second->ShowCalls(), 1);
    second->EarnReward();
    Frame();
    // 1 from the first advert and 10 from the second. A total of 111 would mean that the refused
    // request had been paid too.
    EXPECT_EQ(paid, 11);
}

// One way for a shown advert to end unpaid. The end is a plain function pointer, so the lambdas
// given for it can't capture anything, and a null errorLine means that no error may be logged.
struct EndWithoutReward {
    const char* name;
    void (*end)(const ScriptedAdRewarded&);
    std::size_t loadsStarted;
    const char* errorLine;
};

class AdBrokerEndTest : public AdBrokerTest, public testing::WithParamInterface<EndWithoutReward> {};

TEST_P(AdBrokerEndTest, PaysNothingAndStartsALoad)
{
    const auto ad = ReadyAdvert();
    int paid = 0;
    Broker().ShowRewardedAd([&] { ++paid; });
    GetParam().end(*ad);
    Frame();
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(sdk->PendingLoads(), GetParam().loadsStarted);
    const std::vector<std::string> errors = BrokerLines(LogLevel::Error);
    if (GetParam().errorLine != nullptr) {
        EXPECT_EQ(errors, std::vector<std::string>{GetParam().errorLine});
    } else {
        EXPECT_TRUE(errors.empty());
    }
}

// An advert closed early has opened and closed, and each of these starts a load, which makes two.
// One that fails to open never gets that far, so the failure accounts for its single load.
INSTANTIATE_TEST_SUITE_P(
    Ends, AdBrokerEndTest,
    testing::Values(EndWithoutReward{"ClosedEarly", [](const ScriptedAdRewarded& ad) { ad.Open(); ad.Close(); }, 2, nullptr},
                    EndWithoutReward{"FailedToOpen",
                                     [](const ScriptedAdRewarded& ad) { ad.FailToOpen("display refused"); }, 1,
                                     "Rewarded ad failed to open full screen content with error : display refused"}),
    [](const testing::TestParamInfo<EndWithoutReward>& param) { return std::string(param.param.name); });

// An absent error stands for a network that gives no reason; the expected line then ends right
// after the colon and space.
struct FirstLoadFailure {
    const char* name;
    std::optional<std::string> error;
    const char* line;
};

class AdBrokerLoadFailureTest : public AdBrokerTest, public testing::WithParamInterface<FirstLoadFailure> {};

TEST_P(AdBrokerLoadFailureTest, LeavesOneErrorLineAndNoAdvertsForTheRun)
{
    sdk->CompleteInitialization();
    Frame();
    ASSERT_TRUE(sdk->FailNextLoad(GetParam().error));
    Frame();
    int paid = 0;
    Broker().ShowRewardedAd([&] { ++paid; });
    // Ten more frames, a sixth of a second of game time, give a retry the chance to show itself
    // before the counts are checked.
    for (int i = 0; i < 10; ++i) {
        Frame();
    }
    // Comparing the whole list also shows that the refused ShowRewardedAd added no error line of
    // its own.
    EXPECT_EQ(BrokerLines(LogLevel::Error), std::vector<std::string>{GetParam().line});
    EXPECT_TRUE(BrokerLines(LogLevel::Error)[0].starts_with(kLoadFailurePrefix));
    EXPECT_EQ(sdk->PendingLoads(), 0u) << "a failed load is not retried";
    EXPECT_EQ(sdk->RewardedLoadUnits().size(), 1u);
    EXPECT_EQ(paid, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, AdBrokerLoadFailureTest,
    testing::Values(FirstLoadFailure{"WithError", "No fill", "Rewarded ad failed to load an ad with error : No fill"},
                    FirstLoadFailure{"WithoutError", std::nullopt, "Rewarded ad failed to load an ad with error : "}),
    [](const testing::TestParamInfo<FirstLoadFailure>& param) { return std::string(param.param.name); });

TEST_F(AdBrokerTest, BannerOperationsLogTheirLinesAndReuseOrReplaceTheView)
{
    Broker().DestroyBannerView();
    EXPECT_TRUE(BrokerLines(LogLevel::Info).empty()) << "destroying no banner logs nothing";

    Broker().LoadBannerAd();
    // The second load reuses the view, so there is still one banner and it counts two loads.
    Broker().LoadBannerAd();
    ASSERT_EQ(sdk->Banners().size(), 1u);
    const auto first = sdk->Banners()[0];
    EXPECT_EQ(first->loads, 2);
    EXPECT_EQ(first->size.width, 320);
    EXPECT_EQ(first->size.height, 50);
    EXPECT_EQ(first->position, AdPosition::Top);

    Broker().DestroyBannerView();
    EXPECT_TRUE(first->destroyed);
    // The view is already gone, so this call does nothing, and the list below holds just one
    // destroying line. The next load therefore has to create a second banner, whose own count
    // starts again at one.
    Broker().DestroyBannerView();
    Broker().LoadBannerAd();
    ASSERT_EQ(sdk->Banners().size(), 2u);
    EXPECT_EQ(sdk->Banners()[1]->loads, 1);

    EXPECT_EQ(BrokerLines(LogLevel::Info),
              (std::vector<std::string>{"Creating banner view", "Loading banner ad.", "Loading banner ad.",
                                        "Destroying banner view.", "Creating banner view", "Loading banner ad."}));
}

} // namespace
} // namespace zv

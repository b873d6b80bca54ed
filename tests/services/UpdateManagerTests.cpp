/*
 * Checks when UpdateManager asks for update information and when it starts an update, using a fake
 * service whose operations finish when the test says so. The fixture registers the scene but does
 * not load it, so a test can set the answer first; loading the scene creates the component and
 * begins the check. Frames then carry the component from one waiting step to the next.
 */
#include "doubles/FakeUpdateService.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/runtime/EngineSetup.h"
#include "services/UpdateManager.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class UpdateManagerTest : public testing::Test {
protected:
    UpdateManagerTest()
    {
        EngineSetup::AddStandardSystems(engine);
        service = &engine.AddSystem(std::make_unique<FakeUpdateService>());
        engine.RegisterScene(0, [](Engine& e) { e.CreateObject("UpdateManager").AddComponent<UpdateManager>(); });
    }

    // One creation of the component, with the service answering after a few frames of waiting.
    void CheckOnce(UpdateOutcome outcome = UpdateOutcome::Declined)
    {
        engine.LoadSceneNow(0);
        for (int i = 0; i < 3; ++i) {
            engine.RunFrame(kFrame);
        }
        // This first completion answers the request for information, and the frames after it let
        // the component act on the answer. The second completion ends the update that may have
        // been started by then.
        service->CompleteWaiting(outcome);
        for (int i = 0; i < 3; ++i) {
            engine.RunFrame(kFrame);
        }
        service->CompleteWaiting(outcome);
        for (int i = 0; i < 3; ++i) {
            engine.RunFrame(kFrame);
        }
    }

    CapturingLogSink log;
    ScopedLogSink logScope{log};
    Engine engine;
    FakeUpdateService* service = nullptr;
};

struct Answer {
    const char* name;
    UpdateAvailability availability;
    bool succeeds;
    std::size_t updatesStarted;
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class UpdateManagerAnswerTest : public UpdateManagerTest, public testing::WithParamInterface<Answer> {};

TEST_P(UpdateManagerAnswerTest, StartsAnImmediateUpdateOnlyWhenOneIsAvailable)
{
    service->Answer(GetParam().availability, GetParam().succeeds);
    CheckOnce();
    EXPECT_EQ(service->ClientsCreated(), 1);
    EXPECT_EQ(service->InfoRequests(), 1);
    const auto started = service->StartedUpdates();
    ASSERT_EQ(started.size(), GetParam().updatesStarted);
    for (const auto& update : started) {
        EXPECT_EQ(update.options.kind, UpdateKind::Immediate);
        EXPECT_FALSE(update.options.allowAssetPackDeletion);
        EXPECT_EQ(update.info.availability, UpdateAvailability::UpdateAvailable);
    }
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
}

// RequestFails pairs UpdateAvailable with a failed request, so a component that skipped the
// success check would start an update and be caught.
INSTANTIATE_TEST_SUITE_P(
    Answers, UpdateManagerAnswerTest,
    testing::Values(Answer{"NoUpdate", UpdateAvailability::UpdateNotAvailable, true, 0},
                    Answer{"RequestFails", UpdateAvailability::UpdateAvailable, false, 0},
                    Answer{"AlreadyInProgress", UpdateAvailability::DeveloperTriggeredUpdateInProgress, true, 0},
                    Answer{"Undetermined", UpdateAvailability::Unknown, true, 0},
                    Answer{"Available", UpdateAvailability::UpdateAvailable, true, 1}),
    [](const testing::TestParamInfo<Answer>& param) { return std::string(param.param.name); });

TEST_F(UpdateManagerTest, WaitsForTheAnswerBeforeActing)
{
    service->Answer(UpdateAvailability::UpdateAvailable);
    engine.LoadSceneNow(0);
    for (int i = 0; i < 5; ++i) {
        engine.RunFrame(kFrame);
    }
    // Five frames have passed and there is still one request: waiting does not ask again.
    EXPECT_EQ(service->InfoRequests(), 1);
    EXPECT_TRUE(service->StartedUpdates().empty());
    service->CompleteWaiting();
    EXPECT_TRUE(service->StartedUpdates().empty()) << "the answer is taken by the routine, on the main thread";
    engine.RunFrame(kFrame);
    EXPECT_EQ(service->StartedUpdates().size(), 1u);
}

TEST_F(UpdateManagerTest, EachCreationChecksAgainAfterADeclinedUpdate)
{
    service->Answer(UpdateAvailability::UpdateAvailable);
    CheckOnce(UpdateOutcome::Declined);
    // Loading scene 0 again creates a fresh component: two loads give two requests and two
    // updates, with no operation left waiting.
    CheckOnce(UpdateOutcome::Declined);
    EXPECT_EQ(service->InfoRequests(), 2);
    EXPECT_EQ(service->StartedUpdates().size(), 2u);
    EXPECT_EQ(service->WaitingOperations(), 0u);
}

} // namespace
} // namespace zv

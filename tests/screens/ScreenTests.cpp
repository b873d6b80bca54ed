/*
 * Plays the full game in a real window and judges each picture it saves. One display server and
 * one window serve all the tests, while every test builds its own engine, systems and renderer on
 * top of them. A test brings the game to a state through scene loads, direct calls or injected
 * input, lets time pass with Frames, and calls Shoot, which saves a PNG and has Examine measure
 * it. No picture is compared with a reference: it has to have the window's size and enough
 * different colours, so the checks on game state around it carry the rest.
 */
#include "support/DisplayServer.h"

#include "app/pilot/Pilot.h"
#include "combat/EnemyAi.h"
#include "content/GameContent.h"
#include "content/combat/CombatContent.h"
#include "level/InteractionController.h"
#include "level/PauseController.h"
#include "level/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/input/Input.h"
#include "platform/render/gl/Renderer.h"
#include "platform/ui/UiRect.h"
#include "platform/render/gl/Window.h"
#include "platform/runtime/EngineSetup.h"
#include "doubles/FakeLeaderboardClient.h"
#include "doubles/FakeUpdateService.h"
#include "doubles/RecordingAddressOpener.h"
#include "platform/services/adverts/SimulatedAdNetwork.h"
#include "platform/ui/Button.h"
#include "services/AdBroker.h"

#include <gtest/gtest.h>

#include "support/Png.h"
#include "support/SceneSearch.h"

#include <filesystem>
#include <set>
#include <thread>

namespace zv {
namespace {

namespace fs = std::filesystem;

// The defaults describe a picture that could not be read, so a failed decode needs no special
// handling.
struct PictureCheck {
    int colours = 0;      // distinct colours at 5 bits a channel
    bool readable = false;
};

// An empty result from ReadPng or a size other than the window's leaves readable false. The
// colours are counted either way, and an empty picture gives zero.
PictureCheck Examine(const fs::path& file, Vec2 size)
{
    PictureCheck check;
    int width = 0;
    int height = 0;
    const std::vector<unsigned char> rgba = test::ReadPng(file, width, height);
    check.readable = !rgba.empty() && width == static_cast<int>(size.x) && height == static_cast<int>(size.y);
    std::set<int> seen;
    // Every seventh pixel is enough to tell a drawn screen from a fill: 1280 by 720 gives 131,658
    // samples instead of 921,600. The bound on i + 3 keeps a whole pixel in range and ends the
    // loop at once on an empty buffer.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 7 * 4) {
        // The top five bits of each channel are packed into one number and alpha is ignored. Red
        // 255, green 128, blue 8 becomes 31, 16, 1 and so 32257; blue 8 to 15 all give the same
        // entry, which keeps slight shading from inflating the count.
        seen.insert((rgba[i] >> 3) << 10 | (rgba[i + 1] >> 3) << 5 | (rgba[i + 2] >> 3));
    }
    check.colours = static_cast<int>(seen.size());
    return check;
}

using test::FindBelow;

// The real game with its real content, drawn into a hidden window on our own X server.
class Screens : public ::testing::Test {
protected:
    // Runs once, before the first test. A machine that can't show a window is no failure of the
    // game, so the reason goes into skip_ and SetUp turns it into a skip for each test.
    static void SetUpTestSuite()
    {
        // SDL picks its audio driver from the environment when audio starts, so this has to come
        // before any engine is set up.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        server_ = new test::DisplayServer();
        if (!server_->Start()) {
            skip_ = "neither Xvfb nor a display is available";
            return;
        }
        WindowSettings settings;
        settings.hidden = true;
        settings.gles = test::GlesRequested();
        std::string error;
        // Static members hold the window and the server as plain pointers, so ownership is
        // released here and ends in TearDownTestSuite.
        window_ = Window::Open(settings, error).release();
        if (window_ == nullptr) {
            skip_ = "no OpenGL window: " + error;
        }
        const char* keep = std::getenv("ZORVANE_SCREENSHOT_DIR");
        outDir_ = keep != nullptr ? fs::path(keep) : fs::temp_directory_path() / "zorvane-screens";
        fs::create_directories(outDir_);
    }

    // The window goes before the server whose display it is on. Both deletes also hold for a
    // skipped suite, where the window may be null.
    static void TearDownTestSuite()
    {
        delete window_;
        window_ = nullptr;
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override
    {
        if (!skip_.empty()) {
            GTEST_SKIP() << skip_;
        }
        // The order matters: the content is loaded into context_ before the scenes are registered
        // from it, and the advert network is configured before any scene can ask it for an advert.
        EngineSetup::AddStandardSystems(engine_);
        engine_.AddSystem(PreferenceStore::OpenInMemory());
        board_ = &engine_.AddSystem(std::make_unique<FakeLeaderboardClient>());
        engine_.AddSystem(std::make_unique<RecordingAddressOpener>());
        adverts_ = &engine_.AddSystem(std::make_unique<SimulatedAdNetwork>(engine_, 3));
        // Short delays, a full fill rate and no failures to open let the advert picture be reached
        // within a bounded wait.
        adverts_->startupDelayMs = 1;
        adverts_->loadDelayMs = 1;
        adverts_->eventDelayMs = 1;
        adverts_->fillRate = 1.0f;
        adverts_->openFailureRate = 0.0f;
        GameContent::RegisterTemplates(engine_);
        engine_.AddSystem(std::make_unique<FakeUpdateService>());
        GameContext addresses;
        addresses.storePagePrefix = "market://details?id=";
        context_ = GameContent::Load(engine_, ZORVANE_TEST_ASSETS, addresses);
        GameContent::RegisterScenes(engine_, *context_);
        renderer_ = &engine_.AddSystem(std::make_unique<Renderer>(engine_, *window_));
        ASSERT_TRUE(renderer_->Ready()) << renderer_->Error();
    }

    // GoogleTest calls this even when SetUp skipped or stopped early, hence the null checks. The
    // window outlives the test, so the renderer is shut down first and the size is put back for
    // the next test.
    void TearDown() override
    {
        if (renderer_ != nullptr) {
            renderer_->Shutdown();
        }
        if (window_ != nullptr) {
            window_->SetSize(1280, 720);
        }
    }

    // The window takes the shape of a phone; the game lays itself out for it from the next frame.
    void Resize(int width, int height)
    {
        window_->SetSize(width, height);
        Frames(1);
        const Vec2 size = window_->DrawableSize();
        // Input gets the size the window really has, read after a frame has passed, and not the
        // size that was asked for.
        engine_.FindSystem<Input>()->SetScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
        Frames(2);
    }

    // The step is fixed, so 30 frames are half a second of game time however long they take to
    // draw.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            engine_.RunFrame(1.0f / 60.0f);
            window_->Swap();
        }
    }

    // Waits in real time for the simulated network's worker threads, a frame at a time.
    template <class Ready>
    bool FramesUntil(Ready ready, int limit = 600)
    {
        // At the default limit the sleeps alone last 1.2 seconds, over ten seconds of game time.
        // The condition is evaluated once more on return, so one with side effects must still hold
        // when it is repeated.
        for (int i = 0; i < limit && !ready(); ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return ready();
    }

    // The two frames bring changes the test has just made onto the screen before it is saved. A
    // failed ASSERT here returns from Shoot only, and the calling test goes on.
    void Shoot(const std::string& name)
    {
        Frames(2);
        const fs::path file = outDir_ / (name + ".png");
        std::string error;
        ASSERT_TRUE(renderer_->SaveScreenshot(file.string(), error)) << error;
        const PictureCheck check = Examine(file, window_->DrawableSize());
        EXPECT_TRUE(check.readable) << file;
        EXPECT_GT(check.colours, 60) << name << " looks like a flat fill";
    }

    static inline test::DisplayServer* server_ = nullptr;
    static inline Window* window_ = nullptr;
    static inline std::string skip_;
    static inline fs::path outDir_;

    // The engine is new for each test and owns the systems; the pointers below only borrow them.
    Engine engine_{5};
    FakeLeaderboardClient* board_ = nullptr;
    SimulatedAdNetwork* adverts_ = nullptr;
    Renderer* renderer_ = nullptr;
    std::unique_ptr<GameContext> context_;
};

TEST_F(Screens, MenuLeaderboardAndAdvert)
{
    engine_.LoadSceneNow(0);
    Frames(10);
    Shoot("menu");

    board_->SetBoardText("Ash Reaper|41|0|Norway|2026-12-01\nD-FOX+RIDER|37|0|Finland|2026-12-02\n"
                         "Mira|22|0|Estonia|2026-12-03\nGrim+Joe|9|0|Poland|2026-12-04\nNox|3|0|Chile|2026-12-05\n");
    SceneObject* canvas = engine_.FindObject("MenuCanvas");
    ASSERT_NE(canvas, nullptr);
    SceneObject* ranks = FindBelow(canvas->transform(), "LeaderboardButton");
    ASSERT_NE(ranks, nullptr);
    ranks->GetComponent<Button>()->Click();
    SceneObject* submit = FindBelow(canvas->transform(), "Submit");
    ASSERT_NE(submit, nullptr);
    submit->GetComponent<Button>()->Click();
    HeadlessDriver(engine_).RunFor(2.2f);  // the list is rebuilt two seconds after a submit
    Shoot("leaderboard");

    ASSERT_TRUE(FramesUntil([] { return AdBroker::Instance != nullptr; }));
    bool paid = false;
    // A show request made before an advert has loaded is dropped, so it is repeated each frame
    // until the countdown runs. The flag paid lives outside the condition because the action may
    // be called after the condition has returned.
    ASSERT_TRUE(FramesUntil([&] {
        AdBroker::Instance->ShowRewardedAd([&paid] { paid = true; });
        return adverts_->CountdownLeft() > 0.0f;
    }));
    Shoot("advert");
}

TEST_F(Screens, EveryLevelInPlayAndTheEndPanels)
{
    for (const LevelFile& level : context_->levels) {
        engine_.LoadSceneNow(level.scene);
        Frames(30);
        Shoot("level" + std::to_string(level.scene));
    }
    engine_.LoadSceneNow(context_->levels.front().scene);
    Frames(5);
    UIManager& outcome = *UIManager::Instance;
    // Reporting as many kills as the level asks for wins it without a fight.
    for (int i = 0; i < outcome.ShouldKillCount(); ++i) {
        outcome.AddKilledEnemy(i == 0, "HEADSHOT");
    }
    ASSERT_TRUE(outcome.IsWon());
    Shoot("win");

    engine_.LoadSceneNow(context_->levels.front().scene);
    Frames(5);
    // Three blows of 34 add up to 102, which the next assertion shows is enough to lose. Instance
    // is read again there, since outcome was taken before the scene was loaded anew.
    for (int blow = 0; blow < 3; ++blow) {
        InteractionController::Instance->GetDamage(34);
    }
    ASSERT_TRUE(UIManager::Instance->IsLost());
    Frames(30);
    Shoot("lose");
}

TEST_F(Screens, PhoneShapesAndThePausePanel)
{
    struct Shape {
        int width;
        int height;
        const char* name;
    };
    for (const Shape shape : {Shape{720, 1280, "portrait"}, Shape{2400, 1080, "wide"}}) {
        Resize(shape.width, shape.height);
        // Stops the test if the window did not take the requested shape, because the pictures
        // would then show another layout under this name.
        ASSERT_EQ(window_->DrawableSize(), (Vec2{static_cast<float>(shape.width), static_cast<float>(shape.height)}));
        engine_.LoadSceneNow(0);
        Frames(10);
        Shoot(std::string("menu-") + shape.name);
        engine_.LoadSceneNow(context_->levels.front().scene);
        Frames(30);
        Shoot(std::string("level-") + shape.name);
        ASSERT_NE(PauseController::Instance, nullptr);
        PauseController::Instance->Pause();
        Frames(2);
        Shoot(std::string("pause-") + shape.name);
    }
}

// In every level a ghoul that was shot from 15 units ahead charges: the compass strip under the kill
// count shows it.
TEST_F(Screens, AChasingMonsterAtFifteenUnitsInEveryLevelWithTheRadar)
{
    for (const LevelFile& level : context_->levels) {
        engine_.LoadSceneNow(level.scene);
        Frames(30);
        const Transform& player = InteractionController::Instance->transform();
        const Vec3 ahead = player.Forward();
        // A player at x 2, z 5 who faces along positive z gets the ghoul at x 2, z 20. The height
        // is set to zero whatever the player's own height is.
        const Vec3 at{player.Position().x + ahead.x * 15.0f, 0.0f, player.Position().z + ahead.z * 15.0f};
        SceneObject& ghoul = engine_.Instantiate(*engine_.templates().Find(CombatContent::kGhoul), at, Quat::Identity());
        Frames(1);
        // One point of damage is there to provoke the ghoul; the assertion on attackMode confirms
        // that it has turned to the chase before the picture is taken.
        ghoul.GetComponent<EnemyAi>()->GetDamage(1, false);
        Frames(6);
        ASSERT_TRUE(ghoul.GetComponent<EnemyAi>()->attackMode);
        Shoot("chase" + std::to_string(level.scene));
    }
}

// The whole road in the window: start, the menu, a level played to its win, and home again, with
// the mouse and keyboard driven only through injected input.
TEST_F(Screens, TheGameIsPlayedFromTheMenuThroughALevelAndBackHome)
{
    PilotOptions flight;
    flight.firstLevel = context_->levels.front().scene;
    // With the first and last level the same, the pilot is done after one win.
    flight.lastLevel = flight.firstLevel;
    Pilot pilot(engine_, flight);
    engine_.LoadSceneNow(0);
    bool sawMenu = false;
    // The limit is 18,000 frames, five minutes of game time, so a pilot that gets stuck fails the
    // test instead of hanging it. The scene is looked at before the pilot acts, so the menu is
    // seen even if the pilot leaves it at once.
    for (int frame = 0; frame < 60 * 300 && !pilot.Done(); ++frame) {
        sawMenu = sawMenu || engine_.CurrentScene() == 0;
        pilot.BeforeFrame(1.0f / 60.0f);
        Frames(1);
    }
    ASSERT_TRUE(pilot.Done());
    EXPECT_TRUE(sawMenu);
    ASSERT_EQ(engine_.CurrentScene(), flight.firstLevel);
    ASSERT_TRUE(UIManager::Instance->IsWon());

    Input& input = *engine_.FindSystem<Input>();
    input.SetPointerCaptured(false);
    Frames(2);
    SceneObject* home = FindBelow(UIManager::Instance->winPanel->transform(), "HomeButton");
    ASSERT_NE(home, nullptr);
    const PixelRect& rect = home->GetComponent<UiRect>()->ScreenRect();
    const Vec2 centre = rect.Center();
    // Press and release fall in separate frames, so the game sees the button go down before it
    // comes up. The centre was copied beforehand, since the click replaces the scene that the
    // rectangle belongs to.
    input.InjectMouseButton(MouseButton::Left, true, centre);
    Frames(1);
    input.InjectMouseButton(MouseButton::Left, false, centre);
    Frames(3);
    EXPECT_EQ(engine_.CurrentScene(), 0);
    Shoot("home-again");
}

} // namespace
} // namespace zv

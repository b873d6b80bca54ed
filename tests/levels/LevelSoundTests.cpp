/*
 * Loads shipped scenes and checks what a player would hear, by reading back the samples and play
 * records of the null output. Start builds the engine, content and scene, and has to run first
 * because the other helpers use what it sets up. From there the tests advance the game with the
 * driver and draw audio with Pull, two separate steps: frames update where things are and whether
 * the game is paused, and the pulled samples show the result. Loudness and stereo sides are
 * compared by RMS level.
 */
#include "combat/EnemyAi.h"
#include "content/GameContent.h"
#include "content/MusicPlayer.h"
#include "game/GameManager.h"
#include "level/InteractionController.h"
#include "game/ProgressKeys.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioOutput.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/input/FirstPersonController.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/runtime/EngineSetup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace zv {
namespace {

const std::filesystem::path kAssets = ZORVANE_TEST_ASSETS;

// Matches part of the clip name, so every variant of a sound that carries the word is counted.
int PlaysNamed(const std::vector<NullAudioOutput::PlayRecord>& plays, const std::string& part)
{
    int count = 0;
    for (const auto& play : plays) {
        count += play.clipName.find(part) != std::string::npos ? 1 : 0;
    }
    return count;
}

// The samples are interleaved, left at even places and right at odd ones, so channel 0 or 1 is the
// start and the step is 2. For {0.5, 0, -0.5, 0} channel 0 gives 0.5 and channel 1 gives 0. The
// list must not be empty, as the sum is divided by the number of pairs.
float Rms(const std::vector<float>& samples, std::size_t channel)
{
    double sum = 0.0;
    for (std::size_t i = channel; i < samples.size(); i += 2) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size() / 2)));
}

// A shipped level on the real engine, heard through the null output.
class LevelSound : public ::testing::Test {
protected:
    void Start(int scene)
    {
        EngineSetup::AddStandardSystems(engine);
        engine.AddSystem(PreferenceStore::OpenInMemory());
        GameContent::RegisterTemplates(engine);
        GameContext configured;
        configured.storePagePrefix = "store://details?id=";
        context = GameContent::Load(engine, kAssets, std::move(configured));
        GameContent::RegisterScenes(engine, *context);
        // A static outlives each test's fixture, so it is set anew before the scene loads.
        GameManager::currentGun = 0;
        audio = engine.FindSystem<AudioSystem>();
        // The cast is to a reference, so another kind of output throws here instead of leaving a
        // null pointer behind.
        null = &dynamic_cast<NullAudioOutput&>(audio->output());
        engine.LoadSceneNow(scene);
        driver.Run(2);
    }

    InteractionController& player() { return *InteractionController::Instance; }
    FirstPersonController& body() { return *player().object().GetComponent<FirstPersonController>(); }

    EnemyAi& AnyMonster()
    {
        for (SceneObject* part : engine.FindObjectsWithTag("MonsterBody")) {
            if (EnemyAi* mind = part->GetComponentInParent<EnemyAi>()) {
                return *mind;
            }
        }
        throw std::runtime_error("no monster in the level");
    }

    // Puts the monster on the mesh near a point beside the player, to the left of the view.
    void WarpToTheLeftOfTheView(EnemyAi& monster, float distance)
    {
        const Transform& eye = Camera::Main()->transform();
        Vec3 onMesh;
        const Vec3 beside = eye.Position() - eye.Right() * distance;
        // Snaps to the mesh within 3 units of that point. A failed assertion leaves only this
        // helper, and the calling test goes on.
        ASSERT_TRUE(engine.FindSystem<NavigationSystem>()->SamplePosition(beside, 3.0f, 1, onMesh));
        ASSERT_TRUE(monster.object().GetComponent<NavAgent>()->Warp(onMesh));
    }

    // Waits on the clock (the beds are made on a worker thread) for the scene's music to sound.
    MusicPlayer& MusicStarted()
    {
        SceneObject* bed = engine.FindObject("Soundscape");
        MusicPlayer* music = bed != nullptr ? bed->GetComponent<MusicPlayer>() : nullptr;
        if (music == nullptr) {
            throw std::runtime_error("the scene has no music player");
        }
        // Real time, because game frames do not measure the worker's progress. After 30 seconds
        // the player is returned even if it is still silent, so callers check AllPlaying
        // themselves.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!music->AllPlaying() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            driver.Run(1);
        }
        return *music;
    }

    Engine engine{11};
    HeadlessDriver driver{engine};
    std::unique_ptr<GameContext> context;
    // Both point into the engine's audio system and stay null until Start.
    AudioSystem* audio = nullptr;
    NullAudioOutput* null = nullptr;
};

TEST_F(LevelSound, AMonsterToTheLeftOfTheViewIsHeardOnTheLeftAndOnTheRightOnceThePlayerTurns)
{
    Start(1);
    ASSERT_NE(Camera::Main(), nullptr);
    ASSERT_NE(Camera::Main()->object().GetComponent<AudioListener>(), nullptr) << "the player hears from the eye";
    EnemyAi& monster = AnyMonster();
    WarpToTheLeftOfTheView(monster, 8.0f);
    driver.Run(1);

    const StereoGain facing = monster.audioSource->Heard();
    EXPECT_GT(facing.left, 2.0f * facing.right);
    const float distance = Vec3::Distance(monster.audioSource->transform().Position(), Camera::Main()->transform().Position());
    // Panning moves sound between the ears but leaves the total at what the distance gives.
    EXPECT_NEAR(facing.Loudness(), SoundPlacement::Attenuation(distance, monster.audioSource->rolloff), 1e-3f);
    EXPECT_GT(facing.Loudness(), 0.2f);

    // The music is centred and would raise both channels, blurring the left to right ratio.
    audio->mixer().SetGroupVolume(SoundGroup::Music, 0.0f);
    monster.audioSource->PlayOneShot(monster.sounds.front(), 1.0f);
    // Pulled and thrown away, so gains still gliding to their new values stay out of the
    // measurement.
    null->Pull(512);
    const std::vector<float> growl = null->Pull(11025);
    EXPECT_GT(Rms(growl, 0), 4.0f * Rms(growl, 1)) << "its growl is in the left channel";

    // Half a turn swaps the sides without warping the monster again; the frame after it brings the
    // new placement to the source.
    body().SetYaw(body().Yaw() + 180.0f);
    driver.Run(1);
    const StereoGain turned = monster.audioSource->Heard();
    EXPECT_GT(turned.right, 2.0f * turned.left);
    null->Pull(512);
    const std::vector<float> turnedGrowl = null->Pull(11025);
    EXPECT_GT(Rms(turnedGrowl, 1), 4.0f * Rms(turnedGrowl, 0)) << "and in the right once the player has turned";
}

TEST_F(LevelSound, WanderingMonstersCallNowAndThenAndStepAsTheyGoAndAChaseSoundsHarsher)
{
    Start(1);
    // Drops whatever played while the level started, so the counts cover just these twenty
    // seconds.
    null->ClearPlays();
    driver.RunFor(20.0f);
    const auto wandering = null->Plays();
    EXPECT_GE(PlaysNamed(wandering, "growl"), 3) << "each wandering monster calls every few seconds";
    EXPECT_GE(PlaysNamed(wandering, "step"), 20);
    EXPECT_EQ(PlaysNamed(wandering, "shriek") + PlaysNamed(wandering, "roar"), 0) << "nobody chases yet";

    EnemyAi& monster = AnyMonster();
    monster.GetDamage(1, false);  // hurt, it gives chase
    ASSERT_TRUE(monster.attackMode);
    null->ClearPlays();
    driver.RunFor(10.0f);
    EXPECT_GE(PlaysNamed(null->Plays(), "shriek") + PlaysNamed(null->Plays(), "roar"), 2)
        << "a chasing monster keeps calling, harsher than its roaming growl";
}

TEST_F(LevelSound, TheBedAndMusicLoopCentredOnTheMusicVolumeAndHoldThroughThePause)
{
    Start(2);
    Mixer& mixer = audio->mixer();
    mixer.SetGroupVolume(SoundGroup::Effects, 0.0f);  // only the music is heard
    mixer.SetGroupVolume(SoundGroup::Music, 1.0f);
    ASSERT_TRUE(MusicStarted().AllPlaying());
    driver.Run(1);

    const std::vector<float> full = null->Pull(44100);
    const float level = Rms(full, 0);
    EXPECT_GT(level, 0.01f) << "heard";
    EXPECT_LT(level, 0.2f) << "a quiet bed under the game";
    EXPECT_FLOAT_EQ(Rms(full, 1), level) << "centred";
    float peak = 0.0f;
    for (const float s : full) {
        peak = std::max(peak, std::abs(s));
    }
    EXPECT_LT(peak, 0.5f);

    mixer.SetGroupVolume(SoundGroup::Music, 0.5f);
    null->Pull(1024);  // the gain glides within one mix
    // Half the volume should halve the RMS. The margin is wide because this is a later stretch of
    // the music than the one measured at full volume.
    EXPECT_NEAR(Rms(null->Pull(44100), 0) / level, 0.5f, 0.15f);

    engine.SetPaused(true);
    driver.Run(1);
    // The effects are already muted, so the output has to be exactly zero, not merely quiet.
    EXPECT_EQ(Rms(null->Pull(4410), 0), 0.0f) << "the music holds while the game is paused";
    engine.SetPaused(false);
    driver.Run(1);
    EXPECT_GT(Rms(null->Pull(4410), 0), 0.0f);

    mixer.SetGroupVolume(SoundGroup::Music, 0.0f);
    null->Pull(1024);
    EXPECT_EQ(Rms(null->Pull(4410), 0), 0.0f);
}

TEST_F(LevelSound, TheMenuPlaysItsOwnMusic)
{
    Start(0);
    const MusicPlayer& music = MusicStarted();
    EXPECT_TRUE(music.AllPlaying());
    EXPECT_GT(Rms(null->Pull(22050), 0), 0.0f);
}

} // namespace
} // namespace zv

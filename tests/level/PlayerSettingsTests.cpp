/*
 * Checks that player settings are read from the preference store, kept in range, and passed on to
 * the touch controls and the mixer. One table drives each setter and looks at both the stored
 * value and the live one. A second table plants raw values in the store, some out of range or of
 * the wrong kind, and looks at what loading makes of them. The last test follows settings through
 * a level's start and reload, where the store is the only thing that carries them over.
 */
#include "LevelFixture.h"

#include "level/PauseController.h"
#include "level/PlayerSettings.h"
#include "game/ProgressKeys.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/TouchControls.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/runtime/EngineSetup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <variant>

namespace zv {
namespace {

// What the settings reach: the controls, the mixer and the store.
class Settings : public ::testing::Test {
protected:
    // Only the engine's systems are set up here, with no scene loaded. The three pointers refer to
    // systems held by this engine and are good only as long as it lives.
    Settings()
    {
        EngineSetup::AddStandardSystems(engine);
        prefs = &engine.AddSystem(PreferenceStore::OpenInMemory());
        controls = engine.FindSystem<TouchControls>();
        mixer = &engine.FindSystem<AudioSystem>()->mixer();
    }

    std::string Key(std::string_view suffix) const { return ProgressKeys::Key(engine.app.identifier, suffix); }

    Engine engine;
    PreferenceStore* prefs = nullptr;
    TouchControls* controls = nullptr;
    Mixer* mixer = nullptr;
};

TEST_F(Settings, AFreshStoreGivesTheDefaultsAndAppliesThem)
{
    // The live values are first moved off their defaults, so the checks below pass only if loading
    // really writes to the controls and the mixer.
    controls->touchSensitivity = 2.0f;
    controls->invertLook = true;
    mixer->SetGroupVolume(SoundGroup::Music, 0.1f);
    const PlayerSettings settings = PlayerSettings::Load(engine);
    EXPECT_FLOAT_EQ(settings.TouchSensitivity(), 1.0f);
    EXPECT_FLOAT_EQ(settings.MouseSensitivity(), 1.0f);
    EXPECT_FALSE(settings.InvertLook());
    EXPECT_FLOAT_EQ(settings.EffectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(settings.MusicVolume(), 0.7f);
    EXPECT_FLOAT_EQ(controls->touchSensitivity, 1.0f);
    EXPECT_FALSE(controls->invertLook);
    EXPECT_FLOAT_EQ(mixer->GroupVolume(SoundGroup::Music), 0.7f);
    EXPECT_TRUE(prefs->All().empty()) << "loading writes nothing";
}

// These readers share one signature so that a SetterCase can hold any of them, each ignoring the
// argument it has no use for. The flag is turned into 0 or 1 so that it compares like the other
// settings.
float TouchOf(const TouchControls& c, const Mixer&) { return c.touchSensitivity; }
float MouseOf(const TouchControls& c, const Mixer&) { return c.mouseSensitivity; }
float InvertOf(const TouchControls& c, const Mixer&) { return c.invertLook ? 1.0f : 0.0f; }
float EffectsOf(const TouchControls&, const Mixer& m) { return m.GroupVolume(SoundGroup::Effects); }
float MusicOf(const TouchControls&, const Mixer& m) { return m.GroupVolume(SoundGroup::Music); }

// Names the cases of both tables. GoogleTest needs these names to be unique within a suite and
// made of letters, digits and underscores, so the `name` fields must keep to that.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param)
{
    return param.param.name;
}

// One call of a setter and its outcome. `stored` is the expected result after clamping, not the
// argument passed, and it has to match both the store and the live value that `applied` reads.
struct SetterCase {
    const char* name;
    std::function<void(PlayerSettings&)> set;
    std::string_view suffix;
    float stored;  // as the store holds it; the flag as 0 or 1
    std::function<float(const TouchControls&, const Mixer&)> applied;
};

// The parameter comes from WithParamInterface because Settings is already a Test; TestWithParam
// would bring in a second Test base.
class SettingSetter : public Settings, public ::testing::WithParamInterface<SetterCase> {};

TEST_P(SettingSetter, StoresUnderItsOwnKeyInRangeAndAppliesAtOnce)
{
    const SetterCase& c = GetParam();
    // Loaded from an empty store, so the settings begin at their defaults and the setter's key is
    // the only one written.
    PlayerSettings settings = PlayerSettings::Load(engine);
    c.set(settings);
    const std::string key = Key(c.suffix);
    // The flag is stored as an integer and the other settings as floats, so each is read back by
    // its own kind. The fallback of -1 is not an expected value in any case, so a missing key
    // fails the comparison.
    const float stored = c.suffix == ProgressKeys::kInvertLook ? static_cast<float>(prefs->GetInt(key, -1))
                                                               : prefs->GetFloat(key, -1.0f);
    EXPECT_FLOAT_EQ(stored, c.stored);
    // There is no second load in between: the setter itself has to change the live value.
    EXPECT_FLOAT_EQ(c.applied(*controls, *mixer), c.stored);
    EXPECT_EQ(prefs->All().size(), 1u) << "one key per setting";
}

// Values outside the range go to its nearest end: touch 40 becomes 3, mouse 0 becomes 0.2, and
// music 1.5 and -0.5 become 1 and 0. Not-a-number has no nearest end, so the mouse falls back to
// its default of 1.
INSTANTIATE_TEST_SUITE_P(
    EverySetting, SettingSetter,
    ::testing::Values(
        SetterCase{"Touch", [](PlayerSettings& s) { s.SetTouchSensitivity(2.5f); }, ProgressKeys::kTouchSensitivity, 2.5f,
                   TouchOf},
        SetterCase{"TouchTooHigh", [](PlayerSettings& s) { s.SetTouchSensitivity(40.0f); }, ProgressKeys::kTouchSensitivity,
                   3.0f, TouchOf},
        SetterCase{"MouseTooLow", [](PlayerSettings& s) { s.SetMouseSensitivity(0.0f); }, ProgressKeys::kMouseSensitivity,
                   0.2f, MouseOf},
        SetterCase{"MouseNotANumber", [](PlayerSettings& s) { s.SetMouseSensitivity(std::nanf("")); },
                   ProgressKeys::kMouseSensitivity, 1.0f, MouseOf},
        SetterCase{"Invert", [](PlayerSettings& s) { s.SetInvertLook(true); }, ProgressKeys::kInvertLook, 1.0f,
                   InvertOf},
        SetterCase{"Effects", [](PlayerSettings& s) { s.SetEffectsVolume(0.3f); }, ProgressKeys::kEffectsVolume, 0.3f,
                   EffectsOf},
        SetterCase{"MusicTooLoud", [](PlayerSettings& s) { s.SetMusicVolume(1.5f); }, ProgressKeys::kMusicVolume, 1.0f,
                   MusicOf},
        SetterCase{"MusicOff", [](PlayerSettings& s) { s.SetMusicVolume(-0.5f); }, ProgressKeys::kMusicVolume, 0.0f,
                   MusicOf}),
    CaseName<SetterCase>);

// A raw value planted in the store and what loading should read from it. The type held in `stored`
// is part of the case, as it decides which kind of entry is written.
struct StoredCase {
    const char* name;
    std::string_view suffix;
    std::variant<std::int32_t, float, std::string> stored;
    float read;  // the flag as 0 or 1
};

class StoredSetting : public Settings, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredSetting, ReadsBackClampedOrAsTheDefault)
{
    const StoredCase& c = GetParam();
    const std::string key = Key(c.suffix);
    // The value is written with the setter for its own type, even where the setting expects
    // another, so that wrong kinds really reach the store. A string is the only type left for the
    // last branch.
    if (const auto* number = std::get_if<std::int32_t>(&c.stored)) {
        prefs->SetInt(key, *number);
    } else if (const auto* real = std::get_if<float>(&c.stored)) {
        prefs->SetFloat(key, *real);
    } else {
        prefs->SetString(key, std::get<std::string>(c.stored));
    }
    const PlayerSettings s = PlayerSettings::Load(engine);
    // Any suffix not named here is read as the invert flag, so a case for a new setting needs its
    // own branch.
    const float read = c.suffix == ProgressKeys::kTouchSensitivity   ? s.TouchSensitivity()
                       : c.suffix == ProgressKeys::kMouseSensitivity ? s.MouseSensitivity()
                       : c.suffix == ProgressKeys::kEffectsVolume    ? s.EffectsVolume()
                       : c.suffix == ProgressKeys::kMusicVolume      ? s.MusicVolume()
                                                                     : (s.InvertLook() ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(read, c.read);
}

// A value of the right kind is clamped: touch 9 reads as 3. A value of the wrong kind is not
// converted but gives the default, so the integer 2 for the mouse reads as 1, not 2. Minus
// infinity also gives the default, 1 for effects, where clamping would give 0. For the flag, 7
// counts as on and -3 as off, while a float 1 is the wrong kind and reads as off.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, StoredSetting,
    ::testing::Values(StoredCase{"TouchInRange", ProgressKeys::kTouchSensitivity, 0.5f, 0.5f},
                      StoredCase{"TouchTooHigh", ProgressKeys::kTouchSensitivity, 9.0f, 3.0f},
                      StoredCase{"MouseTooLow", ProgressKeys::kMouseSensitivity, -2.0f, 0.2f},
                      StoredCase{"MouseAsText", ProgressKeys::kMouseSensitivity, std::string("fast"), 1.0f},
                      StoredCase{"MouseAsInteger", ProgressKeys::kMouseSensitivity, std::int32_t{2}, 1.0f},
                      StoredCase{"EffectsInfinitelyLow", ProgressKeys::kEffectsVolume,
                                 -std::numeric_limits<float>::infinity(), 1.0f},
                      StoredCase{"MusicTooLoud", ProgressKeys::kMusicVolume, 3.0f, 1.0f},
                      StoredCase{"MusicAsText", ProgressKeys::kMusicVolume, std::string("loud"), 0.7f},
                      StoredCase{"InvertOn", ProgressKeys::kInvertLook, std::int32_t{1}, 1.0f},
                      StoredCase{"InvertTooHigh", ProgressKeys::kInvertLook, std::int32_t{7}, 1.0f},
                      StoredCase{"InvertNegative", ProgressKeys::kInvertLook, std::int32_t{-3}, 0.0f},
                      StoredCase{"InvertAsFloat", ProgressKeys::kInvertLook, 1.0f, 0.0f}),
    CaseName<StoredCase>);

TEST(SettingKeys, EverySettingSuffixIsReservedFromGunCodes)
{
    // The list is written out by hand, so a new setting's suffix has to be added here to be
    // covered.
    for (const std::string_view suffix : {ProgressKeys::kTouchSensitivity, ProgressKeys::kMouseSensitivity,
                                          ProgressKeys::kInvertLook, ProgressKeys::kEffectsVolume,
                                          ProgressKeys::kMusicVolume}) {
        EXPECT_TRUE(ProgressKeys::IsFixedSuffix(suffix)) << suffix;
    }
}

TEST(SettingsInALevel, AChangeMadeBeforeTheLevelHoldsInItAndOneMadeInItHoldsAfterIt)
{
    LevelFixture fixture;
    Engine& engine = fixture.engine();
    // This object stands for the menu and is separate from the one the level makes; what the level
    // knows of these changes comes through the store.
    PlayerSettings menu = PlayerSettings::Load(engine);
    menu.SetMouseSensitivity(2.0f);
    menu.SetInvertLook(true);
    menu.SetEffectsVolume(0.4f);
    // Something else moves the live values; the level's start puts the stored ones back.
    TouchControls& controls = *engine.FindSystem<TouchControls>();
    Mixer& mixer = engine.FindSystem<AudioSystem>()->mixer();
    // Each live value now differs from the stored one, so the checks after Start cannot pass on
    // what the setters left behind.
    controls.mouseSensitivity = 1.0f;
    controls.invertLook = false;
    mixer.SetGroupVolume(SoundGroup::Effects, 1.0f);

    fixture.Start();
    EXPECT_FLOAT_EQ(controls.mouseSensitivity, 2.0f);
    EXPECT_TRUE(controls.invertLook);
    EXPECT_FLOAT_EQ(mixer.GroupVolume(SoundGroup::Effects), 0.4f);
    // This refers to the settings of the current level's pause controller and is not used again
    // after the reload below.
    PlayerSettings& level = PauseController::Instance->Settings();
    EXPECT_FLOAT_EQ(level.MouseSensitivity(), 2.0f);

    level.SetTouchSensitivity(0.5f);
    // The setter has already stored 0.5 and applied it. Moving the live value to 1 means that only
    // the reload can bring 0.5 back.
    controls.touchSensitivity = 1.0f;
    engine.LoadScene(fixture.level().scene);
    fixture.Frames(2);
    EXPECT_FLOAT_EQ(controls.touchSensitivity, 0.5f);
    EXPECT_FLOAT_EQ(PlayerSettings::Load(engine).TouchSensitivity(), 0.5f);
}

} // namespace
} // namespace zv

/*
 * Carries values between the preference store, the members, and the live controls, mixer and
 * rumble. The constructor only looks up the systems; Load then reads the values and applies them.
 * A setter updates its member and the store, then reapplies its whole group from the members. A
 * system that is absent leaves a null pointer, and the steps that need it are skipped.
 */
#include "level/PlayerSettings.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/Rumble.h"
#include "platform/input/TouchControls.h"
#include "platform/prefs/PreferenceStore.h"

#include <algorithm>
#include <cmath>

namespace zv {

float PlayerSettings::Range::Clamp(float value) const
{
    // The finite test comes first because a NaN has no order for std::clamp to work with.
    // Infinities take the fallback too: for sensitivity, 5 becomes 3, 0.1 becomes 0.2 and infinity
    // becomes 1.
    return std::isfinite(value) ? std::clamp(value, min, max) : fallback;
}

PlayerSettings::PlayerSettings(Engine& engine)
    : prefs_(engine.FindSystem<PreferenceStore>()),
      controls_(engine.FindSystem<TouchControls>()),
      mixer_(nullptr),
      rumble_(engine.FindSystem<Rumble>()),
      keys_(engine.app.identifier)
{
    if (AudioSystem* audio = engine.FindSystem<AudioSystem>()) {
        mixer_ = &audio->mixer();
    }
}

PlayerSettings PlayerSettings::Load(Engine& engine)
{
    PlayerSettings settings(engine);
    settings.touchSensitivity_ = settings.ReadFloat(settings.keys_.touchSensitivity, kSensitivity);
    settings.mouseSensitivity_ = settings.ReadFloat(settings.keys_.mouseSensitivity, kSensitivity);
    settings.invertLook_ = settings.ReadFlag(settings.keys_.invertLook, kInvertLookDefault);
    settings.effectsVolume_ = settings.ReadFloat(settings.keys_.effectsVolume, kEffectsVolume);
    settings.musicVolume_ = settings.ReadFloat(settings.keys_.musicVolume, kMusicVolume);
    // Applying comes after the reads because these methods push the members, which hold only
    // defaults until then.
    settings.ApplyLook();
    settings.ApplyVolumes();
    settings.ApplyVibration();
    return settings;
}

void PlayerSettings::SetTouchSensitivity(float value)
{
    // The member takes the returned value, not the argument, so member, store and controls agree
    // on the clamped number.
    touchSensitivity_ = StoreInRange(keys_.touchSensitivity, kSensitivity, value);
    ApplyLook();
}

void PlayerSettings::SetMouseSensitivity(float value)
{
    mouseSensitivity_ = StoreInRange(keys_.mouseSensitivity, kSensitivity, value);
    ApplyLook();
}

void PlayerSettings::SetInvertLook(bool invert)
{
    invertLook_ = invert;
    if (prefs_ != nullptr) {
        prefs_->SetInt(keys_.invertLook, invert ? 1 : 0);
    }
    ApplyLook();
}

void PlayerSettings::SetEffectsVolume(float volume)
{
    effectsVolume_ = StoreInRange(keys_.effectsVolume, kEffectsVolume, volume);
    ApplyVolumes();
}

void PlayerSettings::SetMusicVolume(float volume)
{
    musicVolume_ = StoreInRange(keys_.musicVolume, kMusicVolume, volume);
    ApplyVolumes();
}

void PlayerSettings::ApplyVibration() const
{
    if (rumble_ != nullptr) {
        // Vibration has no member here; it is read from the store on each call. Without a store
        // the rumble is switched off, unlike the other settings, which fall back to their
        // defaults.
        rumble_->SetEnabled(prefs_ != nullptr && prefs_->GetInt(keys_.vibration) == 1);
    }
}

float PlayerSettings::ReadFloat(const std::string& key, const Range& range) const
{
    return prefs_ != nullptr ? range.Clamp(prefs_->GetFloat(key, range.fallback)) : range.fallback;
}

bool PlayerSettings::ReadFlag(const std::string& key, bool fallback) const
{
    // 1 is on and 0 off; any other number is clamped to the nearer of them.
    return prefs_ != nullptr ? prefs_->GetInt(key, fallback ? 1 : 0) > 0 : fallback;
}

float PlayerSettings::StoreInRange(const std::string& key, const Range& range, float value) const
{
    const float kept = range.Clamp(value);
    if (prefs_ != nullptr) {
        prefs_->SetFloat(key, kept);
    }
    return kept;
}

void PlayerSettings::ApplyLook() const
{
    if (controls_ != nullptr) {
        controls_->touchSensitivity = touchSensitivity_;
        controls_->mouseSensitivity = mouseSensitivity_;
        controls_->invertLook = invertLook_;
    }
}

void PlayerSettings::ApplyVolumes() const
{
    if (mixer_ != nullptr) {
        mixer_->SetGroupVolume(SoundGroup::Effects, effectsVolume_);
        mixer_->SetGroupVolume(SoundGroup::Music, musicVolume_);
    }
}

} // namespace zv

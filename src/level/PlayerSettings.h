#pragma once

#include "game/ProgressKeys.h"

namespace zv {

class Engine;
class Mixer;
class PreferenceStore;
class Rumble;
class TouchControls;

// The player's own settings: look sensitivity for touch and for the mouse, inverted vertical look,
// and the volumes of effects and music; and the menu's vibration switch, read here so that the
// rumble follows it. Each setter keeps its value in range, stores it at once and
// applies it at once to the controls and the mixer. Every scene loads them when it starts, so a
// change in the menu holds in the level and the other way round. Without a preference store the
// settings still apply, for this run only.
class PlayerSettings {
public:
    struct Range {
        float min;
        float max;
        float fallback;

        // A value that is not a number reads as the fallback.
        float Clamp(float value) const;
    };

    static constexpr Range kSensitivity{0.2f, 3.0f, 1.0f};  // touch and mouse alike
    static constexpr Range kEffectsVolume{0.0f, 1.0f, 1.0f};
    static constexpr Range kMusicVolume{0.0f, 1.0f, 0.7f};
    static constexpr bool kInvertLookDefault = false;

    // Reads the stored settings and applies them. A stored value out of range is clamped into it;
    // one that is absent, of another kind or not a number reads as the default.
    static PlayerSettings Load(Engine& engine);

    float TouchSensitivity() const { return touchSensitivity_; }
    float MouseSensitivity() const { return mouseSensitivity_; }
    bool InvertLook() const { return invertLook_; }
    float EffectsVolume() const { return effectsVolume_; }
    float MusicVolume() const { return musicVolume_; }

    void SetTouchSensitivity(float value);
    void SetMouseSensitivity(float value);
    void SetInvertLook(bool invert);
    void SetEffectsVolume(float volume);
    void SetMusicVolume(float volume);

private:
    explicit PlayerSettings(Engine& engine);

    float ReadFloat(const std::string& key, const Range& range) const;
    bool ReadFlag(const std::string& key, bool fallback) const;
    // Returns the value as kept: clamped into the range.
    float StoreInRange(const std::string& key, const Range& range, float value) const;
    void ApplyLook() const;
    void ApplyVolumes() const;
    // "Vibration" holds 1 when on; anything else is off.
    void ApplyVibration() const;

    PreferenceStore* prefs_;
    TouchControls* controls_;
    Mixer* mixer_;
    Rumble* rumble_;
    ProgressKeys keys_;

    float touchSensitivity_ = kSensitivity.fallback;
    float mouseSensitivity_ = kSensitivity.fallback;
    bool invertLook_ = kInvertLookDefault;
    float effectsVolume_ = kEffectsVolume.fallback;
    float musicVolume_ = kMusicVolume.fallback;
};

} // namespace zv

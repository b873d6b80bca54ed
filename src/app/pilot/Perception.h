#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Vec3.h"

#include <cstdint>
#include <vector>

namespace zv {

class Camera;
class EnemyAi;
class Engine;
class Random;
class SceneObject;
class SoundSource;

// What a person at the screen knows of the monsters: one it sees (in the camera's view, in line of
// sight, and lit or close enough for its glowing eyes to show), one it hears (its voice playing within
// earshot: a bearing and a guessed distance, never the exact place), and how long ago it first
// noticed each. The monsters' true positions stay in here; the pilot only gets the tracks.
class Perception {
public:
    static constexpr float kReactionSeconds = 0.45f;
    static constexpr float kHearingDistance = 30.0f;
    // Glowing eyes show this far when the monster faces the player, in any light.
    static constexpr float kEyesShowDistance = 12.0f;
    static constexpr float kBearingErrorDegrees = 12.0f;
    static constexpr float kDistanceError = 0.3f;  // a guessed distance is off by up to this share
    // A monster out of sight and silent this long is out of mind; noticing it again takes a new reaction.
    static constexpr float kForgetSeconds = 1.0f;

    struct Track {
        std::int32_t id = 0;        // the monster object's identity
        bool seen = false;          // seen in this frame
        bool heard = false;         // heard in this frame
        Vec3 seenAt;                // its body when it was last seen
        Vec3 headAt;                // and its head
        Vec3 heardAt;               // where its sound seemed to come from, last heard
        float lastSeen = -1.0e9f;
        float lastHeard = -1.0e9f;
        float noticedAt = 0.0f;     // first seen or heard since it was last out of mind
        float windUpSince = -1.0e9f;  // seen in the wind-up of a blow since then
        bool windingUp = false;
    };

    Perception(Engine& engine, Random& random);

    void Restart();
    void Update(float seconds, const Camera& eye);

    float Now() const { return now_; }
    const std::vector<Track>& Tracks() const { return tracks_; }
    // Noticed long enough ago for a person to act on it.
    bool Reacted(const Track& track) const { return now_ - track.noticedAt >= kReactionSeconds; }

    // In the camera's view, in line of sight from it, and visible.
    bool Sees(const Camera& eye, const SceneObject& monster) const;

private:
    struct Watched {
        Ref<EnemyAi> mind;
        bool soundPlaying = false;
    };

    void FindMonsters();
    void Sense(const Camera& eye, Watched& watched, Track& track);
    bool InView(const Camera& eye, const Vec3& point) const;
    bool InLineOfSight(const Vec3& eye, const Vec3& point, const SceneObject& monster) const;
    // Lit by a lamp or spot light within its reach, or its eyes showing; not lost in the fog.
    bool Visible(const Vec3& eye, const SceneObject& monster) const;
    bool Lit(const Vec3& point) const;
    bool EyesShow(const Vec3& eye, const SceneObject& monster) const;
    bool Fogged(float distance) const;
    bool Audible(const SceneObject& monster);
    Vec3 GuessSource(const Vec3& eye, const Vec3& source);

    Engine& engine_;
    Random& random_;
    std::vector<Watched> watched_;
    std::vector<Track> tracks_;
    std::vector<SoundSource*> voices_;
    float now_ = 0.0f;
    float findIn_ = 0.0f;
};

} // namespace zv

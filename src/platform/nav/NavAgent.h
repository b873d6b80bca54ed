#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec3.h"

#include <cstdint>
#include <limits>

namespace zv {

class NavigationSystem;

// Moves its object over the navigation mesh as one member of the shared crowd. It joins the crowd
// when enabled, at the nearest mesh point to its object, and leaves it when disabled or destroyed.
class NavAgent : public Component {
public:
    static constexpr float kUnknownDistance = std::numeric_limits<float>::infinity();

    float speed = 3.5f;
    float acceleration = 8.0f;
    float angularSpeed = 120.0f;  // degrees per second, when it drives rotation
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;

    // Requests a path to the mesh point nearest `destination`. False when the point is not near the
    // mesh; an agent not yet in the crowd (no mesh baked) keeps the request and makes it on joining.
    bool SetDestination(Vec3 destination);
    // Stops following the path; the agent slows to a standstill.
    void ResetPath();
    // Takes effect in the same step, without waiting for a new path.
    void SetSpeed(float newSpeed);

    // A path is being computed: from SetDestination until the crowd has planned it.
    bool PathPending() const;
    // The agent follows a computed path (false once it has arrived and after a failed request).
    bool HasPath() const;
    // Along the path to its end: kUnknownDistance while a path is pending, 0 without a path.
    float RemainingDistance() const;
    // Reaches exactly zero once a stopped agent has braked.
    Vec3 Velocity() const { return velocity_; }
    bool InCrowd() const { return crowdIndex_ >= 0; }
    // The last destination requested, projected onto the mesh once planned.
    Vec3 Destination() const { return destination_; }

    // Whether the agent moves and turns its object. While off it keeps planning and moving in the
    // crowd without touching the transform; switched back on, it restarts from where the object is.
    void SetDrivesTransform(bool drives);
    bool DrivesTransform() const { return drivesTransform_; }

    // Moves the agent and its object to the mesh point nearest `position` at once, keeping the destination.
    bool Warp(Vec3 position);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class NavigationSystem;

    void TurnToward(const Vec3& velocity, float step);
    NavigationSystem* System();

    NavigationSystem* system_ = nullptr;
    int crowdIndex_ = -1;
    bool registered_ = false;
    bool hasDestination_ = false;
    bool destinationAwaitsCrowd_ = false;
    bool drivesTransform_ = true;
    bool missingSystemReported_ = false;
    // A standing agent asked for a point it already stands within its stopping distance of: the
    // request stays pending until the next step and ends in arrival there, without a path search.
    bool arrivesAtOnce_ = false;
    Vec3 destination_;
    Vec3 velocity_;
    // What the crowd was last told, so edits of the public fields are noticed once per step.
    float pushedSpeed_ = -1.0f;
    float pushedAcceleration_ = -1.0f;
    float pushedRadius_ = -1.0f;
    float pushedHeight_ = -1.0f;
    bool pushedMoving_ = false;
    // The last destination asked for and where it landed on the mesh, so a monster that asks for the
    // same point every step does not search the mesh again. Forgotten whenever the agent joins a crowd.
    bool askedValid_ = false;
    Vec3 askedDestination_;
    Vec3 askedExtents_;
    std::uint64_t askedRef_ = 0;
    Vec3 askedNearest_;
};

} // namespace zv

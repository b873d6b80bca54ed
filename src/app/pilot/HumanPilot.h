#pragma once

#include "app/pilot/AimModel.h"
#include "app/pilot/ExplorationMap.h"
#include "app/pilot/LevelPlay.h"
#include "app/pilot/NavRoute.h"
#include "app/pilot/Perception.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/Vec3.h"
#include "platform/input/Key.h"

#include <cstddef>
#include <cstdint>

namespace zv {

class Camera;
class Engine;
class GunShooter;
class InteractionController;
class PilotHands;

// Fights a level at a person's pace, knowing only what a person would: monsters it sees or hears
// (Perception), acted on a reaction time after it noticed them; a view turned at a wrist's speed and
// aimed with a person's error (AimModel); the level's layout for walking, never where the monsters
// are. Between sightings it explores the parts of the level it has not been to, or walks toward what
// it heard; it sprints back out of a monster's reach, runs from a blow it did not see coming, and
// fetches a first-aid kit when hurt. Only ever injects input.
class HumanPilot : public LevelPlay {
public:
    static constexpr float kTurnDegreesPerSecond = 240.0f;

    HumanPilot(Engine& engine, PilotHands& hands);

    void Restart() override;
    void Update(float seconds) override;

    const Perception& Senses() const { return perception_; }

private:
    struct View {
        Vec3 eye;
        Vec3 forward;
        Vec3 feet;
        float yaw = 0.0f;
    };

    void FirstLook(const InteractionController& player);
    void NoteBlows(const InteractionController& player, const View& view);
    void NoteHits();
    const Perception::Track* ChooseTarget(const View& view);
    const Perception::Track* Freshest(bool seenOnly, float withinSeconds) const;
    void Fight(const View& view, const Perception::Track& target, float seconds);
    void Shoot(bool onTarget);
    bool RunFromBlow(const View& view);
    // The way out nearest `awayYaw` with the most room, and that room in units.
    float EscapeYaw(const View& view, float awayYaw, float& room) const;
    void Explore(const View& view, float seconds);
    void WalkTo(const View& view, const Vec3& goal, float seconds);
    void Face(const View& view, const Vec3& direction);
    void StandStill();
    void ReloadBetweenFights();
    bool FirstAidGoal(const View& view, Vec3& goal) const;
    Vec3 LineOfFire(const View& view, const Vec3& target) const;
    void ApplyTurn(float seconds);
    float DegreesPerPixel() const;

    Engine& engine_;
    PilotHands& hands_;
    Random random_;
    Perception perception_;
    AimModel aim_;
    ExplorationMap map_;
    NavRoute route_;
    Ref<GunShooter> gun_;
    bool machineGun_ = false;
    bool started_ = false;
    std::int32_t targetId_ = 0;
    float wantYaw_ = 0.0f;    // the turn this frame asks for, before the wrist's limit
    float wantPitch_ = 0.0f;
    float pressIn_ = 0.0f;
    float evadeFor_ = 0.0f;
    float sidestepFor_ = 0.0f;
    bool sidestepRight_ = false;
    int unconfirmedShots_ = 0;   // shots since the hit marker last showed
    int blockedSteps_ = 0;       // steps aside that did not clear the shot
    float approachFor_ = 0.0f;
    float lastHealth_ = 0.0f;
    float blowAt_ = -1.0e9f;
    float blowYaw_ = 0.0f;
    float lookAroundLeft_ = 0.0f;
    float progressAt_ = 0.0f;  // when it last fired or reached new ground
    std::size_t unvisited_ = 0;
    float reloadIn_ = 0.0f;
};

} // namespace zv

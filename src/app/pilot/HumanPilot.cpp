#include "app/pilot/HumanPilot.h"

#include "app/pilot/PilotHands.h"
#include "app/pilot/ViewAngles.h"
#include "combat/GunShooter.h"
#include "combat/MachineGunShooter.h"
#include "level/InteractionController.h"
#include "level/ToolsController.h"
#include "platform/core/Angles.h"
#include "platform/core/Engine.h"
#include "platform/input/TouchControls.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/Camera.h"
#include "platform/render/DamageDirection.h"
#include "platform/render/HitMarker.h"

#include <algorithm>
#include <cmath>

namespace zv {

namespace {

constexpr float kFireToleranceDegrees = 0.35f;
constexpr float kHoldingStillDegrees = 3.0f;
constexpr float kPistolPressSeconds = 0.25f;   // a person's quickest repeated presses
constexpr float kMachineGunBurstDegrees = 1.0f;
constexpr float kEvadeDistance = 4.5f;         // a little outside a monster's reach of 3
constexpr float kEvadeSeconds = 0.7f;
constexpr float kHeadShotDistance = 12.0f;     // near enough to aim at the head
constexpr float kEscapeRoom = 4.0f;            // how far ahead of each way out it looks for a wall
constexpr float kEscapeTurns[] = {0.0f, -45.0f, 45.0f, -90.0f, 90.0f};
constexpr float kKneeHeight = 0.5f;
constexpr float kLeastEscapeRoom = 1.5f;
constexpr float kBackOffDistance = 7.0f;       // backs off while firing, at walking pace
constexpr float kSwitchTargetShare = 0.6f;     // another monster this much nearer takes over
constexpr float kLostSightSeconds = 2.5f;      // faces where a monster went out of sight
constexpr float kHeardSeconds = 4.0f;
constexpr float kWalkToSoundBeyond = 8.0f;
constexpr float kRunFromBlowSeconds = 0.9f;
constexpr float kEscapeAfterBlowSeconds = 1.5f;  // struck, it gets clear before it shoots again
constexpr float kFaceBlowSeconds = 3.0f;
constexpr float kHurtHealth = 50.0f;
constexpr float kScanDegreesPerSecond = 180.0f;
constexpr float kWalkWhileTurnedDegrees = 40.0f;
constexpr float kGoalReached = 0.9f;
constexpr float kReloadCalmSeconds = 2.0f;
constexpr float kAimDepthPerFirePower = 100.0f;
constexpr int kMissesBeforeSidestep = 4;
// Following sounds that lead nowhere for this long, it searches the level instead.
constexpr float kFruitlessSeconds = 20.0f;
constexpr float kSidestepSeconds = 0.6f;
constexpr int kSidestepsBeforeWalkingRound = 2;
constexpr float kWalkRoundSeconds = 3.0f;

float YawOf(const Vec3& d) { return ViewAngles::YawOf(d); }
float PitchOf(const Vec3& d) { return ViewAngles::PitchOf(d); }
float Flat(const Vec3& a, const Vec3& b) { return ViewAngles::FlatDistance(a, b); }

// The keys that walk toward `relativeYaw` (degrees from straight ahead, clockwise).
void HoldKeysToward(PilotHands& hands, float relativeYaw)
{
    const float a = std::abs(relativeYaw);
    hands.Hold(Key::W, a < 67.5f);
    hands.Hold(Key::S, a > 112.5f);
    hands.Hold(Key::D, relativeYaw > 22.5f && relativeYaw < 157.5f);
    hands.Hold(Key::A, relativeYaw < -22.5f && relativeYaw > -157.5f);
}

} // namespace

HumanPilot::HumanPilot(Engine& engine, PilotHands& hands)
    : engine_(engine), hands_(hands), perception_(engine, random_), aim_(random_)
{
}

void HumanPilot::Restart()
{
    // One draw from the engine's generator per level keeps a run repeatable from its seed.
    random_.Seed(static_cast<std::uint64_t>(engine_.random().Range(0, 1 << 30)));
    perception_.Restart();
    aim_.Retarget();
    map_.Clear();
    route_.Reset();
    gun_.Reset();
    machineGun_ = false;
    started_ = false;
    targetId_ = 0;
    unconfirmedShots_ = 0;
    sidestepFor_ = 0.0f;
    progressAt_ = 0.0f;
    blockedSteps_ = 0;
    approachFor_ = 0.0f;
    pressIn_ = 0.0f;
    evadeFor_ = 0.0f;
    blowAt_ = -1.0e9f;
    lookAroundLeft_ = 0.0f;
    reloadIn_ = 0.0f;
}

// A person lights the torch in a dark place and takes in the layout before setting off.
void HumanPilot::FirstLook(const InteractionController& player)
{
    started_ = true;
    lastHealth_ = player.Health();
    if (const ToolsController* tools = player.object().GetComponentInChildren<ToolsController>();
        tools != nullptr && !tools->TorchOn()) {
        hands_.Press(Key::F);
    }
    if (const NavigationSystem* nav = engine_.FindSystem<NavigationSystem>(); nav != nullptr && nav->HasMesh()) {
        map_.Build(*nav, player.playerPosition);
    }
    if (GunShooter* gun = player.object().GetComponentInChildren<GunShooter>()) {
        gun_ = Ref<GunShooter>(gun);
        machineGun_ = dynamic_cast<MachineGunShooter*>(gun) != nullptr;
    }
    lookAroundLeft_ = 360.0f;
    unvisited_ = map_.Unvisited();
}

void HumanPilot::Update(float seconds)
{
    const InteractionController* player = InteractionController::Instance;
    const Camera* camera = Camera::Main();
    if (player == nullptr || camera == nullptr) {
        return;
    }
    hands_.Capture(true);
    if (!started_) {
        FirstLook(*player);
    }
    perception_.Update(seconds, *camera);
    const Vec3 forward = camera->transform().Forward();
    const View view{camera->transform().Position(), forward, player->playerPosition, YawOf(forward)};
    NoteBlows(*player, view);
    NoteHits();
    map_.Visit(view.feet);
    wantYaw_ = 0.0f;
    wantPitch_ = 0.0f;
    pressIn_ -= seconds;
    reloadIn_ -= seconds;

    if (const Perception::Track* target = ChooseTarget(view)) {
        Fight(view, *target, seconds);
    } else {
        targetId_ = 0;
        evadeFor_ = 0.0f;
        hands_.HoldFire(false);
        hands_.Hold(Key::Shift, false);
        const float now = perception_.Now();
        const Perception::Track* lost = Freshest(true, kLostSightSeconds);
        const Perception::Track* heard = Freshest(false, kHeardSeconds);
        const bool fruitless = now - progressAt_ > kFruitlessSeconds;
        if (RunFromBlow(view)) {
        } else if (fruitless) {
            Explore(view, seconds);
        } else if (lost != nullptr) {
            StandStill();
            Face(view, lost->seenAt - view.eye);
        } else if (heard != nullptr && Flat(view.feet, heard->heardAt) > kWalkToSoundBeyond) {
            WalkTo(view, heard->heardAt, seconds);
        } else if (heard != nullptr) {
            StandStill();
            Face(view, heard->heardAt - view.eye);
        } else if (now - blowAt_ < kFaceBlowSeconds) {
            StandStill();
            Face(view, ViewAngles::Heading(blowYaw_));
        } else {
            ReloadBetweenFights();
            Explore(view, seconds);
        }
    }
    ApplyTurn(seconds);
}

void HumanPilot::NoteBlows(const InteractionController& player, const View& view)
{
    const float health = player.Health();
    if (health < lastHealth_ - 0.5f) {
        blowAt_ = perception_.Now();
        // The HUD's arc shows where the blow came from.
        float bearing = 180.0f;
        float strongest = 0.0f;
        for (const DamageDirection* indicator : DamageDirection::Live()) {
            for (const DamageDirection::Arc& arc : indicator->Arcs()) {
                if (arc.alpha > strongest) {
                    strongest = arc.alpha;
                    bearing = arc.bearing;
                }
            }
        }
        blowYaw_ = WrapDegreesMinus180To180(view.yaw + bearing);
    }
    lastHealth_ = health;
}

void HumanPilot::NoteHits()
{
    const auto& markers = HitMarker::Live();
    if (std::any_of(markers.begin(), markers.end(), [](const HitMarker* m) { return m->IsShowing(); })) {
        unconfirmedShots_ = 0;
        blockedSteps_ = 0;
        progressAt_ = perception_.Now();
    }
}

const Perception::Track* HumanPilot::ChooseTarget(const View& view)
{
    const Perception::Track* current = nullptr;
    const Perception::Track* nearest = nullptr;
    for (const Perception::Track& t : perception_.Tracks()) {
        if (!t.seen || !perception_.Reacted(t)) {
            continue;
        }
        if (t.id == targetId_) {
            current = &t;
        }
        if (nearest == nullptr || Flat(view.feet, t.seenAt) < Flat(view.feet, nearest->seenAt)) {
            nearest = &t;
        }
    }
    if (current != nullptr && nearest != nullptr &&
        Flat(view.feet, nearest->seenAt) > kSwitchTargetShare * Flat(view.feet, current->seenAt)) {
        return current;
    }
    return nearest;
}

// The monster most recently seen (or heard) within the last `withinSeconds`, once reacted to.
const Perception::Track* HumanPilot::Freshest(bool seenOnly, float withinSeconds) const
{
    const Perception::Track* freshest = nullptr;
    const float now = perception_.Now();
    for (const Perception::Track& t : perception_.Tracks()) {
        const float when = seenOnly ? t.lastSeen : t.lastHeard;
        if (now - when <= withinSeconds && perception_.Reacted(t) &&
            (freshest == nullptr || when > (seenOnly ? freshest->lastSeen : freshest->lastHeard))) {
            freshest = &t;
        }
    }
    return freshest;
}

void HumanPilot::Fight(const View& view, const Perception::Track& target, float seconds)
{
    if (target.id != targetId_) {
        targetId_ = target.id;
        aim_.Retarget();
    }
    const float distance = Flat(view.feet, target.seenAt);
    const Vec3 line = LineOfFire(view, distance < kHeadShotDistance ? target.headAt : target.seenAt);
    const float yaw = WrapDegreesMinus180To180(YawOf(line) + aim_.YawError() - view.yaw);
    const float pitch = PitchOf(line) + aim_.PitchError() - PitchOf(view.forward);
    wantYaw_ = yaw;
    wantPitch_ = pitch;
    const float off = std::hypot(yaw, pitch);
    if (off < kHoldingStillDegrees) {
        aim_.Hold(seconds);
    }

    const bool windUpSeen = target.windingUp && perception_.Now() - target.windUpSince >= Perception::kReactionSeconds;
    const bool justStruck = perception_.Now() - blowAt_ < kEscapeAfterBlowSeconds;
    if (evadeFor_ <= 0.0f && (distance < kEvadeDistance || windUpSeen || justStruck)) {
        evadeFor_ = kEvadeSeconds;
    }
    float room = 0.0f;
    const float escapeYaw = EscapeYaw(view, YawOf(view.feet - target.seenAt), room);
    if (evadeFor_ > 0.0f && room >= kLeastEscapeRoom) {
        // Out of its reach first; walking backward while firing would be too slow.
        evadeFor_ -= seconds;
        hands_.HoldFire(false);
        HoldKeysToward(hands_, WrapDegreesMinus180To180(escapeYaw - view.yaw));
        hands_.Hold(Key::Shift, true);
        return;
    }
    // Cornered, it stands and fights.
    evadeFor_ = std::max(0.0f, evadeFor_ - seconds);
    // Shots that the hit marker never confirms are striking something on the way: step aside, and
    // when that does not clear the shot either, walk round to it.
    if (unconfirmedShots_ >= kMissesBeforeSidestep) {
        unconfirmedShots_ = 0;
        sidestepFor_ = kSidestepSeconds;
        sidestepRight_ = !sidestepRight_;
        if (++blockedSteps_ > kSidestepsBeforeWalkingRound) {
            blockedSteps_ = 0;
            approachFor_ = kWalkRoundSeconds;
        }
    }
    if (approachFor_ > 0.0f) {
        approachFor_ -= seconds;
        hands_.HoldFire(false);
        WalkTo(view, target.seenAt, seconds);
        return;
    }
    sidestepFor_ -= seconds;
    route_.Reset();
    hands_.Hold(Key::Shift, false);
    hands_.Hold(Key::W, false);
    hands_.Hold(Key::A, sidestepFor_ > 0.0f && !sidestepRight_);
    hands_.Hold(Key::D, sidestepFor_ > 0.0f && sidestepRight_);
    hands_.Hold(Key::S, distance < kBackOffDistance);
    Shoot(off < (machineGun_ ? kMachineGunBurstDegrees : kFireToleranceDegrees));
}

void HumanPilot::Shoot(bool onTarget)
{
    const GunShooter* gun = gun_.Get();
    if (gun == nullptr) {
        return;
    }
    if (machineGun_) {
        const bool fire = onTarget && !gun->IsReloading();
        hands_.HoldFire(fire);
        if (fire && pressIn_ <= 0.0f) {
            aim_.NextShot();
            pressIn_ = static_cast<const MachineGunShooter*>(gun)->secondsBetweenShots;
            ++unconfirmedShots_;
        }
        return;
    }
    if (hands_.FireHeld()) {
        hands_.HoldFire(false);
    } else if (onTarget && pressIn_ <= 0.0f && !gun->IsReloading()) {
        // An empty magazine reloads on this press, as it would for anyone.
        hands_.HoldFire(true);
        pressIn_ = kPistolPressSeconds;
        aim_.NextShot();
        ++unconfirmedShots_;
    }
}

// A blow from a monster it did not see: once it has taken it in, it runs the other way.
bool HumanPilot::RunFromBlow(const View& view)
{
    const float since = perception_.Now() - blowAt_;
    if (since < Perception::kReactionSeconds || since > Perception::kReactionSeconds + kRunFromBlowSeconds) {
        return false;
    }
    route_.Reset();
    float room = 0.0f;
    HoldKeysToward(hands_, WrapDegreesMinus180To180(EscapeYaw(view, blowYaw_ + 180.0f, room) - view.yaw));
    hands_.Hold(Key::Shift, true);
    return true;
}

// Away from a monster, but not into a wall: a person remembers what they walked past.
float HumanPilot::EscapeYaw(const View& view, float awayYaw, float& room) const
{
    PhysicsWorld* physics = engine_.FindSystem<PhysicsWorld>();
    room = kEscapeRoom;
    if (physics == nullptr) {
        return awayYaw;
    }
    float bestYaw = awayYaw;
    float bestRoom = -1.0f;
    for (const float turn : kEscapeTurns) {
        RaycastHit hit;
        const float free = physics->Raycast(view.feet + Vec3{0.0f, kKneeHeight, 0.0f}, ViewAngles::Heading(awayYaw + turn),
                                            kEscapeRoom, hit)
                               ? hit.distance
                               : kEscapeRoom;
        if (free > bestRoom + 0.5f) {
            bestRoom = free;
            bestYaw = awayYaw + turn;
        }
    }
    room = bestRoom;
    return bestYaw;
}

void HumanPilot::Explore(const View& view, float seconds)
{
    if (lookAroundLeft_ > 0.0f) {
        StandStill();
        const float step = std::min(lookAroundLeft_, kScanDegreesPerSecond * seconds);
        lookAroundLeft_ -= step;
        wantYaw_ = step;
        wantPitch_ = -PitchOf(view.forward);
        return;
    }
    Vec3 goal;
    if (lastHealth_ < kHurtHealth && FirstAidGoal(view, goal)) {
        WalkTo(view, goal, seconds);
        return;
    }
    // A person takes in each new part of the level with a look round.
    if (map_.Unvisited() < unvisited_) {
        lookAroundLeft_ = 360.0f;
        progressAt_ = perception_.Now();
    }
    if (const std::optional<Vec3> next = map_.Next(view.feet)) {
        WalkTo(view, *next, seconds);
    } else {
        StandStill();
    }
    unvisited_ = map_.Unvisited();
}

void HumanPilot::WalkTo(const View& view, const Vec3& goal, float seconds)
{
    if (Flat(view.feet, goal) < kGoalReached) {
        StandStill();
        return;
    }
    const Vec3 next = route_.Toward(engine_.FindSystem<NavigationSystem>(), view.feet, goal, seconds);
    Vec3 heading = next - view.feet;
    heading.y = 0.0f;
    const float yawError = WrapDegreesMinus180To180(YawOf(heading) - view.yaw);
    wantYaw_ = yawError;
    wantPitch_ = -PitchOf(view.forward);
    hands_.Hold(Key::W, std::abs(yawError) < kWalkWhileTurnedDegrees);
    hands_.Hold(Key::S, false);
    hands_.Hold(Key::Shift, false);
    const bool aside = route_.SidestepLeft() > 0.0f;
    hands_.Hold(Key::D, aside && route_.SidestepRight());
    hands_.Hold(Key::A, aside && !route_.SidestepRight());
}

void HumanPilot::Face(const View& view, const Vec3& direction)
{
    wantYaw_ = WrapDegreesMinus180To180(YawOf(direction) - view.yaw);
    wantPitch_ = PitchOf(direction) - PitchOf(view.forward);
}

void HumanPilot::StandStill()
{
    route_.Reset();
    for (const Key key : {Key::W, Key::A, Key::S, Key::D, Key::Shift}) {
        hands_.Hold(key, false);
    }
}

// With nothing in sight or earshot a person tops the magazine up.
void HumanPilot::ReloadBetweenFights()
{
    const GunShooter* gun = gun_.Get();
    const Perception::Track* recent = Freshest(true, kReloadCalmSeconds);
    if (gun != nullptr && recent == nullptr && gun->FireCounter() > 0 && !gun->IsReloading() && reloadIn_ <= 0.0f) {
        hands_.Press(Key::R);
        reloadIn_ = kReloadCalmSeconds;
    }
}

// First-aid kits are part of the level's layout, which a person takes in at a look.
bool HumanPilot::FirstAidGoal(const View& view, Vec3& goal) const
{
    float best = INFINITY;
    for (const SceneObject* kit : engine_.FindObjectsWithTag("FirstAid")) {
        if (kit->ActiveInHierarchy()) {
            const float d = Vec3::Distance(view.feet, kit->transform().Position());
            if (d < best) {
                best = d;
                goal = kit->transform().Position();
            }
        }
    }
    return best < INFINITY;
}

// The shot leaves the muzzle toward the point under the crosshair far ahead; a person soon learns
// where that lands and holds the crosshair so that the shots meet the target.
Vec3 HumanPilot::LineOfFire(const View& view, const Vec3& target) const
{
    const GunShooter* gun = gun_.Get();
    if (gun == nullptr || gun->muzzle == nullptr) {
        return target - view.eye;
    }
    const Vec3 muzzle = gun->muzzle->Position();
    const Vec3 far = muzzle + (target - muzzle).Normalized() * (gun->firePower * kAimDepthPerFirePower);
    return far - view.eye;
}

// However far the view is asked to turn, a wrist turns it at most this fast.
void HumanPilot::ApplyTurn(float seconds)
{
    const float asked = std::hypot(wantYaw_, wantPitch_);
    const float limit = kTurnDegreesPerSecond * seconds;
    const float scale = asked > limit ? limit / asked : 1.0f;
    hands_.Look(wantYaw_ * scale, wantPitch_ * scale, DegreesPerPixel());
}

float HumanPilot::DegreesPerPixel() const
{
    const TouchControls* controls = engine_.FindSystem<TouchControls>();
    return controls != nullptr ? controls->mouseLookDegreesPerPixel * controls->mouseSensitivity : 0.15f;
}

} // namespace zv
